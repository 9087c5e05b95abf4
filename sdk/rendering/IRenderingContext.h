#pragma once
// What rendering asks of the session: the phone's virtual display it records. The session
// implements it and registers it when it loads; until then Current() holds no display.
// Main thread.

namespace LMKernal {

class LMVirtualDisplayer;

class IRenderingContext {
 public:
  virtual ~IRenderingContext() = default;

  virtual LMVirtualDisplayer* VirtualDisplayer() const = 0;
  virtual void SetVirtualDisplayer(LMVirtualDisplayer* displayer) = 0;

  static IRenderingContext& Current();
  // Set once by the session as it loads; the context lives for the whole process.
  static void Register(IRenderingContext* context);
};

}  // namespace LMKernal
