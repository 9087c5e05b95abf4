/*
 * Measures engine and SDK time by hooks in the player loop. A first pair of systems brackets
 * PreUpdate to PostLateUpdate and sets m_EngineUs; a second brackets PostRender to EndOfFrame and
 * adds to it, so 1200 us and 80 us give 1280. The behaviour timer sums the SDK's callbacks, from
 * zero again at each PreUpdate.
 */
#include "FrameTimers.h"

#include <climits>
#include <typeinfo>

#include "session/LMBehaviourCategory.h"
#include "vexo/Behaviour.h"
#include "vexo/BehaviourCategory.h"
#include "vexo/PlayerLoop.h"

namespace Player {

using Clock = std::chrono::steady_clock;

void FrameTimers::Install() {
  using Vexo::PlayerLoop;
  using Vexo::PlayerLoopPhase;
  LMKernal::RegisterBehaviourCategory();
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PreUpdate, INT_MAX,
      [this] {
        m_UpdateStart = Clock::now();
        m_SdkNanos = 0;
      },
      "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PostLateUpdate, INT_MIN,
      [this] { m_EngineUs = std::chrono::duration<double, std::micro>(Clock::now() - m_UpdateStart).count(); },
      "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PostRender, INT_MAX, [this] { m_EndOfFrameStart = Clock::now(); }, "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::EndOfFrame, INT_MIN,
      [this] { m_EngineUs += std::chrono::duration<double, std::micro>(Clock::now() - m_EndOfFrameStart).count(); },
      "player.engineTimer"));
  PlayerLoop::SetBehaviourTimer(&FrameTimers::OnBehaviourTimed, this);
  m_TimerSet = true;
}

void FrameTimers::Remove() {
  // The loop was given a raw pointer to this object, and the systems capture it too, so both must
  // go before it does; the destructor comes through here as well.
  if (m_TimerSet) Vexo::PlayerLoop::SetBehaviourTimer(nullptr, nullptr);
  m_TimerSet = false;
  for (int id : m_Systems) Vexo::PlayerLoop::RemoveSystem(id);
  m_Systems.clear();
}

bool FrameTimers::IsSdk(const Vexo::Behaviour& behaviour) {
  const std::type_index type(typeid(behaviour));
  // The category is looked up once per concrete type and then remembered, as this runs for each
  // callback timed with a behaviour.
  auto it = m_IsSdkType.find(type);
  if (it == m_IsSdkType.end())
    it = m_IsSdkType.emplace(type, Vexo::BehaviourCategory::Of(behaviour) == LMKernal::kSdkBehaviourCategory).first;
  return it->second;
}

void FrameTimers::OnBehaviourTimed(const Vexo::Behaviour* behaviour, long long nanos, void* user) {
  auto* self = static_cast<FrameTimers*>(user);
  if (behaviour && self->IsSdk(*behaviour)) self->m_SdkNanos += nanos;
}

}  // namespace Player
