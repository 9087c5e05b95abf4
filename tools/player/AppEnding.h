#pragma once
// How the app ended itself, learnt from the SDK's events (LMDevice): the first thing that began to
// end it names the exit. Disconnects are decided each on its own pool thread, so they may be
// decided out of the order they came in: among those decided for a kill, the first to arrive
// names the exit. A disconnect the SDK has received but not yet decided on is counted, so the run
// can wait for the decision. The SDK raises the events on the library's event thread, a pool
// thread or the main thread; every member may be used from any thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/GlassesDisconnectReason.h"

namespace Player {

class AppEnding {
 public:
  AppEnding() = default;
  ~AppEnding() { Detach(); }
  AppEnding(const AppEnding&) = delete;
  AppEnding& operator=(const AppEnding&) = delete;

  // Runs once, on the thread that began the end, before the SDK releases anything (set before
  // Attach; it must not call back into this object).
  void SetOnBegin(std::function<void()> hook) { m_OnBegin = std::move(hook); }
  // Subscribes to (and unsubscribes from) the SDK's events.
  void Attach();
  void Detach();

  // The app's own quit, named `reason` (before the SDK's quit, which then names nothing).
  void BeginBy(const std::string& reason);
  // Something began to end the app.
  bool Started() const { return m_Started.load(); }
  // A disconnect waits for the SDK's decision.
  bool Undecided() const { return m_Undecided.load() > 0; }
  // Waits until no disconnect waits for its decision, at most `bound`; false when one still does.
  bool WaitForDecisions(std::chrono::milliseconds bound) const;
  // What ended the app first ("quit_app", "glasses_disconnect", ...); "force_kill" when nothing
  // was named before the kill.
  std::string Reason() const;

  static std::string ExitReasonOf(LMKernal::GlassesDisconnectReason reason);

 private:
  void OnDisconnectReceived(LMKernal::GlassesDisconnectReason reason);
  void OnDisconnectDecided(LMKernal::GlassesDisconnectReason reason, bool forceKill);
  void OnQuitApp();
  void OnForceKill(bool needRelease);
  void BeginLocked(const std::string& reason);

  struct Disconnect {
    LMKernal::GlassesDisconnectReason reason;
    bool decided = false, kills = false;
  };

  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Decided;
  // Guarded by m_Mutex: the first reason named ("" for a disconnect: the first of them that kills).
  std::string m_Reason;
  bool m_Named = false;
  std::vector<Disconnect> m_Disconnects;  // in the order they came in
  std::atomic<bool> m_Started{false};
  std::atomic<int> m_Undecided{0};  // changed under m_Mutex
  std::function<void()> m_OnBegin;
  bool m_Attached = false;  // Attach and Detach: one thread
};

}  // namespace Player
