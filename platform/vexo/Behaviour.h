#pragma once
// The base of every scripted component: an enabled flag, the lifecycle callbacks, coroutines and
// delayed calls. Override only the callbacks you need; Update/LateUpdate/OnEndOfFrame that are not
// overridden cost nothing per frame (do not call the base versions from an override).
//
// Order of callbacks: Awake (once, when the object is first active) -> OnEnable -> Start (once,
// before the first Update, only while enabled) -> each frame Update, LateUpdate, OnEndOfFrame ->
// OnDisable (on disable, deactivation or destruction) -> OnDestroy (only if Awake ran).
// Within each phase behaviours run by execution order (smaller first; see ScriptExecutionOrder or
// a `static constexpr int kExecutionOrder` member), then by creation.
// Exceptions thrown by a callback are logged as errors and the frame goes on.
#include <functional>
#include <string>
#include <string_view>

#include "vexo/Component.h"
#include "vexo/Coroutine.h"

namespace Vexo {

class Behaviour : public Component {
 public:
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool value);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return m_ActiveAndEnabled; }
  int executionOrder() const { return m_ExecutionOrder; }

  // Runs the coroutine now up to its first wait. Refused (error, empty handle) when the
  // GameObject is inactive or the behaviour is destroyed.
  CoroutineHandle StartCoroutine(Coroutine routine);
  void StopCoroutine(CoroutineHandle handle);
  void StopAllCoroutines();

  // Calls fn after `delay` seconds of scaled time (then every `rate` seconds when repeating).
  // Returns an id for CancelInvoke. Calls keep running while the behaviour is disabled, and end
  // with its destruction. A repeat rate <= 0 is refused (error, id 0).
  int Invoke(std::function<void()> fn, float delay, std::string name = {});
  int InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name = {});
  void CancelInvoke();
  void CancelInvoke(int id);
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

 protected:
  Behaviour() = default;

  // Once, when the object is first active.
  virtual void Awake() {}
  // Each time the behaviour becomes enabled and active.
  virtual void OnEnable() {}
  // Once, before the first Update, only while enabled.
  virtual void Start() {}
  // Every frame while enabled.
  virtual void Update();
  // Every frame after every Update.
  virtual void LateUpdate();
  // After rendering, with the WaitForEndOfFrame coroutines.
  virtual void OnEndOfFrame();
  // On disable, deactivation or destruction.
  virtual void OnDisable() {}
  // When destroyed, only if Awake ran.
  virtual void OnDestroy() {}
  // When the application pauses (true) or resumes (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Once, before the application quits.
  virtual void OnApplicationQuit() {}

 private:
  friend struct detail::World;
  friend class GameObject;
  friend class Player;
  void OnAttached() final;
  void OnDetaching() final;

  static constexpr uint8_t kNoUpdate = 1, kNoLateUpdate = 2, kNoEndOfFrame = 4;

  int m_ExecutionOrder = 0;
  uint64_t m_Sequence = 0;  // creation order, for ties in execution order
  bool m_Enabled = true;
  bool m_ActiveAndEnabled = false;
  bool m_Awoken = false;
  bool m_Started = false;
  bool m_Runnable = false;  // started and active-and-enabled: gets Update/LateUpdate
  bool m_InPendingStart = false;
  uint8_t m_Missing = 0;  // callbacks found not overridden
  uint32_t m_Coroutines = 0;
};

}  // namespace Vexo
