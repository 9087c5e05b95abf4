#include "PlayerRun.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>
#include <typeinfo>

#include "ExampleScenes.h"
#include "FrameTimes.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "android/Process.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMGlassesInitErrorTip.h"
#include "core/LMSessionManager.h"
#include "lm_sim.h"
#include "tracking/LMFrame.h"
#include "vexo/Application.h"
#include "vexo/Behaviour.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/android/AndroidPort.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace Player {
namespace {

std::thread::id g_MainThread;
bool OnMainThread() { return std::this_thread::get_id() == g_MainThread; }

// Native handles of each kind still alive in the glasses library, and their sum.
nlohmann::ordered_json LiveHandleCounts() {
  static const std::pair<LMSimHandleKind, const char*> kinds[] = {{LM_SIM_HANDLE_GLASSES_CONTROL, "glasses_control"},
                                                                  {LM_SIM_HANDLE_TRACKING, "tracking"},
                                                                  {LM_SIM_HANDLE_HEAD_TRACKING, "head_tracking"},
                                                                  {LM_SIM_HANDLE_TRACKING_POSE, "tracking_pose"},
                                                                  {LM_SIM_HANDLE_RENDERING, "rendering"},
                                                                  {LM_SIM_HANDLE_FRAME, "frame"},
                                                                  {LM_SIM_HANDLE_CONTROLLER, "controller"},
                                                                  {LM_SIM_HANDLE_CONTROLLER_STATE, "controller_state"},
                                                                  {LM_SIM_HANDLE_RGB_CAMERA, "rgb_camera"},
                                                                  {LM_SIM_HANDLE_RGB_CAMERA_IMAGE, "rgb_camera_image"}};
  nlohmann::ordered_json counts;
  for (const auto& [kind, name] : kinds) counts[name] = LMSimGetLiveHandleCount(kind);
  counts["total"] = LMSimGetLiveHandleCount(0);
  return counts;
}

// The display as the render thread reads it, where the compositor's GL context is current.
struct DisplayRead {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  LMApiResult result = LM_FAILURE;
};
DisplayRead g_DisplayRead;

void ReadDisplayOnRenderThread(int) {
  DisplayRead& d = g_DisplayRead;
  d.result = LM_FAILURE;
  int32_t w = 0, h = 0;
  if (LMSimGetDisplaySize(&w, &h) != LM_SUCCESS || w <= 0 || h <= 0) return;
  d.pixels.assign(size_t(w) * size_t(h) * 4, 0);
  d.width = w;
  d.height = h;
  d.result = LMSimReadDisplayPixels(d.pixels.data(), int32_t(d.pixels.size()));
}

std::optional<LMKernal::LogLevel> ParseLogLevel(const std::string& name) {
  for (int i = 0; i <= int(LMKernal::LogLevel::Off); ++i) {
    auto level = LMKernal::LogLevel(i);
    if (name == LMKernal::ToString(level)) return level;
  }
  return std::nullopt;
}

std::string ExitReasonOf(const std::string& disconnectReason) {
  if (disconnectReason == "GLASSES_DEVICE_DISCONNECT") return "glasses_disconnect";
  if (disconnectReason == "NOTIFY_TO_QUIT_APP") return "glasses_quit_request";
  if (disconnectReason == "NOTIFY_GOTO_SLEEP") return "glasses_sleep";
  return "force_kill";
}

// How long the main thread keeps the frames going for an app that is ending, before it gives up
// waiting for the kill: the SDK's release timeout twice, and a margin.
constexpr auto kEndingLimit = std::chrono::seconds(6);
// How long a kill off the main thread waits for the main thread to write the display image.
constexpr auto kDisplayWait = std::chrono::seconds(1);

nlohmann::json NumberOrNull(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace

PlayerRun::PlayerRun(PlayerOptions options) : m_Options(std::move(options)) {}

int PlayerRun::Execute() {
  // The player reads LM_SIM_CONFIG itself, so a refused file is refused like --sim (and the
  // library does not load it on its own first).
  if (const char* env = std::getenv("LM_SIM_CONFIG")) {
    if (m_Options.simConfig.empty()) m_Options.simConfig = env;
    unsetenv("LM_SIM_CONFIG");
  }
  Examples::RegisterScenes();
  if (m_Options.listScenes) {
    for (int i = 0; i < Vexo::SceneManager::sceneCountInBuildSettings(); ++i)
      std::cout << Vexo::SceneManager::NameOfBuildIndex(i) << "\n";
    return kExitFramesDone;
  }
  std::string error;
  if (!SetUp(error)) {
    std::cerr << "lmsdk-player: " << error << "\n";
    return m_SetUpStatus;
  }
  InstallHooks();
  RunFrames();
  SettleEnding();
  {
    // A kill under way ends the process while this waits; one after this point does nothing.
    std::lock_guard lock(m_EndMutex);
    m_Ended = true;
  }
  m_Log.Flush();  // the log before the image, on a disk that fills up
  WriteDisplayPng();
  nlohmann::ordered_json summary = BuildSummary(m_Addons.ExitReason("frames_done"));
  m_Addons.Remove();
  RemoveHooks();
  Vexo::Player::Shutdown();
  // The app has closed (its scene went, and the session with it): what the glasses library still
  // holds once the worker and the render thread have done the teardown handed to them.
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  summary["live_handles"] = LiveHandleCounts();
  return FinishOutputs(std::move(summary), kExitFramesDone);
}

bool PlayerRun::SetUp(std::string& error) {
  if (!Vexo::SceneManager::IsInBuild(m_Options.scene)) {
    error = "no scene named '" + m_Options.scene + "' in the build (--list-scenes lists them)";
    return false;
  }
  auto level = ParseLogLevel(m_Options.logLevel);
  if (!level) {
    error = "unknown log level '" + m_Options.logLevel + "'";
    return false;
  }
  // The configuration first: a refused one leaves nothing behind.
  if (!ConfigureSimulator(error)) return false;
  std::error_code ec;
  fs::create_directories(m_Options.outDir, ec);
  for (const std::string& p : {m_Options.summaryPath, m_Options.displayPng, m_Options.frameTimesPath}) {
    fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  m_LogPath = m_Options.outDir + "/player.log";
  if (!m_Log.Open(m_LogPath, error)) {
    m_SetUpStatus = kExitOutputs;
    return false;
  }
  // The log goes to the file; the terminal shows progress and the outcome. The phone's lines join it.
  Vexo::Debug::SetStderrEnabled(false);
  Vexo::AndroidPort::RouteLog();
  Vexo::Application::SetPlatform(Vexo::RuntimePlatform::Android);
  // The phone's policy: the microphone hears a 1 kHz tone; --param deny=PERMISSION refuses one.
  Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.25f));
  if (auto deny = m_Options.params.find("deny"); deny != m_Options.params.end())
    Android::PermissionManager::SetPolicy(deny->second, false);
  Vexo::Application::SetDebugBuild(false);
  Vexo::Application::SetPersistentDataPath(m_Options.outDir + "/persistent");
  Examples::SceneSettings().logLevel = *level;
  Examples::SceneSettings().params = m_Options.params;
  Examples::ResetSceneReport();
  LMKernal::LMDebugger::SetLogLevel(*level);
  if (m_Options.fixedDt) {
    Vexo::Time::SetFixedStep(float(*m_Options.fixedDt));
    LMSimSetClockMode(LM_SIM_CLOCK_MANUAL);
  }
  m_SimStart = Vexo::Time::unscaledTimeAsDouble();
  return m_Addons.SetUp(error);
}

bool PlayerRun::ConfigureSimulator(std::string& error) {
  if (m_Options.simConfig.empty()) return true;
  if (LMSimConfigureFromFile(m_Options.simConfig.c_str()) == LM_SUCCESS) return true;
  std::string message(size_t(std::max(LMSimGetLastError(nullptr, 0), 0)) + 1, '\0');
  LMSimGetLastError(message.data(), int32_t(message.size()));
  message.resize(std::strlen(message.c_str()));
  error = "simulator configuration " + m_Options.simConfig + " refused: " + message;
  return false;
}

void PlayerRun::InstallHooks() {
  g_MainThread = std::this_thread::get_id();
  using Vexo::PlayerLoop;
  using Vexo::PlayerLoopPhase;
  if (m_Options.fixedDt) {
    // The glasses clock follows engine time, so poses and present times are reproducible.
    m_Systems.push_back(PlayerLoop::AddSystem(
        PlayerLoopPhase::FrameStart, INT_MIN,
        [] {
          uint64_t now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
          if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
        },
        "player.glassesClock"));
  }
  // The engine's update phases: behaviours' updates and late updates, coroutines, the end of the frame.
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PreUpdate, INT_MAX,
      [this] {
        m_UpdateStart = Clock::now();
        m_FrameSdkNanos = 0;
      },
      "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PostLateUpdate, INT_MIN,
      [this] { m_FrameEngineUs = std::chrono::duration<double, std::micro>(Clock::now() - m_UpdateStart).count(); },
      "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::PostRender, INT_MAX, [this] { m_EndOfFrameStart = Clock::now(); }, "player.engineTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(
      PlayerLoopPhase::EndOfFrame, INT_MIN,
      [this] {
        m_FrameEngineUs += std::chrono::duration<double, std::micro>(Clock::now() - m_EndOfFrameStart).count();
      },
      "player.engineTimer"));
  // The SDK's own share: its behaviours' callbacks, timed one by one.
  PlayerLoop::SetBehaviourTimer(&PlayerRun::OnBehaviourTimed, this);

