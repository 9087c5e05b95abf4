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
  // Runs after the session and the renderer, before the game's components.
  static constexpr int kExecutionOrder = NativeConstants::LMINPUT_ORDER;
  // Controller slots.
  static constexpr int MAX_CONTROLLER_STATE_COUNT = 2;

  // Scene settings.

  // On a desktop run, drive the controller from the emulated phone screen.
  bool m_EmulateVirtualDisplayInEditor = false;
  // Reference transform for rays and trackers instead of the session's centre camera anchor.
  Vexo::Ref<Vexo::Transform> m_OverrideCameraCenter;
  // The scene's controller anchors; made by the facade when none is set.
  Vexo::Ref<ControllerAnchorsHelper> m_AnchorHelper;
  // How the pointer casts: the laser from the controller, or gaze from the head.
  RaycastModeEnum m_RaycastMode = RaycastModeEnum::Laser;
  // Source requested at start.
  InputSourceEnum m_InputSourceType = InputSourceEnum::Controller;
  // Longest press, in seconds, that still counts as a click.
  float m_ClickInterval = 0.3f;
  // Pointer movement, in metres, that starts a drag.
  float m_DragThreshold = 0.02f;
  // Whether the reticle is shown.
  bool m_ReticleVisualActive = true;
  // Whether the laser is drawn.
  bool m_LaserVisualActive = true;
  // Whether the controller models are shown.
  bool m_ControllerVisualActive = true;
  // Whether haptic vibration requests reach the controller.
  bool m_HapticVibrationEnabled = true;
  // Whether the pointer raycasters run.
  bool m_RaycastersActive = true;

  // Properties of the scene instance. Without an instance the getters answer the defaults above
  // and the setters do nothing.

  // Whether the reticle is shown.
  static bool ReticleVisualActive();
  // Shows or hides the reticle.
  static void SetReticleVisualActive(bool value);
  // Whether the laser is drawn.
  static bool LaserVisualActive();
  // Shows or hides the laser.
  static void SetLaserVisualActive(bool value);
  // Whether the controller models are shown.
  static bool ControllerVisualActive();
  // Shows or hides the controller models.
  static void SetControllerVisualActive(bool value);
  // Whether haptic vibration requests reach the controller.
  static bool HapticVibrationEnabled();
  // Lets haptic vibration requests through or not.
  static void SetHapticVibrationEnabled(bool value);
  // Whether the pointer raycasters run.
  static bool RaycastersActive();
  // Turns the pointer raycasters on or off.
  static void SetRaycastersActive(bool value);
  // Laser or gaze.
  static RaycastModeEnum RaycastMode();
  // Sets the raycast mode.
  static void SetRaycastMode(RaycastModeEnum value);
  // Longest press, in seconds, that counts as a click.
  static float ClickInterval();
  // Sets the click interval.
  static void SetClickInterval(float value);
  // Pointer movement, in metres, that starts a drag.
  static float DragThreshold();
  // Sets the drag threshold.
  static void SetDragThreshold(float value);
  // The input source in use (controller or hands).
  static InputSourceEnum CurrentInputSourceType();
  // The scene's anchors, or the rig's own once the facade has initialised.
  static ControllerAnchorsHelper* AnchorsHelper();
  // Whether a desktop run drives the controller from the emulated phone screen.
  static bool EmulateVirtualDisplayInEditor();
  // The hand whose controller answers queries without a hand.
  static ControllerHandEnum DomainHand() { return m_DomainHand; }
  // The reference transform of rays and trackers; null without an instance.
  static Vexo::Transform* CameraCenter();

  // Queries.

  // The record of the domain hand's controller.
  static ControllerState& GetControllerState();
  // The record of a hand's controller.
  static ControllerState& GetControllerState(ControllerHandEnum hand);
  // Controllers the active provider reports (0 without one).
  static int GetAvailableControllersCount();
  // The domain hand's controller type.
  static ControllerType GetControllerType();
  // The domain hand's connection state.
  static ControllerConnectionState GetControllerConnectionState();
  // Whether a hand has a controller: with two controllers both do, with one only the domain hand; with the hand
  // provider, whether that hand's pointer pose is valid.
  static bool CheckControllerAvailable(ControllerHandEnum hand);
  // Whether the domain hand's controller reports `feature` (false with no controller).
  static bool GetControllerAvailableFeature(ControllerAvailableFeature feature);
  // Whether the domain hand holds the button (any of a mask).
  static bool GetButton(ControllerButton button);
  // Whether the hand holds the button (any of a mask).
  static bool GetButton(ControllerHandEnum hand, ControllerButton button);
  // Whether the domain hand pressed the button this frame.
  static bool GetButtonDown(ControllerButton button);
  // Whether the hand pressed the button this frame.
  static bool GetButtonDown(ControllerHandEnum hand, ControllerButton button);
  // Whether the domain hand released the button this frame.
  static bool GetButtonUp(ControllerButton button);
  // Whether the hand released the button this frame.
  static bool GetButtonUp(ControllerHandEnum hand, ControllerButton button);
  // Whether a finger is on the domain hand's touch surface.
  static bool IsTouching();
  // Whether a finger is on the hand's touch surface.
  static bool IsTouching(ControllerHandEnum hand);
  // The domain hand's touch position, each axis in [-1, 1].
  static Vexo::Vector2 GetTouch();
  // The hand's touch position, each axis in [-1, 1].
  static Vexo::Vector2 GetTouch(ControllerHandEnum hand);
  // Change of the domain hand's touch position since the last frame.
  static Vexo::Vector2 GetDeltaTouch();
  // Change of the hand's touch position since the last frame.
  static Vexo::Vector2 GetDeltaTouch(ControllerHandEnum hand);
  // The domain hand's controller position in the tracking space.
  static Vexo::Vector3 GetPosition();
  // The hand's controller position in the tracking space.
  static Vexo::Vector3 GetPosition(ControllerHandEnum hand);
  // The domain hand's controller rotation.
  static Vexo::Quaternion GetRotation();
  // The hand's controller rotation.
  static Vexo::Quaternion GetRotation(ControllerHandEnum hand);
  // The domain hand's angular velocity.
  static Vexo::Vector3 GetGyro();
  // The hand's angular velocity.
  static Vexo::Vector3 GetGyro(ControllerHandEnum hand);
  // The domain hand's acceleration.
  static Vexo::Vector3 GetAccel();
  // The hand's acceleration.
  static Vexo::Vector3 GetAccel(ControllerHandEnum hand);
  // The domain hand's magnetic field.
  static Vexo::Vector3 GetMag();
  // The hand's magnetic field.
  static Vexo::Vector3 GetMag(ControllerHandEnum hand);
  // The domain hand's battery level, in percent.
  static int GetControllerBattery();
  // The hand's battery level, in percent.
  static int GetControllerBattery(ControllerHandEnum hand);
  // "0.0.0" unless the glasses-controller provider is active.
  static std::string GetVersion(int index);

  // Commands.

  // Vibrates the domain hand's controller for `durationSeconds` at `frequency` Hz and `amplitude` (0 to 1), when
  // haptics are enabled.
  static void TriggerHapticVibration(float durationSeconds = 0.1f, float frequency = 200.0f, float amplitude = 0.8f);
  // Vibrates the hand's controller, as above.
  static void TriggerHapticVibration(ControllerHandEnum hand, float durationSeconds = 0.1f, float frequency = 200.0f,
                                     float amplitude = 0.8f);
  // Reported later through the records' `recentered` flag and the recentre events.
  static void RecenterController();
  // Sets the domain hand; raises OnDomainHandChanged when it changes.
  static void SetDomainHandMode(ControllerHandEnum handEnum);
  // Switches to the controller or to hands (starting or stopping hand tracking); false when that failed or there is no
  // facade.
  static bool SetInputSource(InputSourceEnum inputSourceType);
  // Switches to the source the glasses support (hands need hand tracking), falling back to the controller when that
  // fails.
  static void SetInputSourceSafely(InputSourceEnum inputSourceType);
  // The source the glasses support: hands only with hand tracking, else the controller.
  static InputSourceEnum AdaptInputSource(InputSourceEnum inputSourceType);
  // Adds an action run when the hand presses the button.
  static void AddDownListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  // Removes a press action.
  static void RemoveDownListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  // Adds an action run every frame the hand holds the button.
  static void AddPressingListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  // Removes a hold action.
  static void RemovePressingListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  // Adds an action run when the hand releases the button.
  static void AddUpListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  // Removes a release action.
  static void RemoveUpListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  // Adds an action run when the hand clicks the button (released within the click interval).
  static void AddClickListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action);
  // Removes a click action.
  static void RemoveClickListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action);
  // Makes the provider of the class the active one (pausing the old one, resuming the new one).
  static void SwitchControllerProvider(ControllerProviderType providerType);
  // Ends the provider (its OnDestroy) and forgets it; called when the session is destroyed.
  static void Destroy();

  // Slot of a hand: with more than one controller Right is 0 and Left 1; otherwise the domain
  // hand is 0 and the other hand 1.
  static int ConvertHandToIndex(ControllerHandEnum hand);
  // The active provider, or null.
  static ControllerProviderBase* ControllerProvider() { return m_ControllerProvider; }
  // The two controller records.
  static ControllerStates& States() { return m_States; }
  // The hands layer's manager.
  static HandsManager& Hands();

  // Class-wide events.

  // Raised with the new domain hand when it changes.
  static Event<ControllerHandEnum> OnDomainHandChanged;
  // Raised when the provider reports more controllers than in the previous frame.
  static Event<> OnControllerConnected;
  // Raised when it reports fewer.
  static Event<> OnControllerDisconnected;
  // Raised before the domain hand's controller recentres.
  static Event<> OnBeforeControllerRecenter;
  // Raised while it recentres.
  static Event<> OnControllerRecentering;
  // Raised after it recentred.
  static Event<> OnControllerRecentered;
  // Raised after every update of the records.
  static Event<> OnControllerStatesUpdated;

  // The per-frame step, subscribed to the kernel's post-update while the component is enabled.
  void OnPostUpdate();

  // The component that moves the anchors and shows the models, or null before initialisation.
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
