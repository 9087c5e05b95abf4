#include "PlayerRun.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "ExampleScenes.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "android/Process.h"
#include "core/AsyncTaskExecuter.h"
#include "core/LMDebugger.h"
#include "core/LMGlassesInitErrorTip.h"
#include "core/LMSessionManager.h"
#include "lm_sim.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"
#include "vexo/PlayerLoop.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace Player {
namespace {

std::thread::id g_MainThread;
std::string g_DisplayPngPath;
std::atomic<int> g_DisplayPngResult{-1};
std::string g_SessionStateAtEnd;  // set once the frames are done, before the app closes

// Native handles of each kind still alive in the glasses library, and their sum.
nlohmann::ordered_json LiveHandleCounts() {
  static const std::pair<LMSimHandleKind, const char*> kinds[] = {
      {LM_SIM_HANDLE_GLASSES_CONTROL, "glasses_control"}, {LM_SIM_HANDLE_TRACKING, "tracking"},
      {LM_SIM_HANDLE_HEAD_TRACKING, "head_tracking"},     {LM_SIM_HANDLE_TRACKING_POSE, "tracking_pose"},
      {LM_SIM_HANDLE_RENDERING, "rendering"},             {LM_SIM_HANDLE_FRAME, "frame"},
      {LM_SIM_HANDLE_CONTROLLER, "controller"},           {LM_SIM_HANDLE_CONTROLLER_STATE, "controller_state"},
      {LM_SIM_HANDLE_RGB_CAMERA, "rgb_camera"},           {LM_SIM_HANDLE_RGB_CAMERA_IMAGE, "rgb_camera_image"}};
  nlohmann::ordered_json counts;
  for (const auto& [kind, name] : kinds) counts[name] = LMSimGetLiveHandleCount(kind);
  counts["total"] = LMSimGetLiveHandleCount(0);
  return counts;
}

// Runs on the render thread, where the compositor's GL context is current.
void WriteDisplayOnRenderThread(int) { g_DisplayPngResult = LMSimWriteDisplayPng(g_DisplayPngPath.c_str()); }

std::optional<LMKernal::LogLevel> ParseLogLevel(const std::string& name) {
  for (int i = 0; i <= int(LMKernal::LogLevel::Off); ++i) {
    auto level = LMKernal::LogLevel(i);
    if (name == LMKernal::ToString(level)) return level;
  }
  return std::nullopt;
}

// Writes next to the target and renames, so a reader never sees half a file.
bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << text;
    if (!f.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) fs::remove(tmp, ec);
  return !ec;
}

}  // namespace

PlayerRun::PlayerRun(PlayerOptions options) : m_Options(std::move(options)) {}

int PlayerRun::Execute() {
  Examples::RegisterScenes();
  if (m_Options.listScenes) {
    for (int i = 0; i < Vexo::SceneManager::sceneCountInBuildSettings(); ++i)
      std::cout << Vexo::SceneManager::NameOfBuildIndex(i) << "\n";
    return 0;
  }
  std::string error;
  if (!SetUp(error)) {
    std::cerr << "lmsdk-player: " << error << "\n";
    return 2;
  }
  InstallHooks();
  RunFrames();
  WriteDisplayPng();
  // The app closes (its scene goes, and the session with it) before the summary counts what is
  // still alive in the glasses library; the state and the scene report are the ones the frames
  // ended with.
  g_SessionStateAtEnd = LMKernal::ToString(LMKernal::LMSessionManager::Instance().SessionState());
  const Examples::SceneReportData reportAtEnd = Examples::SceneReport();  // scenes report on leaving too
  Vexo::Player::Shutdown();
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  Examples::SceneReport() = reportAtEnd;
  WriteSummary("frames_done");
  Vexo::Debug::RemoveSink(m_LogSink);
  for (int id : m_Systems) Vexo::PlayerLoop::RemoveSystem(id);
  Vexo::Debug::Flush();
  std::cout << "lmsdk-player: outputs in " << m_Options.outDir << ": log " << m_Options.outDir
            << "/player.log, summary " << m_Options.summaryPath;
  if (m_DisplayWritten) std::cout << ", display " << m_Options.displayPng;
  std::cout << "\n";
  return 0;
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
  std::error_code ec;
  fs::create_directories(m_Options.outDir, ec);
  for (const std::string& p : {m_Options.summaryPath, m_Options.displayPng}) {
    fs::path parent = fs::path(p).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }
  std::string logPath = m_Options.outDir + "/player.log";
  fs::remove(logPath, ec);
  if (!Vexo::Debug::SetLogFile(logPath)) {
    error = "cannot write the log file " + logPath;
    return false;
  }
  if (!m_Options.simConfig.empty() && LMSimConfigureFromFile(m_Options.simConfig.c_str()) != LM_SUCCESS) {
    char message[512];
    LMSimGetLastError(message, sizeof(message));
    error = "simulator configuration " + m_Options.simConfig + " refused: " + message;
    return false;
  }
  // The log goes to the file; the terminal shows progress and the outcome.
  Vexo::Debug::SetStderrEnabled(false);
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
  return true;
}

