/*
 * Looks at the current error tip after a frame, keeps the first message under a lock and confirms
 * the tip once its time is up.
 */
#include "ErrorWindow.h"

#include "session/LMGlassesInitErrorTip.h"
#include "vexo/Debug.h"
#include "vexo/Time.h"

namespace Player {

void ErrorWindow::CheckAfterFrame() {
  auto* tip = LMKernal::LMGlassesInitErrorTip::Current();
  if (!tip || tip->Message().empty()) return;
  const double now = Vexo::Time::unscaledTimeAsDouble();
  // Set once: with m_ConfirmAfter 5, a tip first seen at 12.0 is confirmed from 17.0 on.
  if (m_ShownAt < 0) {
    m_ShownAt = now;
    std::lock_guard lock(m_Mutex);
    m_Message = tip->Message();
  }
  if (!m_Confirmed && now - m_ShownAt >= m_ConfirmAfter) {
    m_Confirmed = true;
    Vexo::Debug::Log("[lmsdk-player] Nobody pressed the error window; confirming it.");
    tip->Confirm();
  }
}

std::optional<std::string> ErrorWindow::Message() const {
  std::lock_guard lock(m_Mutex);
  return m_Message;
}

}  // namespace Player
