/*
 * Feeds a shared pair of controller records from the active provider and answers hand-based
 * queries by mapping a hand to one of the two slots. Start initialises the device, adds the visual
 * manager, selects a provider and then the input source; after that OnPostUpdate runs the provider
 * and turns what changed into events. Settings live on the scene instance, while the records,
 * provider and domain hand are static, so hand queries still answer when no instance exists.
 * Pausing, resuming and disabling act on that same provider, and Destroy, reached from the
 * session's teardown hook or OnDestroy, ends it.
 */
#include "input/LMInput.h"

#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "input/ControllerAnchorsHelper.h"
#include "input/ControllerProviderFactory.h"
#include "input/ControllerVisualManager.h"
#include "input/HandTrackingHooks.h"
#include "input/InputTeardownHooks.h"
#include "input/LMControllerProvider.h"
#include "lm_api.h"
#include "vexo/GameObject.h"

namespace LMKernal {

// The factory is given this store when a provider is requested and the visual manager gets a
// pointer to it, so they share the same records. A returned reference outlives a provider switch,
// but the hand it stands for depends on the controller count and domain hand at the time of the
// lookup.
ControllerStates LMInput::m_States{};
Event<ControllerHandEnum> LMInput::OnDomainHandChanged;
Event<> LMInput::OnControllerConnected;
Event<> LMInput::OnControllerDisconnected;
Event<> LMInput::OnBeforeControllerRecenter;
Event<> LMInput::OnControllerRecentering;
Event<> LMInput::OnControllerRecentered;
Event<> LMInput::OnControllerStatesUpdated;

HandsManager& LMInput::Hands() { return HandTrackingHooks::Get().Manager(); }

// ---- properties ----

namespace {

// Callers spell out T because a fallback such as nullptr would not deduce the wanted pointer type.
// The getter runs only when an instance exists, so it may dereference its argument freely.
template <class T, class Get>
T ReadSetting(Get get, T fallback) {
  LMInput* input = LMInput::Instance();
  return input ? get(*input) : fallback;
}

}  // namespace

// Default repeats the field's initialiser in the header, so the two have to change together. A
// value set without an instance is dropped, not kept for a later one.
#define LMINPUT_BOOL_PROPERTY(Name, Field, Default)                        \
  bool LMInput::Name() {                                                   \
    return ReadSetting<bool>([](LMInput& i) { return i.Field; }, Default); \
  }                                                                        \
  void LMInput::Set##Name(bool value) {                                    \
    if (LMInput* input = Instance()) input->Field = value;                 \
  }

LMINPUT_BOOL_PROPERTY(ReticleVisualActive, m_ReticleVisualActive, true)
LMINPUT_BOOL_PROPERTY(LaserVisualActive, m_LaserVisualActive, true)
LMINPUT_BOOL_PROPERTY(ControllerVisualActive, m_ControllerVisualActive, true)
LMINPUT_BOOL_PROPERTY(HapticVibrationEnabled, m_HapticVibrationEnabled, true)
LMINPUT_BOOL_PROPERTY(RaycastersActive, m_RaycastersActive, true)
#undef LMINPUT_BOOL_PROPERTY

