#include "core/ISessionContext.h"

#include <atomic>

#include "core/LMDebugger.h"
#include "vexo/graphics/Camera.h"
#include "vexo/Transform.h"

namespace LMKernal {

namespace {

// Answers as a session that was never created.
class NoSession final : public ISessionContext {
 public:
  LMKernal::SessionState SessionState() const override { return SessionState::UnInitialized; }
  LMKernal::LostTrackingReason LostTrackingReason() const override { return LostTrackingReason::INITIALIZING; }
  std::shared_ptr<NativeInterface> NativeAPI() const override { return nullptr; }
  std::shared_ptr<LMSessionConfig> CurrentSessionConfig() const override { return nullptr; }
  Vexo::Transform* CenterCameraAnchor() const override {
    Vexo::Camera* main = Vexo::Camera::main();
    return main ? main->transform() : nullptr;
  }
  Vexo::Transform* SessionTransform() const override { return nullptr; }
  void OprateInitException(const std::exception& e) override {
    LMDebugger::Error(std::string("[ISessionContext] error without a session:") + e.what());
  }
  void DestroySession() override {}
};

NoSession g_NoSession;
std::atomic<ISessionContext*> g_Context{nullptr};

}  // namespace

ISessionContext& ISessionContext::Current() {
  ISessionContext* context = g_Context.load(std::memory_order_acquire);
  return context ? *context : g_NoSession;
}

void ISessionContext::Register(ISessionContext* context) { g_Context.store(context, std::memory_order_release); }

}  // namespace LMKernal
