/*
 * Raises OnUpdate from an end-of-frame coroutine with a frame that holds no texture. The
 * constructor starts the coroutine, Play and Stop only open and close delivery, and Release or the
 * destructor ends it.
 */
#include "record/NullDataFrameProvider.h"

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMTrackingSubsystem.h"
#include "vexo/Time.h"

namespace LMKernal {

NullDataFrameProvider::NullDataFrameProvider(int fps) : FPS(fps) {
  m_DefaultFrame = UniversalTextureFrame{};
  m_DefaultFrame.textureType = TextureType::RGB;
  if (FPS <= 0) {
    LMDebugger::Error("[NullDataFrameProvider] frame rate {0} is not positive, no frame will be delivered", FPS);
    return;
  }
  if (LMKernalUpdater* updater = LMKernalUpdater::Instance()) m_Routine = updater->StartCoroutine(UpdateFrame());
}

NullDataFrameProvider::~NullDataFrameProvider() { StopRoutine(); }

void NullDataFrameProvider::Release() {
  m_IsPlay = false;
  StopRoutine();
}

void NullDataFrameProvider::StopRoutine() {
  if (!m_Routine) return;
  if (LMKernalUpdater* updater = LMKernalUpdater::Instance()) updater->StopCoroutine(m_Routine);
  m_Routine = {};
}

Vexo::Coroutine NullDataFrameProvider::UpdateFrame() {
  // Nine tenths of the frame time leave room for jitter: at 30 fps the wait is 0.03 s, so two
  // engine frames of 16.7 ms are enough.
  const float interval = 0.9f / float(FPS);
  float accumulated = 0;
  bool first = true;
  for (;;) {
    co_await Vexo::WaitForEndOfFrame{};
    if (!first) accumulated += Vexo::Time::unscaledDeltaTime();
    first = false;
    if (m_IsPlay && accumulated >= interval) {
      LMTrackingSubsystem* tracking = ITrackingContext::Current().TrackingSubSystem();
      m_DefaultFrame.timeStamp = tracking ? tracking->GetHMDTimeNanos() : 0;
      OnUpdate.Invoke(m_DefaultFrame);
      m_IsFrameReady = true;
      // Reset rather than reduced, so a long engine frame yields one delivery and no burst
      // afterwards.
      accumulated = 0;
    }
  }
}

}  // namespace LMKernal
