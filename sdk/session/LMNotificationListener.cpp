/*
 * Turns glasses events into warning lines for the user. While enabled, the component listens to
 * wear and temperature events; each handler checks the session configuration and passes its text
 * to Notify, which keeps and logs it.
 */
#include "session/LMNotificationListener.h"

#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"
#include "core/NativeConstants.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "session/LMSessionManager.h"

namespace LMKernal {

namespace {
// Read at each event, so a changed configuration counts from the next one; with no configuration
// notifications are off.
bool NotificationsEnabled() {
  std::shared_ptr<LMSessionConfig> config = LMSessionManager::Instance().CurrentSessionConfig();
  return config && config->EnableNotification;
}
}  // namespace

// The delegates are kept as members because OnDisable must remove the same ones that were added
// here.
void LMNotificationListener::OnEnable() {
  m_WearDelegate = Delegate<GlassesEventType>(this, &LMNotificationListener::OnGlassesStateChanged);
  m_TemperatureDelegate = Delegate<int32_t, float>(this, &LMNotificationListener::OnTemperature);
  LMDevice::OnGlassesStateChanged.Add(m_WearDelegate);
  if (LMDeviceSubsystem* s = LMDevice::Subsystem()) s->OnTemperatureChanged.Add(m_TemperatureDelegate);
}

void LMNotificationListener::OnDisable() {
  LMDevice::OnGlassesStateChanged.Remove(m_WearDelegate);
  if (LMDeviceSubsystem* s = LMDevice::Subsystem()) s->OnTemperatureChanged.Remove(m_TemperatureDelegate);
}

void LMNotificationListener::Notify(const std::string& text) {
  m_LastNotification = text;
  LMDebugger::Warning("[LMNotificationListener] {0}: {1}", NativeConstants::NotificationLevelWarning, text);
}

void LMNotificationListener::OnGlassesStateChanged(GlassesEventType type) {
  if (!NotificationsEnabled()) return;
  Notify(type == GlassesEventType::PutOn ? "Glasses put on" : "Glasses put off");
}

// Level 0 is silent. Level 1 at 43.28 gives "Glasses temperature is high: 43.3 C".
void LMNotificationListener::OnTemperature(int32_t level, float celsius) {
  if (!NotificationsEnabled() || level == 0) return;
  Notify(StringUtility::Format("Glasses temperature is high: {0:.1f} C", celsius));
}

}  // namespace LMKernal