RaycastModeEnum LMInput::RaycastMode() {
  return ReadSetting<RaycastModeEnum>([](LMInput& i) { return i.m_RaycastMode; }, RaycastModeEnum::Laser);
}
void LMInput::SetRaycastMode(RaycastModeEnum value) {
  if (LMInput* input = Instance()) input->m_RaycastMode = value;
}
float LMInput::ClickInterval() {
  // Mirrors the field's initialiser, as the macro defaults do; the 0.02 of the drag threshold
  // below is paired in the same way.
  return ReadSetting<float>([](LMInput& i) { return i.m_ClickInterval; }, 0.3f);
}
void LMInput::SetClickInterval(float value) {
  if (LMInput* input = Instance()) input->m_ClickInterval = value;
}
float LMInput::DragThreshold() {
  return ReadSetting<float>([](LMInput& i) { return i.m_DragThreshold; }, 0.02f);
}
void LMInput::SetDragThreshold(float value) {
  if (LMInput* input = Instance()) input->m_DragThreshold = value;
}
InputSourceEnum LMInput::CurrentInputSourceType() {
  // Until a switch succeeds the field still holds the source asked for in the scene;
  // SetInputSource then overwrites it with the one in use.
  return ReadSetting<InputSourceEnum>([](LMInput& i) { return i.m_InputSourceType; }, InputSourceEnum::Controller);
}
ControllerAnchorsHelper* LMInput::AnchorsHelper() {
  return ReadSetting<ControllerAnchorsHelper*>([](LMInput& i) { return i.m_AnchorHelper.Get(); }, nullptr);
}
bool LMInput::EmulateVirtualDisplayInEditor() {
  return ReadSetting<bool>([](LMInput& i) { return i.m_EmulateVirtualDisplayInEditor; }, false);
}
ControllerVisualManager* LMInput::VisualManager() const { return m_VisualManager.Get(); }

// ---- camera centre ----

Vexo::Transform* LMInput::CameraCenter() {
  LMInput* input = Instance();
  return input ? input->GetCameraCenter() : nullptr;
}

Vexo::Transform* LMInput::GetCameraCenter() {
  // Without an override the session's anchor is looked up on each call and never stored in the
  // field.
  if (!m_OverrideCameraCenter) {
    m_HasCheckedCameraCenter = true;
    return ISessionContext::Current().CenterCameraAnchor();
  }
  if (!m_HasCheckedCameraCenter) CheckCameraCenter();
  return m_OverrideCameraCenter.Get();
}

// Replaces the override itself, so later calls of GetCameraCenter return the session's anchor
// without comparing parents again.
void LMInput::CheckCameraCenter() {
  // An override placed directly under the session object stands for the head: use the session's
  // own centre anchor instead.
  Vexo::Transform* overrideCenter = m_OverrideCameraCenter.Get();
  ISessionContext& session = ISessionContext::Current();
  Vexo::Transform* sessionTransform = session.SessionTransform();
  // The null test on the session transform matters: without it, an override that has no parent
  // could compare equal to a missing session transform.
  if (overrideCenter && sessionTransform && overrideCenter->parent() == sessionTransform) {
    m_OverrideCameraCenter = session.CenterCameraAnchor();
  }
  m_HasCheckedCameraCenter = true;
}

// ---- queries ----

int LMInput::ConvertHandToIndex(ControllerHandEnum hand) {
  // With two controllers the slots are fixed: Left gives 1 whatever the domain hand is. With one
  // controller and Left as the domain hand, Left gives 0 and Right gives 1, so the single
  // controller's record in slot 0 follows the domain hand. A count of 0 takes the second path too,
  // so the result is a valid slot even then.
  if (GetAvailableControllersCount() > 1) return hand == ControllerHandEnum::Right ? 0 : 1;
  return hand == m_DomainHand ? 0 : 1;
}

ControllerState& LMInput::GetControllerState() { return GetControllerState(m_DomainHand); }
ControllerState& LMInput::GetControllerState(ControllerHandEnum hand) {
  return m_States[static_cast<size_t>(ConvertHandToIndex(hand))];
}

int LMInput::GetAvailableControllersCount() {
  return m_ControllerProvider ? m_ControllerProvider->ControllerCount() : 0;
}

ControllerType LMInput::GetControllerType() { return GetControllerState().controllerType; }
ControllerConnectionState LMInput::GetControllerConnectionState() { return GetControllerState().connectionState; }

bool LMInput::CheckControllerAvailable(ControllerHandEnum hand) {
  // With the hand provider the controller count does not decide: each hand answers for itself
  // through its pointer pose.
  if (const HandTrackingHooks& hands = HandTrackingHooks::Get();
      hands.ProviderType.IsExactTypeOf(m_ControllerProvider)) {
    return hands.PointerPoseValid(hand);
  }
  const int count = GetAvailableControllersCount();
  // With one controller and Right as the domain hand, Right is available and Left is not.
  return count == 2 || (count == 1 && hand == m_DomainHand);
}

