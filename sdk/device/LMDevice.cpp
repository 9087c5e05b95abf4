#include "device/LMDevice.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "android/Activity.h"
#include "android/AndroidJavaClass.h"
#include "android/AndroidJNI.h"
#include "android/Process.h"
#include "core/AsyncTaskExecuter.h"
#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"
#include "core/LMSubsystemManager.h"
#include "core/MainThreadDispather.h"
#include "core/NativeErrorListener.h"
#include "core/SessionEvents.h"
#include "device/LMDeviceSubsystem.h"
#include "device/LMDeviceSubsystemDescriptor.h"
#include "lm_api.h"
#include "vexo/Application.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace LMKernal {

LMDevice::GlassesEvent LMDevice::OnGlassesStateChanged;
LMDevice::GlassesDisconnectEvent LMDevice::OnGlassesDisconnect;
LMDevice::GlassesDisconnectEvent LMDevice::OnGlassesDisconnectReceived;
Event<GlassesDisconnectReason, bool> LMDevice::OnGlassesDisconnectDecided;
Event<> LMDevice::OnQuitApp;
Event<bool> LMDevice::OnForceKill;
std::atomic<LMDeviceSubsystem*> LMDevice::m_Subsystem{nullptr};
std::mutex LMDevice::m_ActivityLock;
Android::AndroidJavaObject LMDevice::m_VexoActivity;

namespace {

const char* BoolText(bool v) { return v ? "True" : "False"; }

std::string g_PersistentDataPath;
std::string g_StreamingAssetsPath;
std::once_flag g_ToolPathsOnce;

void InitToolPaths() {
  std::call_once(g_ToolPathsOnce, [] {
    // The engine's persistent data directory, and the read-only assets beside it: named only,
    // made by whoever writes there (an app that writes nothing leaves no empty folder behind).
    namespace fs = std::filesystem;
    const fs::path persistent = Vexo::Application::persistentDataPath();
    const fs::path streaming = persistent.parent_path() / "streaming";
    g_PersistentDataPath = persistent.string();
    g_StreamingAssetsPath = streaming.string();
  });
}

}  // namespace

std::string LMDevice::PersistentDataPath() {
  InitToolPaths();
  return g_PersistentDataPath;
}

std::string LMDevice::StreamingAssetsPath() {
  InitToolPaths();
  return g_StreamingAssetsPath;
}

LMDeviceSubsystem* LMDevice::Subsystem() {
  LMDeviceSubsystem* cached = m_Subsystem.load();
  if (cached) return cached;
  cached = LMSubsystemManager::FindSubsystem<LMDeviceSubsystemDescriptor>(LMDeviceSubsystemDescriptor::Name);
  m_Subsystem.store(cached);
  return cached;
}

Android::AndroidJavaObject LMDevice::CurrentActivity() {
  std::lock_guard<std::mutex> lock(m_ActivityLock);
  return m_VexoActivity;
}

void LMDevice::Init() {
  std::lock_guard<std::mutex> lock(m_InitLock);
  if (m_InitException) std::rethrow_exception(m_InitException);
  if (m_IsInitialized.load()) {
    // The dispatcher object goes with its scene world (a reset engine makes a new one).
    MainThreadDispather::Initialize();
    // A session created again after DestroySession finds the glasses control stopped; bring
    // it back so that device queries and glasses events work for the new session.
    if (LMDeviceSubsystem* subsystem = Subsystem(); subsystem && !subsystem->running()) subsystem->Start();
    return;
  }

  InitToolPaths();
  MainThreadDispather::Initialize();

  Android::AndroidJavaClass player(Android::Activity::PLAYER_CLASS_NAME);
  Android::AndroidJavaObject activity = player.GetStatic<Android::AndroidJavaObject>("currentActivity");
  {
    std::lock_guard<std::mutex> activityLock(m_ActivityLock);
    m_VexoActivity = activity;
  }
  NativeErrorListener::Check(static_cast<NativeResult>(LMSDKInitSetAndroidActivity(activity.GetRawObject())), this,
                             "InitSetAndroidActivity", true);

  try {
    LMDeviceSubsystem* subsystem = Subsystem();
    // Listening before the start: the glasses may report a disconnection the moment they start.
    if (!m_HandlersRegistered) {
      subsystem->OnGlassesWear.Add([this](GlassesEventType t) { OnGlassesWear(t); });
      subsystem->OnGlassesDisconnect.Add([this](GlassesDisconnectReason r) { OnGlassesDisconnectEvent(r); });
      m_HandlersRegistered = true;
    }
    subsystem->Start();
    m_IsInitialized.store(true);
  } catch (...) {
    m_InitException = std::current_exception();
    throw;
  }
}

void LMDevice::Pause() {
  if (LMDeviceSubsystem* s = Subsystem()) s->Pause();
}

void LMDevice::Resume() {
  if (LMDeviceSubsystem* s = Subsystem()) s->Resume();
}

void LMDevice::Destroy() {
  if (LMDeviceSubsystem* s = Subsystem()) s->Stop();
}

void LMDevice::QuitApp() {
  LMDebugger::Info("[LMDevice] Start To Quit Application.");
  OnQuitApp.Invoke();
  ForceKill(true);
}