  m_LogSink = Vexo::Debug::AddSink([this](Vexo::LogType type, std::string_view line) {
    static constexpr const char* kPrefix[] = {"", "Warning: ", "Error: "};
    m_Log.WriteLine(kPrefix[int(type)], line);
    OnLogLine(line);
  });

  Android::Process::SetTerminator([this](int) { OnProcessKilled(); });
  m_Addons.Install(m_SimStart);
}

void PlayerRun::RemoveHooks() {
  Vexo::PlayerLoop::SetBehaviourTimer(nullptr, nullptr);
  for (int id : m_Systems) Vexo::PlayerLoop::RemoveSystem(id);
  m_Systems.clear();
}

void PlayerRun::OnBehaviourTimed(const Vexo::Behaviour* behaviour, long long nanos, void* user) {
  auto* self = static_cast<PlayerRun*>(user);
  if (!behaviour) return;
  const std::type_index type(typeid(*behaviour));
  auto it = self->m_IsSdkType.find(type);
  if (it == self->m_IsSdkType.end()) {
    // The SDK's types live in namespace LMKernal (mangled "N8LMKernal...").
    bool sdk = std::string_view(type.name()).starts_with("N8LMKernal");
    it = self->m_IsSdkType.emplace(type, sdk).first;
  }
  if (it->second) self->m_FrameSdkNanos += nanos;
}

