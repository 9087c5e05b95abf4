#pragma once
// Starts, pauses, resumes and stops the three trackable subsystems with the session, updates them
// once a frame (each from its own native list) and answers trackable queries: LMTrackable for
// every kind, LMPlane, LMTrackableImage. Main thread only (Stop also on the worker).
//
// Finding needs 6DoF tracking (and not KelvraTwo glasses). While the session says it cannot find
// (SetFindingAllowed(false): at start, or when tracking leaves 6DoF mid-session), the three
// subsystems are stopped: everything found is removed (removed events, empty queries) and nothing
// is queried, since the glasses stop what they found once finding is switched off and never report
// those trackables again. When finding is allowed again (back in 6DoF) they start afresh and what is
// found from then on is new, with new ids. Pause and resume keep to the same rule.
#include <atomic>
#include <type_traits>
#include <vector>

#include "trackable/LMPlaneSubsystem.h"
#include "trackable/LMTrackable.h"
#include "trackable/LMTrackableImageSubsystem.h"
#include "trackable/LMTrackableQueryFilter.h"
#include "trackable/LMTrackableSubsystem.h"

namespace LMKernal {

class NativeInterface;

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
  // Whether the glasses can find now; false stops the subsystems (everything found is removed),
  // true starts them again. Taken at once while started and not paused, else at Start or Resume.
  void SetFindingAllowed(bool allowed);
  bool FindingAllowed() const { return m_FindingAllowed.load(); }
  // The frame's queries through the session's native interface, from the session's pre-update
  // while it runs. A kind the applied configuration does not look for is queried only while
  // something of it is still held.
  void Update(NativeInterface* native);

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
  void StartSubsystems();
  void StopSubsystems();

  LMTrackableSubsystem* m_Trackable = nullptr;
  LMTrackableImageSubsystem* m_Image = nullptr;
  LMPlaneSubsystem* m_Plane = nullptr;
  // Atomic: a release from the glasses' side stops the manager off the main thread.
  std::atomic<bool> m_Started{false};
  std::atomic<bool> m_Paused{false};
  std::atomic<bool> m_FindingAllowed{true};
  // The subsystems were started and not stopped since (by the rule or by Stop).
  std::atomic<bool> m_Following{false};
};

}  // namespace LMKernal
