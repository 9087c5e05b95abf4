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
  // Runs before every other SDK component.
  static constexpr int kExecutionOrder = NativeConstants::LMKERNALUPDATER_ORDER;

  // Raised first each frame (the session refreshes the frame state).
  static Event<> OnPreUpdate;
  // Raised second each frame (the pose tracker moves the camera rig).
  static Event<> OnUpdate;
  // Raised third each frame (input and the pointer).
  static Event<> OnPostUpdate;

  // Creates the updater on first use; after it was destroyed there is none (null) until the
  // engine is reset (Player::Reset) or AllowRecreate() is called.
  static LMKernalUpdater* Instance();
  // Whether the updater was destroyed (there is none until AllowRecreate or an engine reset).
  static bool IsDestroyed() { return m_IsDestroyed.load(); }
  // Lets Instance() create the updater again.
  static void AllowRecreate() { m_IsDestroyed.store(false); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  static Vexo::Ref<LMKernalUpdater> m_Instance;
  static std::atomic<bool> m_IsDestroyed;
};

}  // namespace LMKernal
