#pragma once
// What the glasses found in the world: a trackable (identity, state, pose, extent) and its two
// kinds, planes (type, boundary) and images (database index, name). Values as of the frame's
// query; the subsystem that owns one updates it in place, so a pointer to it stays valid until
// it is removed. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "base/NativeMat4f.h"
#include "base/NativeVector2f.h"
#include "vexo/Pose.h"

namespace LMKernal {

enum class TrackableType : int32_t { Plane = 1, Image = 2 };

// TRACKING: seen now; LOST: not seen now, pose as last seen; STOPPED: never updated again.
enum class TrackableState : int32_t { TRACKING = 0, LOST = 1, STOPPED = 2 };

enum class TrackablePlaneType : int32_t { HORIZONTAL_UP = 0, HORIZONTAL_DOWN = 1, VERTICAL = 2 };

const char* ToString(TrackableState state);
const char* ToString(TrackablePlaneType type);

class LMTrackable {
 public:
  virtual ~LMTrackable() = default;

  uint64_t Id() const { return m_Id; }
  TrackableType Type() const { return m_Type; }
  TrackableState State() const { return m_State; }
  // Native space, native handedness: the centre with y along the normal, x and z in the surface.
  const NativeMat4f& NativePose() const { return m_NativePose; }
  // The same pose in engine handedness, still in the tracked (native) space.
  Vexo::Pose Pose() const;
  // Size along the pose's x and z, in metres.
  NativeVector2f Extent() const { return m_Extent; }
  // How many times its values changed since it was found (0 when just found).
  int UpdateCount() const { return m_UpdateCount; }

  // Filled by the native wrappers.
  void SetValues(uint64_t id, TrackableType type, TrackableState state, const NativeMat4f& pose, NativeVector2f extent);
  void MarkUpdated() { ++m_UpdateCount; }
  // Copies the values of a fresher reading of the same trackable.
  virtual void CopyFrom(const LMTrackable& other);

 private:
  uint64_t m_Id = 0;
  TrackableType m_Type = TrackableType::Plane;
  TrackableState m_State = TrackableState::LOST;
  NativeMat4f m_NativePose{};
  NativeVector2f m_Extent{};
  int m_UpdateCount = 0;
};

class LMPlane : public LMTrackable {
 public:
  TrackablePlaneType PlaneType() const { return m_PlaneType; }
  // The boundary as (x, z) points in the plane's pose, counter-clockwise seen from the normal.
  const std::vector<NativeVector2f>& Polygon() const { return m_Polygon; }

  void SetPlane(TrackablePlaneType type, std::vector<NativeVector2f> polygon) {
    m_PlaneType = type;
    m_Polygon = std::move(polygon);
  }
  void CopyFrom(const LMTrackable& other) override;

 private:
  TrackablePlaneType m_PlaneType = TrackablePlaneType::HORIZONTAL_UP;
  std::vector<NativeVector2f> m_Polygon;
};

class LMTrackableImage : public LMTrackable {
 public:
  // Index of the image in the session's tracking image database.
  int32_t Index() const { return m_Index; }
  const std::string& Name() const { return m_Name; }

  void SetImage(int32_t index, std::string name) {
    m_Index = index;
    m_Name = std::move(name);
  }
  void CopyFrom(const LMTrackable& other) override;

 private:
  int32_t m_Index = -1;
  std::string m_Name;
};

}  // namespace LMKernal
