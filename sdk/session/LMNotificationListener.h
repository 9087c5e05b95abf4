#pragma once
// Shows the glasses' notifications to the user while the session configuration enables them:
// wear-state changes and temperature warnings, as warning lines tagged with their level text.
// Main thread only.
#include <string>

#include "base/Delegate.h"
#include "base/GlassesEventType.h"
#include "vexo/Behaviour.h"

namespace LMKernal {

class LMNotificationListener : public Vexo::Behaviour {
 public:
  // Resource path of the listener template the session loads.
  static constexpr const char* ResourcePath = "LMNotificationListener";

  // Last notification shown ("" when none).
  const std::string& LastNotification() const { return m_LastNotification; }
  // Shows a notification (a warning line with its level text).
  void Notify(const std::string& text);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGlassesStateChanged(GlassesEventType type);
  void OnTemperature(int32_t level, float celsius);

  std::string m_LastNotification;
  Delegate<GlassesEventType> m_WearDelegate;
  Delegate<int32_t, float> m_TemperatureDelegate;
};

}  // namespace LMKernal
