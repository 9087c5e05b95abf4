#include "trackable/LMTrackableManager.h"

#include "core/ISessionContext.h"
#include "core/LMSubsystemManager.h"
#include "core/MainThreadDispather.h"
#include "core/NativeInterface.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"
#include "trackable/NativeConfigration.h"

namespace LMKernal {

LMTrackableManager::LMTrackableManager()
    : m_Trackable(
          LMSubsystemManager::FindSubsystem<LMTrackableSubsystemDescriptor>(LMTrackableSubsystemDescriptor::Name)),
      m_Image(LMSubsystemManager::FindSubsystem<LMTrackableImageSubsystemDescriptor>(
          LMTrackableImageSubsystemDescriptor::Name)),
      m_Plane(LMSubsystemManager::FindSubsystem<LMPlaneSubsystemDescriptor>(LMPlaneSubsystemDescriptor::Name)) {}

namespace {
template <typename F>
void ForEach(LMTrackableSubsystem* a, LMTrackableImageSubsystem* b, LMPlaneSubsystem* c, F&& f) {
  if (a) f(*a);
  if (b) f(*b);
  if (c) f(*c);
}
}  // namespace

void LMTrackableManager::Start() {
  m_Started.store(true);
  m_Paused.store(false);
  if (m_FindingAllowed.load()) {
    StartSubsystems();
  } else {
    // Nothing is looked for: what an earlier session left goes, and nothing is queried.
    ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Stop(); });
    m_Following.store(false);
  }
}
void LMTrackableManager::Pause() {
  m_Paused.store(true);
  if (m_Following.load()) ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Pause(); });
}
void LMTrackableManager::Resume() {
  m_Paused.store(false);
  if (!m_Started.load()) return;
  if (!m_FindingAllowed.load()) {
    if (m_Following.load()) StopSubsystems();
  } else if (m_Following.load()) {
    ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Resume(); });
  } else {
    StartSubsystems();
  }
}
void LMTrackableManager::SetFindingAllowed(bool allowed) {
  if (m_FindingAllowed.exchange(allowed) == allowed) return;
  // A paused manager takes the change when it resumes.
  if (!m_Started.load() || m_Paused.load()) return;
  if (allowed && !m_Following.load()) StartSubsystems();
  if (!allowed && m_Following.load()) StopSubsystems();
}
void LMTrackableManager::StartSubsystems() {
  ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Start(); });
  m_Following.store(true);
}
void LMTrackableManager::StopSubsystems() {
  m_Following.store(false);
  const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  ForEach(m_Trackable, m_Image, m_Plane, [&native](auto& s) { s.StopWith(native.get()); });
}
void LMTrackableManager::Stop() {
  m_Started.store(false);
  m_Following.store(false);
  // A release from the glasses' side stops the session off the main thread: the trackables and
  // the scene objects that follow them are then let go on the main thread.
  if (MainThreadDispather::HasMainThread() && !MainThreadDispather::IsMainThread()) {
    ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.SetRunning(false); });
    LMTrackableSubsystem* trackable = m_Trackable;
    LMTrackableImageSubsystem* image = m_Image;
    LMPlaneSubsystem* plane = m_Plane;
    MainThreadDispather::QueueOnMainThread([trackable, image, plane] {
      const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
      ForEach(trackable, image, plane, [&native](auto& s) {
        if (!s.running()) s.StopWith(native.get());
      });
    });
    return;
  }
  const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  ForEach(m_Trackable, m_Image, m_Plane, [&native](auto& s) { s.StopWith(native.get()); });
}
void LMTrackableManager::Update(NativeInterface* native) {
  if (native == nullptr) return;
  // A kind the applied configuration does not look for brings nothing new (the glasses stopped
  // what they had found of it, and those stopped ones are reported by the first query after): a
  // list that holds nothing of it is then not queried. Most sessions find nothing at all.
  const NativeConfigration& config = native->Configration();
  const bool planes = config.AppliedPlaneFindingMode() != TrackablePlaneFindingMode::DISABLE;
  const bool images = config.AppliedImageTrackingMode() != TrackableImageFindingMode::DISABLE;
  if (m_Trackable && (planes || images || m_Trackable->Trackables().Count() > 0)) m_Trackable->Update(native);
  if (m_Image && (images || m_Image->Trackables().Count() > 0)) m_Image->Update(native);
  if (m_Plane && (planes || m_Plane->Trackables().Count() > 0)) m_Plane->Update(native);
}

}  // namespace LMKernal
