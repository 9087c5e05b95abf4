#pragma once
// The subsystem of planes and images alike: while running it follows what the glasses found, one native list
// queried each frame, with added, updated and removed events. Pausing stops the queries; stopping
// removes everything. Main thread only.
#include "core/IntegratedSubsystem.h"
#include "trackable/LMTrackableCollection.h"

namespace LMKernal {

class LMTrackableSubsystemDescriptor;
class NativeInterface;

class LMTrackableSubsystem : public IntegratedSubsystem<LMTrackableSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMTrackableSubsystem(LMTrackableSubsystemDescriptor* descriptor);

  void Start() override;
  void Stop() override;

  // One frame's query; nothing unless running.
  void Update(NativeInterface* native);
  // Stop's cleanup with the native interface that holds the list.
  void StopWith(NativeInterface* native);

  LMTrackableCollection<LMTrackable>& Trackables() { return m_Trackables; }

 private:
  LMTrackableCollection<LMTrackable> m_Trackables{0};
};

}  // namespace LMKernal
