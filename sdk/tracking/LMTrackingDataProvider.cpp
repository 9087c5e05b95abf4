/*
 * Forwards tracking calls to the two wrappers inside the native interface it holds. Bind sets the
 * interface and both raw pointers together, so the pointers are null exactly when there is no
 * interface. Only Start and InitTrackingMode look for a new session's interface; the other calls
 * stay on the bound one and answer false, 0 or nothing without it.
 */
#include "tracking/LMTrackingDataProvider.h"

#include "core/ISessionContext.h"
#include "core/NativeInterface.h"
#include "tracking/ITrackingContext.h"
#include "tracking/NativeHeadTracking.h"
#include "tracking/NativeTracking.h"

namespace LMKernal {

LMTrackingDataProvider::LMTrackingDataProvider() {
  std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  if (native == nullptr) native = ITrackingContext::Current().NewNativeInterface();
  Bind(std::move(native));
}

void LMTrackingDataProvider::Bind(std::shared_ptr<NativeInterface> native) {
  m_NativeInterface = std::move(native);
  // Both wrappers belong to the interface, so these addresses hold only while m_NativeInterface
  // keeps it alive.
  m_NativeHeadTracking = m_NativeInterface ? &m_NativeInterface->HeadTracking() : nullptr;
  m_NativeTracking = m_NativeInterface ? &m_NativeInterface->Tracking() : nullptr;
  if (m_NativeTracking) m_NativeTracking->Create();
}

void LMTrackingDataProvider::FollowSessionInterface() {
  std::shared_ptr<NativeInterface> current = ISessionContext::Current().NativeAPI();
  // Without a current interface the old one stays bound, and an unchanged one returns here so that
  // its tracking object is not created twice.
  if (current == nullptr || current == m_NativeInterface) return;
  // What was made on the previous session's holder goes with it.
  if (m_NativeInterface) {
    // Head tracking goes first because its Destroy passes the tracking handle to the library. Both
    // must precede Bind, which may drop the last reference to the old interface.
    m_NativeHeadTracking->Destroy();
    m_NativeTracking->Destroy();
  }
  Bind(std::move(current));
}

void LMTrackingDataProvider::Start() {
  FollowSessionInterface();
  if (!m_NativeInterface) return;
  // Head tracking is created from the tracking handle, so tracking comes first.
  m_NativeTracking->Start();
  m_NativeHeadTracking->Start();
}

void LMTrackingDataProvider::Pause() {
  if (m_NativeTracking) m_NativeTracking->Pause();
}

void LMTrackingDataProvider::Resume() {
  if (m_NativeTracking) m_NativeTracking->Resume();
}

void LMTrackingDataProvider::Stop() {
  // This one test covers both pointers, since Bind sets them from the interface.
  if (!m_NativeInterface) return;
  m_NativeHeadTracking->Destroy();
  m_NativeTracking->Destroy();
}

bool LMTrackingDataProvider::GetHeadPose(Vexo::Pose& pose, uint64_t timestamp) {
  return m_NativeHeadTracking && m_NativeHeadTracking->GetHeadPose(pose, timestamp);
}

uint64_t LMTrackingDataProvider::GetHMDTimeNanos() {
  return m_NativeHeadTracking ? m_NativeHeadTracking->GetHMDTimeNanos() : 0;
}

bool LMTrackingDataProvider::GetFramePresentHeadPose(Vexo::Pose& pose, LostTrackingReason& lostReason,
                                                     uint64_t& timestamp) {
  return m_NativeHeadTracking && m_NativeHeadTracking->GetFramePresentHeadPose(pose, lostReason, timestamp);
}

bool LMTrackingDataProvider::GetFramePresentTimeByCount(int count, uint64_t& timestamp) {
  return m_NativeHeadTracking && m_NativeHeadTracking->GetFramePresentTimeByCount(count, timestamp);
}

bool LMTrackingDataProvider::InitTrackingMode(TrackingMode mode) {
  // When this call precedes Start, it does the rebinding, and Start then finds the same interface
  // and keeps it.
  FollowSessionInterface();
  return m_NativeTracking && m_NativeTracking->InitTrackingMode(mode);
}

bool LMTrackingDataProvider::SwitchTrackingMode(TrackingMode mode) {
  return m_NativeTracking && m_NativeTracking->SwitchTrackingMode(mode);
}

void LMTrackingDataProvider::Recenter() {
  if (m_NativeTracking) m_NativeTracking->Recenter();
}

}  // namespace LMKernal
