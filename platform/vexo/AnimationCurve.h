#pragma once
// A curve of keyframes (time, value and the slopes on either side), evaluated by cubic Hermite
// interpolation between neighbouring keys. Before the first key and after the last the curve holds
// the end value; an empty curve reads 0. Scenes set curves up in code (Linear, EaseInOut, AddKey).
#include <vector>

namespace Vexo {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  Keyframe() = default;
  Keyframe(float t, float v, float in = 0, float out = 0) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(const std::vector<Keyframe>& keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat at both ends, smooth in between.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // Inserts a key in time order; a key at a time that already has one is refused (returns -1).
  // Keys with a time that is not finite are refused too. Returns the key's index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  const std::vector<Keyframe>& keys() const { return m_Keys; }
  int length() const { return static_cast<int>(m_Keys.size()); }

  // NaN in gives NaN out.
  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> m_Keys;  // sorted by time, times distinct
};

}  // namespace Vexo
