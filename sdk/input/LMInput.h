#pragma once
// The one place through which application code and the SDK's pointer, laser and trackers read
// controller input. A scene singleton component, but nearly all of its state is class-wide: the
// two controller records, the active provider, the domain hand and the hands manager. Queries
// without a hand answer for the domain hand. Once per frame, in the kernel's post-update, the
// facade updates the provider, announces the new states, detects connection changes and
// recentring, and raises button events. Main thread only; events and listeners run
// synchronously inside the per-frame step.
#include <string>

#include "base/Event.h"
#include "core/NativeConstants.h"
#include "core/SingletonBehaviour.h"
#include "input/ButtonAction.h"
#include "input/ControllerAvailableFeature.h"
#include "input/ControllerHandEnum.h"
#include "input/ControllerProviderBase.h"
#include "input/ControllerState.h"
#include "input/InputSourceEnum.h"
#include "input/RaycastModeEnum.h"
#include "vexo/Quaternion.h"
#include "vexo/Ref.h"
#include "vexo/Transform.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace LMKernal {

class ControllerAnchorsHelper;
class ControllerVisualManager;
class HandsManager;

class LMInput : public SingletonBehaviour<LMInput> {
 public:
  static constexpr int kExecutionOrder = NativeConstants::LMINPUT_ORDER;
  static constexpr int MAX_CONTROLLER_STATE_COUNT = 2;

  // Scene settings.
  // On a desktop run, drive the controller from the emulated phone screen.
  bool m_EmulateVirtualDisplayInEditor = false;
  // Reference transform for rays and trackers instead of the session's centre camera anchor.
  Vexo::Ref<Vexo::Transform> m_OverrideCameraCenter;
  Vexo::Ref<ControllerAnchorsHelper> m_AnchorHelper;
  RaycastModeEnum m_RaycastMode = RaycastModeEnum::Laser;
  // Source requested at start.
  InputSourceEnum m_InputSourceType = InputSourceEnum::Controller;
  // Longest press, in seconds, that still counts as a click.
  float m_ClickInterval = 0.3f;
  // Pointer movement, in metres, that starts a drag.
  float m_DragThreshold = 0.02f;
  bool m_ReticleVisualActive = true;
  bool m_LaserVisualActive = true;
  bool m_ControllerVisualActive = true;
  bool m_HapticVibrationEnabled = true;
  bool m_RaycastersActive = true;

  // Properties of the scene instance. Without an instance the getters answer the defaults above
  // and the setters do nothing.
  static bool ReticleVisualActive();
  static void SetReticleVisualActive(bool value);
  static bool LaserVisualActive();
  static void SetLaserVisualActive(bool value);
  static bool ControllerVisualActive();
  static void SetControllerVisualActive(bool value);
  static bool HapticVibrationEnabled();
  static void SetHapticVibrationEnabled(bool value);
  static bool RaycastersActive();
  static void SetRaycastersActive(bool value);
  static RaycastModeEnum RaycastMode();
  static void SetRaycastMode(RaycastModeEnum value);
  static float ClickInterval();
  static void SetClickInterval(float value);
  static float DragThreshold();
  static void SetDragThreshold(float value);
  static InputSourceEnum CurrentInputSourceType();
  // The scene's anchors, or the rig's own once the facade has initialised.
  static ControllerAnchorsHelper* AnchorsHelper();
  static bool EmulateVirtualDisplayInEditor();
  static ControllerHandEnum DomainHand() { return m_DomainHand; }
  // The reference transform of rays and trackers; null without an instance.
  static Vexo::Transform* CameraCenter();

