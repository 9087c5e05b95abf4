#pragma once
// The SDK's per-frame driver: one component (on "LMKernalUpdater", kept across scene loads)
// that raises OnPreUpdate, OnUpdate and OnPostUpdate in that order every frame. Subscribing and
// unsubscribing are lock-free from any thread; raising allocates nothing. Also hosts the SDK's
// waiting routines. Main thread only, apart from the events' Add/Remove.
#include <atomic>

#include "base/Event.h"
#include "core/NativeConstants.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace LMKernal {

class LMKernalUpdater : public Vexo::Behaviour {
 public:
  static constexpr int kExecutionOrder = NativeConstants::LMKERNALUPDATER_ORDER;

  static Event<> OnPreUpdate;
  static Event<> OnUpdate;
  static Event<> OnPostUpdate;

  // Creates the updater on first use; after it was destroyed there is none (null) until the
  // engine is reset (Player::Reset) or AllowRecreate() is called.
  static LMKernalUpdater* Instance();
  static bool IsDestroyed() { return m_IsDestroyed.load(); }
  static void AllowRecreate() { m_IsDestroyed.store(false); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  static Vexo::Ref<LMKernalUpdater> m_Instance;
  static std::atomic<bool> m_IsDestroyed;
};

}  // namespace LMKernal
