#pragma once
// The subsystem of the planes: while running it follows what the glasses found, one native list
// queried each frame, with added, updated and removed events. Pausing stops the queries; stopping
// removes everything. Main thread only.
#include "core/IntegratedSubsystem.h"
#include "trackable/LMTrackableCollection.h"

namespace LMKernal {

class LMPlaneSubsystemDescriptor;
class NativeInterface;

class LMPlaneSubsystem : public IntegratedSubsystem<LMPlaneSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMPlaneSubsystem(LMPlaneSubsystemDescriptor* descriptor);

  void Start() override;
  void Stop() override;

  // One frame's query; nothing unless running.
  void Update(NativeInterface* native);
  // Stop's cleanup with the native interface that holds the list.
  void StopWith(NativeInterface* native);

  LMTrackableCollection<LMPlane>& Trackables() { return m_Trackables; }

 private:
  LMTrackableCollection<LMPlane> m_Trackables{1};
};

}  // namespace LMKernal