bool LMInput::GetControllerAvailableFeature(ControllerAvailableFeature feature) {
  if (GetAvailableControllersCount() == 0) return false;
  return GetControllerState(m_DomainHand).IsFeatureAvailable(feature);
}

// This and the queries below read the stored record without asking whether a controller is
// present; a caller that needs to know asks CheckControllerAvailable first.
bool LMInput::GetButton(ControllerButton button) { return GetControllerState().GetButton(button); }
bool LMInput::GetButton(ControllerHandEnum hand, ControllerButton button) {
  return GetControllerState(hand).GetButton(button);
}
bool LMInput::GetButtonDown(ControllerButton button) { return GetControllerState().GetButtonDown(button); }
bool LMInput::GetButtonDown(ControllerHandEnum hand, ControllerButton button) {
  return GetControllerState(hand).GetButtonDown(button);
}
bool LMInput::GetButtonUp(ControllerButton button) { return GetControllerState().GetButtonUp(button); }
bool LMInput::GetButtonUp(ControllerHandEnum hand, ControllerButton button) {
  return GetControllerState(hand).GetButtonUp(button);
}
bool LMInput::IsTouching() { return GetControllerState().isTouching; }
bool LMInput::IsTouching(ControllerHandEnum hand) { return GetControllerState(hand).isTouching; }
Vexo::Vector2 LMInput::GetTouch() { return GetControllerState().touchPos; }
Vexo::Vector2 LMInput::GetTouch(ControllerHandEnum hand) { return GetControllerState(hand).touchPos; }
Vexo::Vector2 LMInput::GetDeltaTouch() { return GetControllerState().deltaTouch; }
Vexo::Vector2 LMInput::GetDeltaTouch(ControllerHandEnum hand) { return GetControllerState(hand).deltaTouch; }
Vexo::Vector3 LMInput::GetPosition() { return GetControllerState().position; }
Vexo::Vector3 LMInput::GetPosition(ControllerHandEnum hand) { return GetControllerState(hand).position; }
Vexo::Quaternion LMInput::GetRotation() { return GetControllerState().rotation; }
Vexo::Quaternion LMInput::GetRotation(ControllerHandEnum hand) { return GetControllerState(hand).rotation; }
Vexo::Vector3 LMInput::GetGyro() { return GetControllerState().gyro; }
Vexo::Vector3 LMInput::GetGyro(ControllerHandEnum hand) { return GetControllerState(hand).gyro; }
Vexo::Vector3 LMInput::GetAccel() { return GetControllerState().accel; }
Vexo::Vector3 LMInput::GetAccel(ControllerHandEnum hand) { return GetControllerState(hand).accel; }
Vexo::Vector3 LMInput::GetMag() { return GetControllerState().mag; }
Vexo::Vector3 LMInput::GetMag(ControllerHandEnum hand) { return GetControllerState(hand).mag; }
int LMInput::GetControllerBattery() { return GetControllerState().batteryLevel; }
int LMInput::GetControllerBattery(ControllerHandEnum hand) { return GetControllerState(hand).batteryLevel; }

std::string LMInput::GetVersion(int index) {
  // A dynamic_cast of a null pointer yields null, so having no provider also ends in the default
  // string.
  if (auto* provider = dynamic_cast<LMControllerProvider*>(m_ControllerProvider)) return provider->GetVersion(index);
  return "0.0.0";
}

// ---- commands ----

void LMInput::TriggerHapticVibration(float durationSeconds, float frequency, float amplitude) {
  TriggerHapticVibration(m_DomainHand, durationSeconds, frequency, amplitude);
}