void PlayerRun::OnLogLine(std::string_view line) {
  // The reason the app ended, as the SDK tells it; the first one counts.
  static constexpr std::string_view kDisconnect = "[LMDevice] OnGlassesDisconnectEvent:";
  static constexpr std::string_view kDecision = "[LMDevice] OnGlassesDisconnectEvent: forceKill=";
  std::lock_guard lock(m_EndingMutex);
  auto begin = [&](const std::string& reason) {
    if (m_EndReason.empty()) m_EndReason = reason;
    m_EndingStarted = true;
  };
  if (size_t at = line.find(kDecision); at != std::string_view::npos) {
    std::string reason;
    if (!m_UndecidedDisconnects.empty()) {
      reason = m_UndecidedDisconnects.front();
      m_UndecidedDisconnects.pop_front();
      --m_Undecided;
    }
    if (line.substr(at + kDecision.size()).starts_with("True")) begin(ExitReasonOf(reason));
  } else if (size_t at2 = line.find(kDisconnect); at2 != std::string_view::npos) {
    m_UndecidedDisconnects.emplace_back(line.substr(at2 + kDisconnect.size()));
    ++m_Undecided;
  } else if (line.find("[LMDevice] Start To Quit Application.") != std::string_view::npos) {
    begin("quit_app");
  } else if (line.find("[LMDevice] ForceKill:") != std::string_view::npos) {
    begin("force_kill");
  }
}

std::string PlayerRun::EndReason() {
  std::lock_guard lock(m_EndingMutex);
  return m_EndReason.empty() ? "force_kill" : m_EndReason;
}

void PlayerRun::StepFrame() {
  auto start = Clock::now();
  Vexo::Player::Step();
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  AfterFrame(ms);
}

