#pragma once
// Starts, pauses, resumes and stops the three trackable subsystems with the session, updates them
// once a frame (each from its own native list) and answers trackable queries: LMTrackable for
// every kind, LMPlane, LMTrackableImage. Main thread only.
#include <type_traits>
#include <vector>

#include "trackable/LMPlaneSubsystem.h"
#include "trackable/LMTrackable.h"
#include "trackable/LMTrackableImageSubsystem.h"
#include "trackable/LMTrackableQueryFilter.h"
#include "trackable/LMTrackableSubsystem.h"

namespace LMKernal {

class LMTrackableManager {
 public:
  LMTrackableManager();

  // Starts the trackable subsystems.
  void Start();
  // Pauses them.
  void Pause();
  // Resumes them.
  void Resume();
  // Stops them.
  void Stop();
  // The frame's queries, from the session's pre-update while it runs.
  void Update();

  // Appends the trackables of type T (all, or those no earlier query of T returned).
  template <typename T>
  void GetTrackables(std::vector<T*>& trackables, LMTrackableQueryFilter filter) {
    if constexpr (std::is_same_v<T, LMPlane>) {
      if (m_Plane) m_Plane->Trackables().Get(trackables, filter);
    } else if constexpr (std::is_same_v<T, LMTrackableImage>) {
      if (m_Image) m_Image->Trackables().Get(trackables, filter);
    } else {
      static_assert(std::is_same_v<T, LMTrackable>, "LMTrackable, LMPlane or LMTrackableImage");
      if (m_Trackable) m_Trackable->Trackables().Get(trackables, filter);
    }
  }

  // The trackable of that id, or null.
  LMTrackable* Find(uint64_t id) const { return m_Trackable ? m_Trackable->Trackables().Find(id) : nullptr; }

  // The trackable subsystem, or null.
  LMTrackableSubsystem* TrackableSubsystem() const { return m_Trackable; }
  // The image-tracking subsystem, or null.
  LMTrackableImageSubsystem* TrackableImageSubsystem() const { return m_Image; }
  // The plane subsystem, or null.
  LMPlaneSubsystem* PlaneSubsystem() const { return m_Plane; }

 private:
  LMTrackableSubsystem* m_Trackable = nullptr;
  LMTrackableImageSubsystem* m_Image = nullptr;
  LMPlaneSubsystem* m_Plane = nullptr;
};

}  // namespace LMKernal
