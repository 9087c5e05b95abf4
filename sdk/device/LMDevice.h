#pragma once
// The connected glasses, process-wide: hands the Android activity to the glasses library once,
// starts the glasses control subsystem, turns wear and disconnect notifications into events,
// and owns the end of the application (release the SDK, finish the activity, kill the process).
//
// Threads: Init/Pause/Resume/Destroy/QuitApp run on the main thread or the SDK worker.
// OnGlassesDisconnectEvent arrives on the library's event thread and does its work on the worker
// with a SDK_RELEASE_TIMEOUT guard, so ForceKill may run off the main thread.
#include <atomic>
#include <exception>
#include <mutex>

#include "android/AndroidJavaObject.h"
#include "base/Event.h"
#include "base/GlassesDisconnectReason.h"
#include "base/GlassesEventType.h"
#include "base/SingleTon.h"

namespace LMKernal {

class LMDeviceSubsystem;

class LMDevice : public SingleTon<LMDevice> {
 public:
  // Raised with a glasses event.
  using GlassesEvent = Event<GlassesEventType>;
  // Raised with the reason the glasses disconnected.
  using GlassesDisconnectEvent = Event<GlassesDisconnectReason>;

  // Raised on the main thread when the glasses are put on or taken off.
  static GlassesEvent OnGlassesStateChanged;
  // Raised when the glasses disconnect or ask the app to quit, before the SDK is released.
  static GlassesDisconnectEvent OnGlassesDisconnect;
  // How the app comes to end itself, for those that must tell why the process went: a disconnect
  // as it arrives (the library's event thread, before its handling is queued), its decision
  // (reason, forceKill; a pool thread), and the start of QuitApp and of ForceKill (needrelease).
  static GlassesDisconnectEvent OnGlassesDisconnectReceived;
  static Event<GlassesDisconnectReason, bool> OnGlassesDisconnectDecided;
  static Event<> OnQuitApp;
  static Event<bool> OnForceKill;
  // Seconds the SDK release may take before the process is killed anyway.
  static constexpr float SDK_RELEASE_TIMEOUT = 2.0f;

  // The glasses control subsystem ("Subsystem.HMD"), found on first use.
  static LMDeviceSubsystem* Subsystem();

  // Throws the stored failure of the first Init again on every later call.
  void Init();
  // Pauses the glasses control subsystem.
  void Pause();
  // Resumes the glasses control subsystem.
  void Resume();
  // Stops the glasses control subsystem.
  void Destroy();
  // Whether Init succeeded.
  bool IsInitialized() const { return m_IsInitialized.load(); }

  // Quits the application: releases the SDK, finishes the activity and kills the process.
  static void QuitApp();
  // Releases the SDK and then, whatever the release did, finishes the activity and kills the
  // process. A release failure is thrown on after the kill request (when the kill returns, as
  // it does under a test terminator).
  static void ForceKill(bool needrelease);
  // Destroys the session (on the main thread, waiting at most SDK_RELEASE_TIMEOUT from another thread).
  static void ReleaseSDK();

  // Raises the wear events (subscribed to the subsystem's OnGlassesWear).
  void OnGlassesWear(GlassesEventType eventtype);
  // Releases the SDK on the worker and kills the process (see ForceKillWhileGlassSwitchMode), killing it anyway after
  // SDK_RELEASE_TIMEOUT.
  void OnGlassesDisconnectEvent(GlassesDisconnectReason reason);

  // Where applications keep their files; named by Init, made by whoever writes there.
  static std::string PersistentDataPath();
  // Where the application's read-only assets are; set up by Init.
  static std::string StreamingAssetsPath();

 private:
  friend class SingleTon<LMDevice>;
  LMDevice() = default;

  static Android::AndroidJavaObject CurrentActivity();

  std::mutex m_InitLock;
  std::atomic<bool> m_IsInitialized{false};
  std::exception_ptr m_InitException;
  bool m_HandlersRegistered = false;

  static std::atomic<LMDeviceSubsystem*> m_Subsystem;
  static std::mutex m_ActivityLock;
  static Android::AndroidJavaObject m_VexoActivity;
};

}  // namespace LMKernal
