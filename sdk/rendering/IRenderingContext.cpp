#include "rendering/IRenderingContext.h"

#include <atomic>

namespace LMKernal {

namespace {

class NoRendering final : public IRenderingContext {
 public:
  LMVirtualDisplayer* VirtualDisplayer() const override { return nullptr; }
  void SetVirtualDisplayer(LMVirtualDisplayer*) override {}
};

NoRendering g_NoRendering;
std::atomic<IRenderingContext*> g_Context{nullptr};

}  // namespace

IRenderingContext& IRenderingContext::Current() {
  IRenderingContext* context = g_Context.load(std::memory_order_acquire);
  return context ? *context : g_NoRendering;
}

void IRenderingContext::Register(IRenderingContext* context) { g_Context.store(context, std::memory_order_release); }

}  // namespace LMKernal
