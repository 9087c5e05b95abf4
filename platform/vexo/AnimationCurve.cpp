/*
 * Builds keyframe curves and evaluates them piecewise. The constructor and the factories all
 * insert through AddKey, which keeps times finite, sorted and distinct; Evaluate relies on that
 * for its binary search and for a non-zero segment length.
 */
#include "vexo/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Vexo {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  // Giving both facing tangents the chord's slope makes the cubic a straight line: from (0, 1) to
  // (2, 5) the slope is 2, and time 1 reads 3.
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
  return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
  if (!std::isfinite(key.time)) return -1;
  auto it =
      std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  // lower_bound finds the first key not earlier than the new one, so a duplicate time can only be
  // here.
  if (it != m_Keys.end() && it->time == key.time) return -1;
  it = m_Keys.insert(it, key);
  return static_cast<int>(it - m_Keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (m_Keys.empty()) return 0.0f;
  // NaN fails both range tests below and would make upper_bound return end().
  if (std::isnan(time)) return time;
  if (time <= m_Keys.front().time) return m_Keys.front().value;
  if (time >= m_Keys.back().time) return m_Keys.back().value;
  // The time now lies strictly between the first and last keys, so the key found exists and has a
  // predecessor.
  auto it = std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float dt = b.time - a.time;
  const float u = (time - a.time) / dt;
  const float u2 = u * u, u3 = u2 * u;
  // Hermite basis; the slopes are per unit of time, so they scale with the segment's length.
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Vexo
