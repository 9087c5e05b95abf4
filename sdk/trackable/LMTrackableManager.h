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

  // Starts the trackable subsystems.
  void Start();
  // Pauses them.
  void Pause();
  // Resumes them.
  void Resume();
  // Stops them.
  void Stop();

  // Fills `trackables` with the trackables of type T (all, or new since the last query).
  // The simulated glasses find none, so the list is left empty.
  template <typename T>
  void GetTrackables(std::vector<T*>& trackables, LMTrackableQueryFilter filter) {
    (void)filter;
    trackables.clear();
  }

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
