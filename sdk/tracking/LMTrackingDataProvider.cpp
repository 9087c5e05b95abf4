#include "tracking/LMTrackingDataProvider.h"

#include "core/ISessionContext.h"
#include "core/NativeInterface.h"
#include "tracking/NativeHeadTracking.h"
#include "tracking/NativeTracking.h"

namespace LMKernal {

LMTrackingDataProvider::LMTrackingDataProvider() {
  m_NativeInterface = ISessionContext::Current().NativeAPI();
  if (m_NativeInterface == nullptr) m_NativeInterface = std::make_shared<NativeInterface>();
  m_NativeHeadTracking = &m_NativeInterface->HeadTracking();
  m_NativeTracking = &m_NativeInterface->Tracking();
  m_NativeTracking->Create();
}

void LMTrackingDataProvider::FollowSessionInterface() {
  std::shared_ptr<NativeInterface> current = ISessionContext::Current().NativeAPI();
  if (current == nullptr || current == m_NativeInterface) return;
  // What was made on the previous session's holder goes with it.
  m_NativeHeadTracking->Destroy();
  m_NativeTracking->Destroy();
  m_NativeInterface = std::move(current);
  m_NativeHeadTracking = &m_NativeInterface->HeadTracking();
  m_NativeTracking = &m_NativeInterface->Tracking();
  m_NativeTracking->Create();
}

void LMTrackingDataProvider::Start() {
  FollowSessionInterface();
  m_NativeTracking->Start();
  m_NativeHeadTracking->Start();
}

void LMTrackingDataProvider::Pause() { m_NativeTracking->Pause(); }

void LMTrackingDataProvider::Resume() { m_NativeTracking->Resume(); }

void LMTrackingDataProvider::Stop() {
  m_NativeHeadTracking->Destroy();
  m_NativeTracking->Destroy();
}

bool LMTrackingDataProvider::GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) {
  return m_NativeHeadTracking->GetHeadPose(pose, timestamp);
}

uint64_t LMTrackingDataProvider::GetHMDTimeNanos() { return m_NativeHeadTracking->GetHMDTimeNanos(); }

bool LMTrackingDataProvider::GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason,
                                                     uint64_t& timestamp) {
  return m_NativeHeadTracking->GetFramePresentHeadPose(pose, lostReason, timestamp);
}

bool LMTrackingDataProvider::GetFramePresentTimeByCount(int count, uint64_t& timestamp) {
  return m_NativeHeadTracking->GetFramePresentTimeByCount(count, timestamp);
}

bool LMTrackingDataProvider::InitTrackingMode(TrackingMode mode) {
  FollowSessionInterface();
  return m_NativeTracking->InitTrackingMode(mode);
}

bool LMTrackingDataProvider::SwitchTrackingMode(TrackingMode mode) {
  return m_NativeTracking->SwitchTrackingMode(mode);
}

void LMTrackingDataProvider::Recenter() { m_NativeTracking->Recenter(); }

}  // namespace LMKernal
