/*
 * Holds the values of trackables, names their states and plane types, and copies one trackable
 * into another. The subclass copies run the base copy first, then add their own fields.
 */
#include "trackable/LMTrackable.h"

#include "base/ConversionUtility.h"

namespace LMKernal {

const char* ToString(TrackableState state) {
  switch (state) {
    case TrackableState::TRACKING:
      return "TRACKING";
    case TrackableState::LOST:
      return "LOST";
    case TrackableState::STOPPED:
      return "STOPPED";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

const char* ToString(TrackablePlaneType type) {
  switch (type) {
    case TrackablePlaneType::HORIZONTAL_UP:
      return "HORIZONTAL_UP";
    case TrackablePlaneType::HORIZONTAL_DOWN:
      return "HORIZONTAL_DOWN";
    case TrackablePlaneType::VERTICAL:
      return "VERTICAL";
  }
  return "Unknown";
}

Vexo::Pose LMTrackable::Pose() const {
  Vexo::Pose pose;
  // Converted on each call; the stored pose stays in native form, so CopyFrom passes it on
  // unconverted.
  ConversionUtility::ApiPoseToVexoPose(m_NativePose, pose);
  return pose;
}

void LMTrackable::SetValues(uint64_t id, TrackableType type, TrackableState state, const NativeMat4f& pose,
                            NativeVector2f extent) {
  m_Id = id;
  m_Type = type;
  m_State = state;
  m_NativePose = pose;
  m_Extent = extent;
}

void LMTrackable::CopyFrom(const LMTrackable& other) {
  SetValues(other.m_Id, other.m_Type, other.m_State, other.m_NativePose, other.m_Extent);
}

void LMPlane::CopyFrom(const LMTrackable& other) {
  LMTrackable::CopyFrom(other);
  // If `other` is not a plane the cast gives null: the base values are copied, but the plane type
  // and polygon here stay unchanged.
  if (const auto* plane = dynamic_cast<const LMPlane*>(&other)) SetPlane(plane->m_PlaneType, plane->m_Polygon);
}

void LMTrackableImage::CopyFrom(const LMTrackable& other) {
  LMTrackable::CopyFrom(other);
  if (const auto* image = dynamic_cast<const LMTrackableImage*>(&other)) SetImage(image->m_Index, image->m_Name);
}

}  // namespace LMKernal
