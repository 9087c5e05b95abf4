/*
 * Guards the data provider's lifecycle with the running flag and a lock. Start, Pause, Resume,
 * Stop, Destroy and InitTrackingMode take the lock and so cannot overlap one another. Pose and
 * time queries, mode switches and recentring go to the provider without it.
 */
#include "tracking/LMTrackingSubsystem.h"

#include "tracking/LMTrackingSubsystemDescriptor.h"

namespace LMKernal {

LMTrackingSubsystem::LMTrackingSubsystem(LMTrackingSubsystemDescriptor* descriptor)
    : IntegratedSubsystem<LMTrackingSubsystemDescriptor>(descriptor),
      m_Provider(std::make_unique<LMTrackingDataProvider>()) {}

LMTrackingSubsystem::~LMTrackingSubsystem() = default;

void LMTrackingSubsystem::Start() {
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  // A repeated Start ends here; going on would create a second head tracking object and overwrite
  // the handle of the first.
  if (running()) return;
  m_Provider->Start();
  IntegratedSubsystem::Start();
}

void LMTrackingSubsystem::Pause() {
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  if (!running()) return;
  m_Provider->Pause();
  IntegratedSubsystem::Pause();
}

void LMTrackingSubsystem::Resume() {
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  if (running()) return;
  m_Provider->Resume();
  IntegratedSubsystem::Resume();
}

void LMTrackingSubsystem::Stop() {
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  if (!running()) return;
  m_Provider->Stop();
  IntegratedSubsystem::Stop();
}

void LMTrackingSubsystem::Destroy() {
  // Stop takes the same lock again on this thread, which is why the mutex is recursive. The
  // provider's Stop below is called directly because the subsystem's Stop returns early when not
  // running.
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  Stop();
  m_Provider->Stop();  // each release does nothing without its handle
}

bool LMTrackingSubsystem::GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason,
                                                  uint64_t& timestamp) {
  return m_Provider->GetFramePresentHeadPose(pose, lostReason, timestamp);
}

bool LMTrackingSubsystem::GetFramePresentTimeByCount(int count, uint64_t& timestamp) {
  return m_Provider->GetFramePresentTimeByCount(count, timestamp);
}

bool LMTrackingSubsystem::GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) {
  return m_Provider->GetHeadPose(pose, timestamp);
}

uint64_t LMTrackingSubsystem::GetHMDTimeNanos() { return m_Provider->GetHMDTimeNanos(); }

bool LMTrackingSubsystem::InitTrackingMode(TrackingMode mode) {
  // Locked because the provider may swap its native interface here, which must not happen in the
  // middle of a Start or Stop.
  std::lock_guard<std::recursive_mutex> lock(m_LifecycleLock);
  return m_Provider->InitTrackingMode(mode);
}

bool LMTrackingSubsystem::SwitchTrackingMode(TrackingMode mode) { return m_Provider->SwitchTrackingMode(mode); }

void LMTrackingSubsystem::Recenter() { m_Provider->Recenter(); }

}  // namespace LMKernal