void PlayerRun::InstallHooks() {
  g_MainThread = std::this_thread::get_id();
  using Vexo::PlayerLoop;
  using Vexo::PlayerLoopPhase;
  if (m_Options.fixedDt) {
    // The glasses clock follows engine time, so poses and present times are reproducible.
    m_Systems.push_back(PlayerLoop::AddSystem(PlayerLoopPhase::FrameStart, INT_MIN, [] {
      uint64_t now = uint64_t(Vexo::Time::unscaledTimeAsDouble() * 1e9);
      if (now > LMSimGetTimeNanos()) LMSimSetTimeNanos(now);
    }, "player.glassesClock"));
  }
  m_Systems.push_back(PlayerLoop::AddSystem(PlayerLoopPhase::PreUpdate, INT_MAX,
                                            [this] { m_UpdateStart = Clock::now(); }, "player.sdkTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(PlayerLoopPhase::PreLateUpdate, INT_MIN, [this] {
    m_FrameSdkUs = std::chrono::duration<double, std::micro>(Clock::now() - m_UpdateStart).count();
  }, "player.sdkTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(PlayerLoopPhase::PostRender, INT_MAX,
                                            [this] { m_EndOfFrameStart = Clock::now(); }, "player.sdkTimer"));
  m_Systems.push_back(PlayerLoop::AddSystem(PlayerLoopPhase::EndOfFrame, INT_MIN, [this] {
    m_FrameSdkUs += std::chrono::duration<double, std::micro>(Clock::now() - m_EndOfFrameStart).count();
  }, "player.sdkTimer"));

  m_LogSink = Vexo::Debug::AddSink([this](Vexo::LogType, std::string_view line) {
    // The reason the app ended, as the SDK tells it.
    static constexpr std::string_view kDisconnect = "[LMDevice] OnGlassesDisconnectEvent:";
    size_t at = line.find(kDisconnect);
    if (at != std::string_view::npos && line.find("forceKill=") == std::string_view::npos) {
      std::lock_guard lock(m_StatsMutex);
      m_DisconnectReason = std::string(line.substr(at + kDisconnect.size()));
    }
    if (line.find("[LMDevice] Start To Quit Application.") != std::string_view::npos) m_QuitRequested = true;
  });

  Android::Process::SetTerminator([this](int) { OnProcessKilled(); });
}

void PlayerRun::RunFrames() {
  m_WallStart = Clock::now();
  m_LastProgress = m_WallStart;
  Vexo::SceneManager::LoadScene(m_Options.scene);
  long frameLimit = m_Options.frames.value_or(m_Options.seconds ? LONG_MAX : 300);
  while (m_Frames < frameLimit && !Vexo::Application::isQuitRequested()) {
    if (m_Options.seconds && Vexo::Time::unscaledTimeAsDouble() - m_SimStart >= *m_Options.seconds) break;
    auto start = Clock::now();
    Vexo::Player::Step();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    AfterFrame(ms);
    ConfirmErrorWindowWhenDue();
    ShowProgress(false);
  }
  ShowProgress(true);
}

