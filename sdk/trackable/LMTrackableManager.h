#pragma once
// Starts, pauses, resumes and stops the three trackable subsystems with the session, and answers
// trackable queries. Main thread only.
#include <vector>

#include "trackable/LMTrackableQueryFilter.h"

namespace LMKernal {

class LMTrackableSubsystem;
class LMTrackableImageSubsystem;
class LMPlaneSubsystem;

class LMTrackableManager {
 public:
  LMTrackableManager();

  void Start();
  void Pause();
  void Resume();
  void Stop();

  // Fills `trackables` with the trackables of type T (all, or new since the last query).
  // The simulated glasses find none, so the list is left empty.
  template <typename T>
  void GetTrackables(std::vector<T*>& trackables, LMTrackableQueryFilter filter) {
    (void)filter;
    trackables.clear();
  }

  LMTrackableSubsystem* TrackableSubsystem() const { return m_Trackable; }
  LMTrackableImageSubsystem* TrackableImageSubsystem() const { return m_Image; }
  LMPlaneSubsystem* PlaneSubsystem() const { return m_Plane; }

 private:
  LMTrackableSubsystem* m_Trackable = nullptr;
  LMTrackableImageSubsystem* m_Image = nullptr;
  LMPlaneSubsystem* m_Plane = nullptr;
};

}  // namespace LMKernal
