#include "trackable/LMTrackableManager.h"

#include "core/ISessionContext.h"
#include "core/LMSubsystemManager.h"
#include "core/NativeInterface.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"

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
  ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Start(); });
}
void LMTrackableManager::Pause() {
  ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Pause(); });
}
void LMTrackableManager::Resume() {
  ForEach(m_Trackable, m_Image, m_Plane, [](auto& s) { s.Resume(); });
}
void LMTrackableManager::Stop() {
  const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  ForEach(m_Trackable, m_Image, m_Plane, [&native](auto& s) { s.StopWith(native.get()); });
}
void LMTrackableManager::Update() {
  const std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  if (!native) return;
  ForEach(m_Trackable, m_Image, m_Plane, [&native](auto& s) { s.Update(native.get()); });
}

}  // namespace LMKernal
