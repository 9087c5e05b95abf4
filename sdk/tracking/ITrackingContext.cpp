/*
 * Keeps one atomic pointer to the registered context. Until Register stores one, Current answers
 * with a static object whose getters return null, so callers test each getter's result and not the
 * context itself.
 */
#include "tracking/ITrackingContext.h"

#include <atomic>

namespace LMKernal {

namespace {

class NoTracking final : public ITrackingContext {
 public:
  LMKernal::LMHMDPoseTracker* LMHMDPoseTracker() const override { return nullptr; }
  LMTrackingSubsystem* TrackingSubSystem() override { return nullptr; }
  LMTrackableManager* TrackableFactory() const override { return nullptr; }
  LMTrackingModeChangedListener* TrackingLostListener() const override { return nullptr; }
  LMKernal::LMRenderer* LMRenderer() const override { return nullptr; }
  // True, so the renderer check in LMFrame::GetFramePresentHeadPose does not block while no
  // context is registered.
  bool IsRendererRunningOrAbsent() const override { return true; }
  std::shared_ptr<NativeInterface> NewNativeInterface() const override { return nullptr; }
};

NoTracking g_NoTracking;
std::atomic<ITrackingContext*> g_Context{nullptr};

}  // namespace

ITrackingContext& ITrackingContext::Current() {
  ITrackingContext* context = g_Context.load(std::memory_order_acquire);
  return context ? *context : g_NoTracking;
}

void ITrackingContext::Register(ITrackingContext* context) { g_Context.store(context, std::memory_order_release); }

}  // namespace LMKernal