void PlayerRun::RunFrames() {
  m_WallStart = Clock::now();
  m_LastProgress = m_WallStart;
  Vexo::SceneManager::LoadScene(m_Options.scene);
  long frameLimit = m_Options.frames.value_or(m_Options.seconds || m_Addons.RunsUntilDone() ? LONG_MAX : 300);
  while (m_Frames < frameLimit && !Vexo::Application::isQuitRequested() && !m_Addons.Done()) {
    if (m_Options.seconds && Vexo::Time::unscaledTimeAsDouble() - m_SimStart >= *m_Options.seconds) break;
    StepFrame();
    ShowProgress(false);
  }
  ShowProgress(true);
}

void PlayerRun::SettleEnding() {
  // Whatever ends the app wins over the frame count: a disconnect the SDK has not decided on yet
  // is waited for, and an app that is ending gets frames (its release runs on the main thread)
  // until its kill ends the process.
  const auto start = Clock::now();
  while (m_Undecided > 0 && Clock::now() - start < std::chrono::milliseconds(500))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while ((m_EndingStarted || m_Undecided > 0) && Clock::now() - start < kEndingLimit) StepFrame();
  if (!m_EndingStarted) return;
  // The kill never came: end the run here, for the reason the app was ending.
  std::unique_lock lock(m_EndMutex);
  m_Ended = true;
  Vexo::Debug::LogWarning("[lmsdk-player] The app began to end but its process was not killed in time.");
  WriteDisplayPng();
  int status = FinishOutputs(BuildSummary(EndReason()), kExitAppEnded);
  std::_Exit(status);
}

void PlayerRun::AfterFrame(double frameMs) {
  RecordFrame(frameMs);
  m_Log.WriteOut();
  ConfirmErrorWindowWhenDue();
  if (m_DisplayRequested.exchange(false)) {
    WriteDisplayPng();
    std::lock_guard lock(m_DisplayRequestMutex);
    m_DisplayRequestDone = true;
    m_DisplayRequestCv.notify_all();
  }
}

void PlayerRun::RecordFrame(double frameMs) {
  std::lock_guard lock(m_StatsMutex);
  ++m_Frames;
  m_SimSeconds = Vexo::Time::unscaledTimeAsDouble() - m_SimStart;
  m_FrameMs.Add(frameMs);
  m_SdkUs.Add(double(m_FrameSdkNanos) / 1e3);
  m_EngineUpdateUs.Add(m_FrameEngineUs);
  m_TrackingReady = m_TrackingReady || LMKernal::LMFrame::isHeadPoseReady();
  uint64_t composed = LMSimGetComposedFrameCount();
  if (!m_Options.frameTimesPath.empty()) {
    LMSimFrameRecord last{};
    const bool composedNow = composed != m_LastComposed && LMSimGetLastFrameRecord(&last) == LM_SUCCESS;
    m_FrameTimes.Add(frameMs, double(m_FrameSdkNanos) / 1e3,
                     composedNow ? double(last.compose_real_nanos) / 1e3 : -1.0);
  }
  if (m_FirstComposed == 0 && composed > 0) m_FirstComposed = composed;
  // Frames of an app that is ending are not composed, and not dropped either.
  if (m_FirstComposed > 0 && !m_EndingStarted) ++m_FramesAfterFirstComposed;
  if (!m_EndingStarted) m_LastComposedBeforeEnding = composed;
  if (composed == m_LastComposed) return;
  m_LastComposed = composed;
  LMSimFrameRecord record{};
  LMApiMat4f truth{};
  // Frames sent before the first tracked pose carry no present time and nothing to compare.
  if (LMSimGetLastFrameRecord(&record) != LM_SUCCESS || record.present_time_nanos == 0) return;
  if (LMSimGetHeadTruthPose(record.present_time_nanos, LM_SIM_POSE_TRACKED, &truth) != LM_SUCCESS) return;
  PoseError e = ComparePoses(record.rendering_pose, truth);
  ++m_PoseSamples;
  m_MaxPoseError.meters = std::max(m_MaxPoseError.meters, e.meters);
  m_MaxPoseError.degrees = std::max(m_MaxPoseError.degrees, e.degrees);
}

void PlayerRun::ConfirmErrorWindowWhenDue() {
  auto* tip = LMKernal::LMGlassesInitErrorTip::Current();
  if (!tip || tip->Message().empty()) return;
  double now = Vexo::Time::unscaledTimeAsDouble();
  {
    std::lock_guard lock(m_StatsMutex);
    if (!m_ErrorTip) {
      m_ErrorTip = tip->Message();
      m_ErrorTipShownAt = now;
    }
  }
  if (!m_Confirmed && now - m_ErrorTipShownAt >= m_Options.confirmAfter) {
    m_Confirmed = true;
    Vexo::Debug::Log("[lmsdk-player] Nobody pressed the error window; confirming it.");
    tip->Confirm();
  }
}