void LMInput::TriggerHapticVibration(ControllerHandEnum hand, float durationSeconds, float frequency, float amplitude) {
  // The haptics setting reads as true without an instance, so a missing scene component alone does
  // not block vibration.
  if (!HapticVibrationEnabled() || !m_ControllerProvider || GetAvailableControllersCount() == 0) return;
  // The provider is addressed by slot, not by hand, and the slot must come from the same mapping
  // the records use.
  m_ControllerProvider->TriggerHapticVibration(ConvertHandToIndex(hand), durationSeconds, frequency, amplitude);
}

void LMInput::RecenterController() {
  if (!m_ControllerProvider || GetAvailableControllersCount() == 0) return;
  // Clears the silence a resume may have left behind, so a requested recentre raises the before
  // and after events as well.
  m_IgnoreRecenterCallback = false;
  m_ControllerProvider->Recenter();
}

void LMInput::SetDomainHandMode(ControllerHandEnum handEnum) {
  if (handEnum == m_DomainHand) return;
  // Stored before the event is raised, so a listener that queries without a hand already gets the
  // new one.
  m_DomainHand = handEnum;
  OnDomainHandChanged.Invoke(handEnum);
}

InputSourceEnum LMInput::AdaptInputSource(InputSourceEnum inputSourceType) {
  // Only a request for hands can be changed; other sources pass through without asking the device.
  // A missing device subsystem counts as no hand tracking.
  if (inputSourceType != InputSourceEnum::Hands) return inputSourceType;
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  const bool handTracking = device && device->IsFeatureSupported(LM_FEATURE_HAND_TRACKING);
  return handTracking ? inputSourceType : InputSourceEnum::Controller;
}

bool LMInput::SetInputSource(InputSourceEnum inputSourceType) {
  LMDebugger::Info(std::string("[LMInput] Set Input Source: ") + LMKernal::ToString(inputSourceType));
  LMInput* input = Instance();
  if (!input) return false;
  // Stays true for a source that is neither controller nor hands, which is then recorded without
  // touching hand tracking.
  bool succeeded = true;
  if (inputSourceType == InputSourceEnum::Controller) {
    succeeded = HandTrackingHooks::Get().Stop();
  } else if (inputSourceType == InputSourceEnum::Hands) {
    succeeded = HandTrackingHooks::Get().Start();
  }
  // A failed start or stop leaves the previous source in place, and the log line below reports
  // that one.
  if (succeeded) input->m_InputSourceType = inputSourceType;
  LMDebugger::Info(std::string("[LMInput] Input Source Set. Current Input Source = ") +
                   LMKernal::ToString(input->m_InputSourceType));
  return succeeded;
}

void LMInput::SetInputSourceSafely(InputSourceEnum inputSourceType) {
  const InputSourceEnum adapted = AdaptInputSource(inputSourceType);
  if (adapted != inputSourceType) {
    LMDebugger::Warning("[LMInput] AutoAdaptInputSource : {0} => {1}", LMKernal::ToString(inputSourceType),
                        LMKernal::ToString(adapted));
  }
  // The fallback's own result is not passed on; a caller that needs the outcome reads
  // CurrentInputSourceType afterwards.
  if (!SetInputSource(adapted)) {
    LMDebugger::Info("[LMInput] Set Input Source To {0} Failed. Now Set Input Source To Fallback: {1}",
                     LMKernal::ToString(adapted), LMKernal::ToString(InputSourceEnum::Controller));
    SetInputSource(InputSourceEnum::Controller);
  }
}

