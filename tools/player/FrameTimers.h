#pragma once
// Times each frame's engine update phases (behaviours' updates and late updates, coroutines, the
// end of the frame; rendering excluded) through player-loop systems at the phases' edges, and
// within them the SDK's own behaviour callbacks, told from the app's by the SDK's behaviour
// category (LMKernal::kSdkBehaviourCategory). Main thread.
#include <chrono>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Vexo {
class Behaviour;
}

namespace Player {

class FrameTimers {
 public:
  FrameTimers() = default;
  ~FrameTimers() { Remove(); }
  FrameTimers(const FrameTimers&) = delete;
  FrameTimers& operator=(const FrameTimers&) = delete;

  void Install();
  void Remove();

  // Of the frame that ran last.
  double EngineUpdateUs() const { return m_EngineUs; }
  double SdkUs() const { return double(m_SdkNanos) / 1e3; }

 private:
  static void OnBehaviourTimed(const Vexo::Behaviour* behaviour, long long nanos, void* self);
  bool IsSdk(const Vexo::Behaviour& behaviour);

  std::vector<int> m_Systems;
  bool m_TimerSet = false;
  std::chrono::steady_clock::time_point m_UpdateStart, m_EndOfFrameStart;
  double m_EngineUs = 0;
  long long m_SdkNanos = 0;
  std::unordered_map<std::type_index, bool> m_IsSdkType;
};

}  // namespace Player