  // Queries.
  static ControllerState& GetControllerState();
  static ControllerState& GetControllerState(ControllerHandEnum hand);
  static int GetAvailableControllersCount();
  static ControllerType GetControllerType();
  static ControllerConnectionState GetControllerConnectionState();
  static bool CheckControllerAvailable(ControllerHandEnum hand);
  static bool GetControllerAvailableFeature(ControllerAvailableFeature feature);
  static bool GetButton(ControllerButton button);
  static bool GetButton(ControllerHandEnum hand, ControllerButton button);
  static bool GetButtonDown(ControllerButton button);
  static bool GetButtonDown(ControllerHandEnum hand, ControllerButton button);
  static bool GetButtonUp(ControllerButton button);
  static bool GetButtonUp(ControllerHandEnum hand, ControllerButton button);
  static bool IsTouching();
  static bool IsTouching(ControllerHandEnum hand);
  static Vexo::Vector2 GetTouch();
  static Vexo::Vector2 GetTouch(ControllerHandEnum hand);
  static Vexo::Vector2 GetDeltaTouch();
  static Vexo::Vector2 GetDeltaTouch(ControllerHandEnum hand);
  static Vexo::Vector3 GetPosition();
  static Vexo::Vector3 GetPosition(ControllerHandEnum hand);
  static Vexo::Quaternion GetRotation();
  static Vexo::Quaternion GetRotation(ControllerHandEnum hand);
  static Vexo::Vector3 GetGyro();
  static Vexo::Vector3 GetGyro(ControllerHandEnum hand);
  static Vexo::Vector3 GetAccel();
  static Vexo::Vector3 GetAccel(ControllerHandEnum hand);
  static Vexo::Vector3 GetMag();
  static Vexo::Vector3 GetMag(ControllerHandEnum hand);
  static int GetControllerBattery();
  static int GetControllerBattery(ControllerHandEnum hand);
  // "0.0.0" unless the glasses-controller provider is active.
  static std::string GetVersion(int index);

  // Commands.
  static void TriggerHapticVibration(float durationSeconds = 0.1f, float frequency = 200.0f, float amplitude = 0.8f);
  static void TriggerHapticVibration(ControllerHandEnum hand, float durationSeconds = 0.1f, float frequency = 200.0f,
                                     float amplitude = 0.8f);
  // Reported later through the records' `recentered` flag and the recentre events.
  static void RecenterController();
  static void SetDomainHandMode(ControllerHandEnum handEnum);
  static bool SetInputSource(InputSourceEnum inputSourceType);
  static void SetInputSourceSafely(InputSourceEnum inputSourceType);
  static InputSourceEnum AdaptInputSource(InputSourceEnum inputSourceType);
  static void AddDownListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  static void RemoveDownListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  static void AddPressingListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  static void RemovePressingListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  static void AddUpListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  static void RemoveUpListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  static void AddClickListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  static void RemoveClickListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  static void SwitchControllerProvider(ControllerProviderType providerType);
  // Ends the provider (its OnDestroy) and forgets it; called when the session is destroyed.
  static void Destroy();

  // Slot of a hand: with more than one controller Right is 0 and Left 1; otherwise the domain
  // hand is 0 and the other hand 1.
  static int ConvertHandToIndex(ControllerHandEnum hand);
  static ControllerProviderBase* ControllerProvider() { return m_ControllerProvider; }
  static ControllerStates& States() { return m_States; }
  static HandsManager& Hands();

  // Class-wide events.
  static Event<ControllerHandEnum> OnDomainHandChanged;
  static Event<> OnControllerConnected;
  static Event<> OnControllerDisconnected;
  static Event<> OnBeforeControllerRecenter;
  static Event<> OnControllerRecentering;
  static Event<> OnControllerRecentered;
  static Event<> OnControllerStatesUpdated;

  // The per-frame step, subscribed to the kernel's post-update while the component is enabled.
  void OnPostUpdate();

  ControllerVisualManager* VisualManager() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  Vexo::Transform* GetCameraCenter();
  void CheckCameraCenter();

  Vexo::Ref<ControllerVisualManager> m_VisualManager;
  int m_LastControllerCount = 0;
  bool m_HasCheckedCameraCenter = false;
  bool m_Subscribed = false;
  bool m_Started = false;
  // The session let input go before this facade started: it never starts (it would create its
  // controller, and bring the glasses back, after the release).
  bool m_ReleasedBeforeStart = false;

  static inline bool m_IgnoreRecenterCallback = false;
  static inline ControllerHandEnum m_DomainHand = ControllerHandEnum::Right;
  static inline ControllerProviderBase* m_ControllerProvider = nullptr;
  static ControllerStates m_States;
};

}  // namespace LMKernal