void PlayerRun::WriteDisplayPng() {
  if (!OnMainThread() || m_DisplayWritten) return;
  if (LMSimGetComposedFrameCount() == 0 || !Vexo::GraphicsDevice::IsRunning()) return;
  Vexo::GL::IssuePluginEvent(&ReadDisplayOnRenderThread, 0);
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  DisplayRead read = std::move(g_DisplayRead);
  g_DisplayRead = {};
  if (read.result != LM_SUCCESS) return;  // nothing drawn: a problem, not a write failure
  std::string error;
  if (WritePngAtomically(m_Options.displayPng, read.pixels.data(), read.width, read.height, error)) {
    m_DisplayWritten = true;
  } else {
    std::lock_guard lock(m_StatsMutex);
    m_DisplayError = error;
  }
}

void PlayerRun::WriteDisplayFromKillPath() {
  if (OnMainThread()) {
    WriteDisplayPng();
    return;
  }
  std::unique_lock lock(m_DisplayRequestMutex);
  m_DisplayRequestDone = false;
  m_DisplayRequested = true;
  m_DisplayRequestCv.wait_for(lock, kDisplayWait, [this] { return m_DisplayRequestDone; });
  m_DisplayRequested = false;
}

std::vector<std::string> PlayerRun::Problems() {
  // m_StatsMutex held by the caller.
  std::vector<std::string> p;
  const uint64_t composed = LMSimGetComposedFrameCount();
  if (composed == 0) p.push_back("no frame was composed on the glasses");
  if (!m_DisplayWritten) {
    if (m_DisplayError)
      p.push_back("the display image could not be written: " + *m_DisplayError);
    else
      p.push_back("no display image");
  }
  if (!m_TrackingReady) p.push_back("tracking never became ready (the SDK had no head pose)");
  // The compositor runs at most a frame behind the main thread.
  const uint64_t composedSinceFirst = m_FirstComposed ? m_LastComposedBeforeEnding - m_FirstComposed + 1 : 0;
  if (m_FramesAfterFirstComposed > 1 && uint64_t(m_FramesAfterFirstComposed) > composedSinceFirst + 1) {
    p.push_back(std::to_string(uint64_t(m_FramesAfterFirstComposed) - composedSinceFirst) +
                " frames dropped (not composed) after the first composed frame");
  }
  if (m_ErrorTip) p.push_back("the SDK showed its error window: " + *m_ErrorTip);
  return p;
}

nlohmann::ordered_json PlayerRun::BuildSummary(const std::string& exitReason) {
  std::lock_guard lock(m_StatsMutex);
  double wall = std::chrono::duration<double>(Clock::now() - m_WallStart).count();
  auto& session = LMKernal::LMSessionManager::Instance();
  nlohmann::ordered_json s;
  s["scene"] = m_Options.scene;
  auto active = Vexo::SceneManager::GetActiveScene();
  s["active_scene"] = active.IsValid() ? nlohmann::json(active.name()) : nlohmann::json(nullptr);
  s["frames"] = m_Frames;
  s["sim_seconds"] = NumberOrNull(m_SimSeconds);
  s["wall_seconds"] = wall;
  s["session_state"] = LMKernal::ToString(session.SessionState());
  s["compositor_frames"] = LMSimGetComposedFrameCount();
  s["frame_ms"] = {{"p50", m_FrameMs.Percentile(50)}, {"p99", m_FrameMs.Percentile(99)}, {"max", m_FrameMs.Max()}};
  s["sdk_main_thread_us"] = {{"p50", m_SdkUs.Percentile(50)}, {"p99", m_SdkUs.Percentile(99)}};
  s["engine_update_us"] = {{"p50", m_EngineUpdateUs.Percentile(50)}, {"p99", m_EngineUpdateUs.Percentile(99)}};
  s["pose_samples"] = m_PoseSamples;
  s["pose_error"] = m_PoseSamples
                        ? nlohmann::ordered_json{{"max_m", m_MaxPoseError.meters}, {"max_deg", m_MaxPoseError.degrees}}
                        : nlohmann::ordered_json(nullptr);
  s["error_tip"] = m_ErrorTip ? nlohmann::json(*m_ErrorTip) : nlohmann::json(nullptr);
  s["exit_reason"] = exitReason;
  s["problems"] = Problems();
  const auto& report = Examples::SceneReport();
  s["scene_report"] = report.values;
  s["outputs"] = {{"log", m_LogPath},
                  {"summary", m_Options.summaryPath},
                  {"display_png", m_DisplayWritten ? nlohmann::json(m_Options.displayPng) : nlohmann::json(nullptr)},
                  {"files", report.files}};
  s["live_handles"] = LiveHandleCounts();
  m_Addons.AddToSummary(s);
  return s;
}