// The hand is resolved to a slot now and the action stays with that slot's record. Removing it
// must resolve to the same slot, so the controller count and domain hand matter for the add and
// remove pairs below as well.
void LMInput::AddDownListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action) {
  GetControllerState(hand).AddButtonListener(ButtonEventType::Down, button, std::move(action));
}
void LMInput::RemoveDownListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action) {
  GetControllerState(hand).RemoveButtonListener(ButtonEventType::Down, button, action);
}
void LMInput::AddPressingListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action) {
  GetControllerState(hand).AddButtonListener(ButtonEventType::Pressing, button, std::move(action));
}
void LMInput::RemovePressingListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action) {
  GetControllerState(hand).RemoveButtonListener(ButtonEventType::Pressing, button, action);
}
void LMInput::AddUpListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action) {
  GetControllerState(hand).AddButtonListener(ButtonEventType::Up, button, std::move(action));
}
void LMInput::RemoveUpListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action) {
  GetControllerState(hand).RemoveButtonListener(ButtonEventType::Up, button, action);
}
void LMInput::AddClickListener(ControllerHandEnum hand, ControllerButton button, ButtonAction action) {
  GetControllerState(hand).AddButtonListener(ButtonEventType::Click, button, std::move(action));
}
void LMInput::RemoveClickListener(ControllerHandEnum hand, ControllerButton button, const ButtonAction& action) {
  GetControllerState(hand).RemoveButtonListener(ButtonEventType::Click, button, action);
}

void LMInput::SwitchControllerProvider(ControllerProviderType providerType) {
  // Asking for the class already active changes nothing, so the running provider is not paused and
  // resumed needlessly.
  if (m_ControllerProvider && providerType.IsExactTypeOf(m_ControllerProvider)) return;
  // Obtained before the old provider is paused: when the factory returns null, the current one
  // simply goes on working.
  ControllerProviderBase* next = ControllerProviderFactory::GetOrCreateControllerProvider(providerType, m_States);
  if (!next) return;
  if (m_ControllerProvider) m_ControllerProvider->OnPause();
  m_ControllerProvider = next;
  m_ControllerProvider->OnResume();
}

void LMInput::Destroy() {
  // Remembers a release that comes between Awake and Start, since Start would otherwise initialise
  // the device and select a provider after it.
  if (LMInput* input = Instance(); input != nullptr && !input->m_Started) input->m_ReleasedBeforeStart = true;
  if (!m_ControllerProvider) return;
  m_ControllerProvider->OnDestroy();
  // Makes a second call harmless, as both the session's hook and OnDestroy can lead here.
  m_ControllerProvider = nullptr;
}

// ---- component lifecycle ----

void LMInput::Awake() {
  SingletonBehaviour<LMInput>::Awake();
  // An instance marked dirty installs no hooks, and the same test in Start, OnEnable, OnDisable
  // and OnDestroy keeps it from subscribing or ending the shared provider.
  if (isDirty) return;
  // The session tears the facade down with it (and removes its scene object on a fatal error).
  InputTeardownHooks::Set(InputTeardownHooks{[] { LMInput::Destroy(); },
                                             []() -> Vexo::GameObject* {
                                               // Looked up when the hook runs instead of capturing
                                               // this, so the hook holds no pointer to a component
                                               // that may be gone.
                                               LMInput* input = LMInput::Instance();
                                               return input ? input->gameObject() : nullptr;
                                             }});
}

void LMInput::Start() {
  if (isDirty) return;
  // Set even when the release came first, so Destroy can tell a facade that has run Start from one
  // still waiting.
  m_Started = true;
  if (m_ReleasedBeforeStart) return;
  LMDebugger::Info("[LMInput] Init");
  LMDevice::Instance().Init();
  // The visual manager has to exist before the anchors are settled below, because its own anchors
  // are the substitute when the scene supplies none.
  if (!m_VisualManager) {
    ControllerVisualManager* visuals = gameObject()->AddComponent<ControllerVisualManager>();
    visuals->SetStates(&m_States);
    m_VisualManager = visuals;
  }
  // Without anchors from the scene, the rig's own anchors (made by the visual manager) are the
  // ones the pointer and trackers read.
  if (!m_AnchorHelper && m_VisualManager) m_AnchorHelper = m_VisualManager->AnchorsHelper();
  SwitchControllerProvider(ControllerProviderFactory::controllerProviderType());
  // Passes the scene's request through the device check; for example, Hands on a device without
  // hand tracking ends up as Controller.
  SetInputSourceSafely(m_InputSourceType);
}

