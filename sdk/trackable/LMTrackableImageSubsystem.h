#pragma once
// The subsystem of the tracked images: while running it follows what the glasses found, one native list
// queried each frame, with added, updated and removed events. Pausing stops the queries; stopping
// removes everything. Main thread only.
#include "core/IntegratedSubsystem.h"
#include "trackable/LMTrackableCollection.h"

namespace LMKernal {

class LMTrackableImageSubsystemDescriptor;
class NativeInterface;

class LMTrackableImageSubsystem : public IntegratedSubsystem<LMTrackableImageSubsystemDescriptor> {
 public:
  // The subsystem of its descriptor (made once, by the descriptor).
  explicit LMTrackableImageSubsystem(LMTrackableImageSubsystemDescriptor* descriptor);

  void Start() override;
  void Stop() override;

  // One frame's query; nothing unless running.
  void Update(NativeInterface* native);
  // Stop's cleanup with the native interface that holds the list.
  void StopWith(NativeInterface* native);

  LMTrackableCollection<LMTrackableImage>& Trackables() { return m_Trackables; }

 private:
  LMTrackableCollection<LMTrackableImage> m_Trackables{2};
};

}  // namespace LMKernal
