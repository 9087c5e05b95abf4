/*
 * Reduces the SDK's device events to one exit reason. An arriving disconnect is stored as
 * undecided, and its decision later marks that entry. A decision to kill, a quit, a force kill and
 * the app's own BeginBy all end in BeginLocked, where the first caller fixes the name and fires
 * the hook. Reason returns that name, or searches the stored disconnects when the name was left
 * blank.
 */
#include "AppEnding.h"

#include "device/LMDevice.h"

namespace Player {

using LMKernal::GlassesDisconnectReason;
using LMKernal::LMDevice;

void AppEnding::Attach() {
  if (m_Attached) return;
  m_Attached = true;
  LMDevice::OnGlassesDisconnectReceived.Add({this, &AppEnding::OnDisconnectReceived});
  LMDevice::OnGlassesDisconnectDecided.Add({this, &AppEnding::OnDisconnectDecided});
  LMDevice::OnQuitApp.Add({this, &AppEnding::OnQuitApp});
  LMDevice::OnForceKill.Add({this, &AppEnding::OnForceKill});
}

void AppEnding::Detach() {
  if (!m_Attached) return;
  m_Attached = false;
  LMDevice::OnGlassesDisconnectReceived.Remove({this, &AppEnding::OnDisconnectReceived});
  LMDevice::OnGlassesDisconnectDecided.Remove({this, &AppEnding::OnDisconnectDecided});
  LMDevice::OnQuitApp.Remove({this, &AppEnding::OnQuitApp});
  LMDevice::OnForceKill.Remove({this, &AppEnding::OnForceKill});
}

std::string AppEnding::Reason() const {
  std::lock_guard lock(m_Mutex);
  if (!m_Reason.empty()) return m_Reason;
  // The list is in arrival order, so the answer can change while decisions are pending: if A
  // arrives before B but B is decided first, this gives B until A is also decided for a kill. Call
  // WaitForDecisions first for a final answer.
  for (const Disconnect& d : m_Disconnects)
    if (d.kills) return ExitReasonOf(d.reason);
  return "force_kill";
}

std::string AppEnding::ExitReasonOf(GlassesDisconnectReason reason) {
  switch (reason) {
    case GlassesDisconnectReason::GLASSES_DEVICE_DISCONNECT:
      return "glasses_disconnect";
    case GlassesDisconnectReason::NOTIFY_TO_QUIT_APP:
      return "glasses_quit_request";
    case GlassesDisconnectReason::NOTIFY_GOTO_SLEEP:
      return "glasses_sleep";
  }
  // Reached only by a value that none of the cases names.
  return "force_kill";
}

// The SDK raises a disconnect's decision only after its arrival (it queues the handling after the
// arrival's event), so each decision finds its arrival and the count never goes below zero.
void AppEnding::OnDisconnectReceived(GlassesDisconnectReason reason) {
  std::lock_guard lock(m_Mutex);
  m_Disconnects.push_back({reason});
  ++m_Undecided;
}

void AppEnding::OnDisconnectDecided(GlassesDisconnectReason reason, bool forceKill) {
  std::lock_guard lock(m_Mutex);
  for (Disconnect& d : m_Disconnects) {
    // Decisions carry no identity beyond the reason, so two arrivals with the same reason are
    // matched oldest first.
    if (d.decided || d.reason != reason) continue;
    d.decided = true;
    d.kills = forceKill;
    break;
  }
  // Named before the count drops, so no reader sees neither.
  if (forceKill) BeginLocked("");
  --m_Undecided;
  m_Decided.notify_all();
}

bool AppEnding::WaitForDecisions(std::chrono::milliseconds bound) const {
  std::unique_lock lock(m_Mutex);
  // The wait releases the mutex, which lets the handlers record decisions meanwhile. With nothing
  // undecided it returns true at once.
  return m_Decided.wait_for(lock, bound, [this] { return m_Undecided.load() == 0; });
}

void AppEnding::OnQuitApp() {
  std::lock_guard lock(m_Mutex);
  BeginLocked("quit_app");
}

void AppEnding::BeginBy(const std::string& reason) {
  std::lock_guard lock(m_Mutex);
  BeginLocked(reason);
}

void AppEnding::OnForceKill(bool) {
  std::lock_guard lock(m_Mutex);
  BeginLocked("force_kill");
}

// The caller must hold m_Mutex. A separate flag records the naming because a killing disconnect
// passes "", and a later "force_kill" must not replace that.
void AppEnding::BeginLocked(const std::string& reason) {
  if (!m_Named) {
    m_Named = true;
    m_Reason = reason;
  }
  // exchange returns the old value, so only the first call runs the hook. It runs with the mutex
  // held, so a hook that called a locking member would deadlock.
  if (!m_Started.exchange(true) && m_OnBegin) m_OnBegin();
}

}  // namespace Player