void LMInput::OnEnable() {
  if (isDirty) return;
  LMKernalUpdater::Instance();
  // The flag keeps one subscription per instance; a second one would run the per-frame step twice
  // and raise its events twice.
  if (!m_Subscribed) {
    LMKernalUpdater::OnPostUpdate.Add(Delegate<>(this, &LMInput::OnPostUpdate));
    m_Subscribed = true;
  }
  // There may be no provider yet when this runs before Start; SwitchControllerProvider resumes the
  // one it selects itself.
  if (m_ControllerProvider) m_ControllerProvider->OnResume();
}

void LMInput::OnDisable() {
  if (isDirty) return;
  if (m_Subscribed) {
    // Removal relies on a delegate built from the same object and method matching the one that was
    // added.
    LMKernalUpdater::OnPostUpdate.Remove(Delegate<>(this, &LMInput::OnPostUpdate));
    m_Subscribed = false;
  }
  if (m_ControllerProvider) m_ControllerProvider->OnPause();
}

void LMInput::OnDestroy() {
  if (isDirty) return;
  SingletonBehaviour<LMInput>::OnDestroy();
  Destroy();
}

void LMInput::OnApplicationPause(bool paused) {
  // A provider that has not finished initialising is left alone, so neither the pause nor the
  // recentre after a resume reaches it.
  if (!m_ControllerProvider || !m_ControllerProvider->Inited()) return;
  if (paused) {
    m_ControllerProvider->OnPause();
    return;
  }
  m_ControllerProvider->OnResume();
  // After a resume the controller is recentred silently: only OnControllerRecentering fires.
  m_IgnoreRecenterCallback = true;
  m_ControllerProvider->Recenter();
}

void LMInput::OnPostUpdate() {
  ControllerProviderBase* provider = m_ControllerProvider;
  if (!provider) return;
  // Read before Update, so the frame in which the provider becomes initialised still takes the
  // path at the end that sets the domain hand. Events begin on the following frame.
  const bool wasInited = provider->Inited();
  provider->Update();

  if (wasInited) {
    OnControllerStatesUpdated.Invoke();

    const int count = GetAvailableControllersCount();
    // Compares totals, so going from 0 to 2 raises a single connected event. The stored count
    // starts at 0, so controllers found on the first initialised frame are announced too.
    if (count > m_LastControllerCount) {
      OnControllerConnected.Invoke();
    } else if (count < m_LastControllerCount) {
      OnControllerDisconnected.Invoke();
    }
    m_LastControllerCount = count;

    // Only the domain hand's record is examined; a recentre flagged in the other slot raises no
    // event.
    if (GetControllerState(m_DomainHand).recentered) {
      if (!m_IgnoreRecenterCallback) OnBeforeControllerRecenter.Invoke();
      OnControllerRecentering.Invoke();
      if (!m_IgnoreRecenterCallback) OnControllerRecentered.Invoke();
      // The silence covers one recentre; the next one raises all three events unless another
      // resume sets the flag again.
      m_IgnoreRecenterCallback = false;
    }

    // Button listeners run last, after the state, connection and recentre events. With a count of
    // 1 only slot 0 is checked, and the second limit keeps the index inside the two records if a
    // provider reports more.
    for (int i = 0; i < count && i < MAX_CONTROLLER_STATE_COUNT; ++i)
      m_States[static_cast<size_t>(i)].CheckButtonEvents();
    return;
  }

  if (auto* glasses = dynamic_cast<LMControllerProvider*>(provider)) {
    // Repeated on each frame until the provider is initialised. The field is written directly, so
    // OnDomainHandChanged is not raised for this default.
    m_DomainHand = glasses->GetHandednessType();
    LMDebugger::Info(std::string("[LMInput] Set default domain hand:") + LMKernal::ToString(m_DomainHand));
  }
}

}  // namespace LMKernal
