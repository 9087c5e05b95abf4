#pragma once
// What rendering asks of the session: the phone's virtual display it records. The session
// implements it and registers it when it loads; until then Current() holds no display.
// Main thread.

namespace LMKernal {

class LMVirtualDisplayer;

class IRenderingContext {
 public:
  virtual ~IRenderingContext() = default;

  // The virtual displayer the session recorded, or null.
  virtual LMVirtualDisplayer* VirtualDisplayer() const = 0;
  // Records the virtual displayer.
  virtual void SetVirtualDisplayer(LMVirtualDisplayer* displayer) = 0;

  // The registered session, or one that holds no display.
  static IRenderingContext& Current();
  // Set once by the session as it loads; the context lives for the whole process.
  static void Register(IRenderingContext* context);
};

}  // namespace LMKernal