void LMDevice::ForceKill(bool needrelease) {
  LMDebugger::Info("[LMDevice] ForceKill: release={0}", BoolText(needrelease));
  OnForceKill.Invoke(needrelease);
  std::exception_ptr releaseFailure;
  try {
    ReleaseSDK();
  } catch (...) {
    releaseFailure = std::current_exception();
  }

  // The kill must happen whatever the release or the Java bridge did.
  int pid = -1;
  try {
    Android::AndroidJNI::AttachCurrentThread();
    Android::AndroidJavaObject activity = CurrentActivity();
    if (activity) activity.Call("finish");
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[LMDevice] ForceKill: finish activity error:") + e.what());
  }
  try {
    Android::AndroidJavaClass process("android.os.Process");
    pid = process.CallStatic<int>("myPid");
    process.CallStatic("killProcess", pid);
  } catch (const std::exception& e) {
    LMDebugger::Error(std::string("[LMDevice] ForceKill: killProcess error:") + e.what());
    Android::Process::KillProcess(Android::Process::MyPid());
  }
  if (releaseFailure) std::rethrow_exception(releaseFailure);
}

void LMDevice::ReleaseSDK() {
  LMDebugger::Info("[LMDevice] Start to release sdk");
  const auto start = std::chrono::steady_clock::now();
  if (!MainThreadDispather::HasMainThread() || MainThreadDispather::IsMainThread()) {
    ISessionContext::Current().DestroySession();
  } else {
    // Scene objects belong to the main thread: run the destruction there and wait for it, but
    // never longer than the release timeout (a blocked main thread must not stop the kill).
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    MainThreadDispather::QueueOnMainThread([done] {
      try {
        ISessionContext::Current().DestroySession();
        done->set_value();
      } catch (...) {
        done->set_exception(std::current_exception());
      }
    });
    const auto limit = std::chrono::duration<float>(SDK_RELEASE_TIMEOUT);
    if (finished.wait_for(limit) == std::future_status::ready) {
      finished.get();
    } else {
      LMDebugger::Warning("[LMDevice] Release sdk: the main thread did not destroy the session in time");
    }
  }
  // The teardown leaves the tracking release to the worker (behind a task that may still run)
  // and the rendering object to the render thread (after the frames issued before it): the
  // process ends only once both have run, so no native handle outlives the session.
  if (!AsyncTaskExecuter::Instance().IsWorkerThread()) {
    AsyncTaskExecuter::Instance().WaitUntilIdle(std::chrono::milliseconds(1000));
  }
  if (Vexo::GraphicsDevice::IsRunning()) {
    if (Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get(); device != nullptr && !device->OnRenderThread()) {
      device->Finish();
    }
  }
  const auto cost =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  LMDebugger::Info("[LMDevice] Release sdk end, cost:{0} ms", static_cast<long long>(cost));
}

void LMDevice::OnGlassesWear(GlassesEventType eventtype) {
  LMDebugger::Info(std::string("[LMDevice] ") +
                   (eventtype == GlassesEventType::PutOn ? "Glasses put on" : "Glasses put off"));
  OnGlassesStateChanged.Invoke(eventtype);
  SessionEvents::OnGlassesStateChanged.Invoke(eventtype);
}

void LMDevice::OnGlassesDisconnectEvent(GlassesDisconnectReason reason) {
  LMDebugger::Info(std::string("[LMDevice] OnGlassesDisconnectEvent:") + ToString(reason));
  OnGlassesDisconnectReceived.Invoke(reason);
  AsyncTaskExecuter::Instance().RunAction(
      [reason] {
        try {
          OnGlassesDisconnect.Invoke(reason);
          SessionEvents::OnGlassesDisconnect.Invoke(reason);
        } catch (const std::exception& e) {
          LMDebugger::Error(std::string("[LMDevice] Operate OnGlassesDisconnect event error:") + e.what());
        } catch (...) {
          LMDebugger::Error("[LMDevice] Operate OnGlassesDisconnect event error:unknown exception");
        }
        bool forceKill = true;
        bool switchMode = true;
        if (std::shared_ptr<LMSessionConfig> config = ISessionContext::Current().CurrentSessionConfig()) {
          switchMode = config->ForceKillWhileGlassSwitchMode;
          if (reason == GlassesDisconnectReason::NOTIFY_TO_QUIT_APP) forceKill = switchMode;
        }
        LMDebugger::Info("[LMDevice] OnGlassesDisconnectEvent: forceKill={0}, ForceKillWhileGlassSwitchMode={1}",
                         BoolText(forceKill), BoolText(switchMode));
        OnGlassesDisconnectDecided.Invoke(reason, forceKill);
        if (forceKill) {
          ForceKill(true);
        } else if (LMDeviceSubsystem* s = Subsystem()) {
          s->MarkResetOnNextResume();
        }
      },
      [] {
        LMDebugger::Error("[LMDevice] Release sdk timeout, force kill the process!!!");
        ForceKill(false);
      },
      SDK_RELEASE_TIMEOUT);
}

}  // namespace LMKernal