int PlayerRun::FinishOutputs(nlohmann::ordered_json summary, int status) {
  std::vector<std::string> failures;
  Vexo::Debug::Log("[lmsdk-player] Run ended (" + summary["exit_reason"].get<std::string>() + ").");
  Vexo::Debug::RemoveSink(m_LogSink);
  m_Log.Close();
  if (std::string e = m_Log.Error(); !e.empty()) {
    failures.push_back(e);
    summary["problems"].push_back(e);
  }
  {
    std::lock_guard lock(m_StatsMutex);
    if (m_DisplayError) failures.push_back("the display image could not be written: " + *m_DisplayError);
  }
  std::string error;
  const bool summaryWritten = WriteFileAtomically(m_Options.summaryPath, summary.dump(2) + "\n", error);
  if (!summaryWritten) failures.push_back("the summary could not be written: " + error);
  if (!m_Options.frameTimesPath.empty()) {
    std::string csv;
    {
      std::lock_guard lock(m_StatsMutex);
      csv = m_FrameTimes.Csv();
    }
    if (!WriteFileAtomically(m_Options.frameTimesPath, csv, error))
      failures.push_back("the frame times could not be written: " + error);
  }

  std::cout << (status == kExitAppEnded ? "\n" : "") << "lmsdk-player: ";
  if (status == kExitAppEnded)
    std::cout << "the app ended itself (" << summary["exit_reason"].get<std::string>() << "); ";
  std::cout << "outputs in " << m_Options.outDir << ":";
  const char* sep = " ";
  if (m_Log.Error().empty()) {
    std::cout << sep << "log " << m_LogPath;
    sep = ", ";
  }
  if (summaryWritten) {
    std::cout << sep << "summary " << m_Options.summaryPath;
    sep = ", ";
  }
  if (m_DisplayWritten) std::cout << sep << "display " << m_Options.displayPng;
  std::cout << "\n";
  for (const auto& p : summary["problems"]) {
    // Failures to write are said once, on stderr, below.
    if (std::find(failures.begin(), failures.end(), p.get<std::string>()) == failures.end())
      std::cout << "lmsdk-player: problem: " << p.get<std::string>() << "\n";
  }
  std::cout.flush();
  for (const std::string& f : failures) std::cerr << "lmsdk-player: " << f << "\n";
  std::cerr.flush();
  return failures.empty() ? status : kExitOutputs;
}

void PlayerRun::OnProcessKilled() {
  // The app ended itself (error window confirmed, quit request, disconnection, release timeout).
  // A second kill waits here while the first one ends the process.
  std::unique_lock lock(m_EndMutex);
  if (m_Ended) return;  // the run already ended by its frames
  m_Ended = true;
  m_Log.Flush();
  WriteDisplayFromKillPath();
  const std::string reason = EndReason();
  Vexo::Debug::Log("[lmsdk-player] The app killed its process (" + reason + ").");
  int status = FinishOutputs(BuildSummary(reason), kExitAppEnded);
  std::fflush(nullptr);
  std::_Exit(status);
}

void PlayerRun::ShowProgress(bool last) {
  if (!isatty(STDOUT_FILENO)) return;
  auto now = Clock::now();
  if (!last && now - m_LastProgress < std::chrono::milliseconds(500)) return;
  m_LastProgress = now;
  std::printf("\r%s: frame %ld, %.2f s simulated, %llu composed%s", m_Options.scene.c_str(), m_Frames,
              Vexo::Time::unscaledTimeAsDouble() - m_SimStart,
              static_cast<unsigned long long>(LMSimGetComposedFrameCount()), last ? "\n" : "");
  std::fflush(stdout);
}

}  // namespace Player