void PlayerRun::AfterFrame(double frameMs) {
  std::lock_guard lock(m_StatsMutex);
  ++m_Frames;
  m_SimSeconds = Vexo::Time::unscaledTimeAsDouble() - m_SimStart;
  m_FrameMs.push_back(frameMs);
  m_SdkUs.push_back(m_FrameSdkUs);
  uint64_t composed = LMSimGetComposedFrameCount();
  if (composed == m_LastComposed) return;
  m_LastComposed = composed;
  LMSimFrameRecord record{};
  LMApiMat4f truth{};
  // Frames sent before the first tracked pose carry no present time and nothing to compare.
  if (LMSimGetLastFrameRecord(&record) != LM_SUCCESS || record.present_time_nanos == 0) return;
  if (LMSimGetHeadTruthPose(record.present_time_nanos, LM_SIM_POSE_TRACKED, &truth) != LM_SUCCESS) return;
  PoseError e = ComparePoses(record.rendering_pose, truth);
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
  if (m_DisplayWritten || std::this_thread::get_id() != g_MainThread) return;
  if (LMSimGetComposedFrameCount() == 0 || !Vexo::GraphicsDevice::IsRunning()) return;
  g_DisplayPngPath = m_Options.displayPng;
  g_DisplayPngResult = -1;
  Vexo::GL::IssuePluginEvent(&WriteDisplayOnRenderThread, 0);
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  m_DisplayWritten = g_DisplayPngResult == LM_SUCCESS;
  if (!m_DisplayWritten)
    Vexo::Debug::LogWarning("[lmsdk-player] Could not write the display image " + m_Options.displayPng);
}

void PlayerRun::WriteSummary(const std::string& exitReason) {
  if (m_SummaryWritten.exchange(true)) return;
  std::lock_guard lock(m_StatsMutex);
  double wall = std::chrono::duration<double>(Clock::now() - m_WallStart).count();
  auto& session = LMKernal::LMSessionManager::Instance();
  nlohmann::ordered_json s;
  s["scene"] = m_Options.scene;
  auto active = Vexo::SceneManager::GetActiveScene();
  s["active_scene"] = active.IsValid() ? nlohmann::json(active.name()) : nlohmann::json(nullptr);
  s["frames"] = m_Frames;
  s["sim_seconds"] = m_SimSeconds;
  s["wall_seconds"] = wall;
  s["session_state"] = g_SessionStateAtEnd.empty() ? LMKernal::ToString(session.SessionState()) : g_SessionStateAtEnd;
  s["compositor_frames"] = LMSimGetComposedFrameCount();
  s["frame_ms"] = {{"p50", Percentile(m_FrameMs, 50)}, {"p99", Percentile(m_FrameMs, 99)},
                   {"max", Percentile(m_FrameMs, 100)}};
  s["sdk_main_thread_us"] = {{"p50", Percentile(m_SdkUs, 50)}, {"p99", Percentile(m_SdkUs, 99)}};
  s["pose_error"] = {{"max_m", m_MaxPoseError.meters}, {"max_deg", m_MaxPoseError.degrees}};
  s["error_tip"] = m_ErrorTip ? nlohmann::json(*m_ErrorTip) : nlohmann::json(nullptr);
  s["exit_reason"] = exitReason;
  const auto& report = Examples::SceneReport();
  s["scene_report"] = report.values;
  s["outputs"] = {{"log", m_Options.outDir + "/player.log"},
                  {"summary", m_Options.summaryPath},
                  {"display_png", m_DisplayWritten ? nlohmann::json(m_Options.displayPng) : nlohmann::json(nullptr)},
                  {"files", report.files}};
  s["live_handles"] = LiveHandleCounts();
  if (!WriteFileAtomically(m_Options.summaryPath, s.dump(2) + "\n"))
    std::cerr << "lmsdk-player: cannot write the summary " << m_Options.summaryPath << "\n";
}

void PlayerRun::OnProcessKilled() {
  // The app ended itself (error window confirmed, quit request, disconnection, release timeout).
  WriteDisplayPng();
  std::string reason;
  {
    std::lock_guard lock(m_StatsMutex);
    reason = m_DisconnectReason;
  }
  std::string exitReason = m_QuitRequested ? "quit_app" : "force_kill";
  if (reason == "GLASSES_DEVICE_DISCONNECT") exitReason = "glasses_disconnect";
  else if (reason == "NOTIFY_TO_QUIT_APP") exitReason = "glasses_quit_request";
  else if (reason == "NOTIFY_GOTO_SLEEP") exitReason = "glasses_sleep";
  WriteSummary(exitReason);
  Vexo::Debug::Log("[lmsdk-player] The app killed its process (" + exitReason + ").");
  Vexo::Debug::Flush();
  std::cout << "\nlmsdk-player: the app ended itself (" << exitReason << "); summary "
            << m_Options.summaryPath << ", log " << m_Options.outDir << "/player.log" << std::endl;
  std::_Exit(Android::Process::KILLED_EXIT_CODE);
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
