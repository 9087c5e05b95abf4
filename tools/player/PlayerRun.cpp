#include "PlayerRun.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "CaptureHealth.h"
#include "DisplayCapture.h"
#include "ExampleScenes.h"
#include "PoseCheck.h"
#include "RunFigures.h"
#include "RunSetUp.h"
#include "SessionReplay.h"
#include "android/Process.h"
#include "core/AsyncTaskExecuter.h"
#include "lm_sim.h"
#include "shell/AppManager.h"
#include "session/LMGlassesInitErrorTip.h"
#include "session/LMSessionManager.h"
#include "tracking/LMFrame.h"
#include "vexo/Debug.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/Player.h"
#include "vexo/SceneManager.h"
#include "vexo/Time.h"

namespace Player {
namespace {

using Clock = std::chrono::steady_clock;

// How long a kill off the main thread waits for the main thread to take up the display image, and
// then to write it (encoding a display of two eyes takes a while on a loaded machine).
constexpr auto kDisplayTakeWait = std::chrono::milliseconds(1000);
constexpr auto kDisplayWriteWait = std::chrono::milliseconds(10000);

// Native handles of each kind still alive in the glasses library, and their sum.
// What went wrong in the scenes: each toured scene's outcome, else the capture results and the
// camera of the scene the run ended in.
std::vector<std::string> CaptureProblems(const MainThreadView& view, double simSeconds) {
  std::vector<std::string> p;
  if (view.addons.contains("tour")) {
    const auto& tour = view.addons["tour"];
    for (const auto& s : tour["scenes"])
      if (s.value("outcome", "ok") != "ok") p.push_back(s.value("scene", "?") + ": " + s.value("outcome", "?"));
    if (tour["failure"].is_string()) p.push_back("the tour stopped: " + tour["failure"].get<std::string>());
    return p;
  }
  const auto& report = view.sceneReport;
  if (report.contains("results") && report["results"].is_array())
    for (const auto& r : report["results"])
      if (r.value("result", "") != "Success")
        p.push_back("capture: " + r.value("op", "?") + " failed (" + r.value("result", "?") + ")");
  // A camera gets a few seconds to deliver its first image.
  constexpr double kCameraGrace = 3.0;
  if (report.contains("frames_received") && report["frames_received"] == 0 && simSeconds >= kCameraGrace)
    p.push_back("the camera delivered no image");
  return p;
}

// The end-of-run table on the terminal: the scenes visited, the contact sheet, the frames and
// their rate, the exit reason and the problems (failures to write are said on stderr instead).
void PrintEndOfRun(const nlohmann::ordered_json& summary, const std::vector<std::string>& failures) {
  if (summary.contains("tour")) {
    const auto& tour = summary["tour"];
    for (const auto& s : tour["scenes"]) {
      std::string image = s["image"].is_string() ? s["image"].get<std::string>() : "";
      if (s["product"].is_string()) image += " + " + s["product"].get<std::string>();
      std::cout << fmt::format("  {:<22} {:<4} {:<48} {}\n", s.value("scene", "?"),
                               s.value("outcome", "") == "ok" ? "ok" : "FAIL", s.value("line", ""), image);
    }
    if (tour["contact_sheet"].is_string())
      std::cout << "  contact sheet " << tour["contact_sheet"].get<std::string>() << "\n";
  }
  const auto& ms = summary["frame_ms"];
  auto rate = [](double frameMs) { return frameMs > 0 ? 1000.0 / frameMs : 0.0; };
  std::cout << fmt::format("  {} frames; frame time p50 {:.1f} ms ({:.0f} Hz), p99 {:.1f} ms ({:.0f} Hz)\n",
                           summary["frames"].get<long>(), ms["p50"].get<double>(), rate(ms["p50"].get<double>()),
                           ms["p99"].get<double>(), rate(ms["p99"].get<double>()));
  std::cout << "  exit reason: " << summary["exit_reason"].get<std::string>() << "\n";
  std::vector<std::string> shown;
  for (const auto& p : summary["problems"])
    if (std::find(failures.begin(), failures.end(), p.get<std::string>()) == failures.end())
      shown.push_back(p.get<std::string>());
  if (shown.empty() && failures.empty()) std::cout << "  problems: none\n";
  for (const std::string& p : shown) std::cout << "lmsdk-player: problem: " << p << "\n";
}

nlohmann::json NumberOrNull(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace

PlayerRun::PlayerRun(PlayerOptions options)
    : m_Options(std::move(options)),
      m_MainThread(std::this_thread::get_id()),
      m_Stats(!m_Options.frameTimesPath.empty()),
      m_ErrorWindow(m_Options.confirmAfter),
      m_Display([this](std::string& error) { return WriteDisplay(error); }, kDisplayTakeWait, kDisplayWriteWait),
      m_Loop(m_Options, m_Addons, m_Ending, [this](double frameMs) { AfterFrame(frameMs); }) {}

int PlayerRun::Execute() {
  TakeSimConfigFromEnvironment(m_Options);
  Examples::RegisterScenes();
  if (std::string why; !PrepareReplay(m_Options, why)) {
    std::cerr << "lmsdk-player: " << why << "\n";
    return kExitBadInput;
  }
  if (m_Options.listScenes) {
    for (int i = 0; i < Vexo::SceneManager::sceneCountInBuildSettings(); ++i)
      std::cout << Vexo::SceneManager::NameOfBuildIndex(i) << "\n";
    return kExitFramesDone;
  }
  std::string error;
  int status = SetUpRun(m_Options, m_Log, error);
  if (status == 0) {
    m_RunStart = Vexo::Time::unscaledTimeAsDouble();
    if (!m_Addons.SetUp(error)) status = kExitBadInput;
  }
  if (status != 0) {
    std::cerr << "lmsdk-player: " << error << "\n";
    return status;
  }
  Install();
  m_Loop.Run();
  if (m_Loop.Settle()) EndWithoutKill();
  {
    // A kill under way ends the process while this waits; one after this point does nothing.
    std::lock_guard lock(m_EndMutex);
    m_Ended = true;
  }
  m_Log.Flush();  // the log before the image, on a disk that fills up
  m_Display.Write();
  nlohmann::ordered_json summary = BuildSummary(m_Addons.ExitReason("frames_done"));
  m_Addons.Remove();
  Remove();
  Vexo::Player::Shutdown();
  // The app has closed (its scene went, and the session with it): what the glasses library still
  // holds once the worker and the render thread have done the teardown handed to them.
  LMKernal::AsyncTaskExecuter::Instance().WaitUntilIdle();
  if (auto* device = Vexo::GraphicsDevice::Get()) device->Finish();
  summary["live_handles"] = LiveHandleCounts();
  return FinishOutputs(std::move(summary), kExitFramesDone);
}

void PlayerRun::Install() {
  m_WallStart = Clock::now();
  m_Loop.Install(m_RunStart);
  m_Timers.Install();
  m_LogSink = Vexo::Debug::AddSink([this](Vexo::LogType type, std::string_view line) {
    static constexpr const char* kPrefix[] = {"", "Warning: ", "Error: "};
    m_Log.WriteLine(kPrefix[int(type)], line);
  });
  // Only asked for here: a main thread that read and encoded the display while the SDK's release
  // waited for it would keep it from destroying the session in time.
  m_Ending.SetOnBegin([] { RequestDisplaySnapshot(); });
  m_Ending.Attach();
  Examples::AppManager::OnQuitApplication.Add({this, &PlayerRun::OnUserQuit});
  Android::Process::SetTerminator([this](int) { OnProcessKilled(); });
  m_Addons.Install(m_RunStart);
  m_Addons.WatchFrameStats(&m_Stats);
  m_Registration.Install();
}

void PlayerRun::Remove() {
  Examples::AppManager::OnQuitApplication.Remove({this, &PlayerRun::OnUserQuit});
  m_Timers.Remove();
  m_Loop.Remove();
  m_Registration.Remove();
}

void PlayerRun::AfterFrame(double frameMs) {
  const uint64_t composed = LMSimGetComposedFrameCount();
  LMSimFrameRecord record{};
  const bool newComposition = composed != m_LastComposed && LMSimGetLastFrameRecord(&record) == LM_SUCCESS;
  m_LastComposed = composed;
  FrameSample frame;
  frame.wallMs = frameMs;
  frame.sdkUs = m_Timers.SdkUs();
  frame.engineUs = m_Timers.EngineUpdateUs();
  frame.simSeconds = Vexo::Time::unscaledTimeAsDouble() - m_RunStart;
  frame.trackingReady = LMKernal::LMFrame::isHeadPoseReady();
  frame.composed = composed;
  frame.ending = m_Ending.Started();
  if (newComposition) {
    frame.compositorUs = double(record.compose_real_nanos) / 1e3;
    frame.poseError = CheckComposedPose(record);
  }
  m_Stats.Add(frame);
  m_Registration.AfterFrame();
  m_Log.WriteOut();
  m_ErrorWindow.CheckAfterFrame();
  m_View.Publish(MainThreadView::Capture(m_Addons));
  m_Display.Serve();
}

void PlayerRun::OnUserQuit() { m_Ending.BeginBy("home_menu_quit"); }

bool PlayerRun::WriteDisplay(std::string& error) {
  // The display as it was when the app began to end, if it did: its release takes the display down.
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (TakeDisplaySnapshot(rgba, width, height, kDisplayWriteWait))
    return WriteDisplayPng(m_Options.displayPng, std::move(rgba), width, height, error);
  return WriteDisplayPng(m_Options.displayPng, error);
}

void PlayerRun::EndWithoutKill() {
  std::unique_lock lock(m_EndMutex);
  m_Ended = true;
  Vexo::Debug::LogWarning("[lmsdk-player] The app began to end but its process was not killed in time.");
  m_Display.Write();
  std::_Exit(FinishOutputs(BuildSummary(m_Ending.Reason()), kExitAppEnded));
}

void PlayerRun::OnProcessKilled() {
  // A second kill waits here while the first one ends the process.
  std::unique_lock lock(m_EndMutex);
  if (m_Ended) return;  // the run already ended by its frames
  m_Ended = true;
  m_Log.Flush();
  m_Display.Write();
  // Disconnects that came together are decided side by side: the first to arrive names the exit.
  m_Ending.WaitForDecisions(FrameLoop::kDecisionWait);
  const std::string reason = m_Ending.Reason();
  Vexo::Debug::Log("[lmsdk-player] The app killed its process (" + reason + ").");
  int status = FinishOutputs(BuildSummary(reason), kExitAppEnded);
  std::fflush(nullptr);
  std::_Exit(status);
}

std::vector<std::string> PlayerRun::Problems(const FrameStats::Figures& figures, const MainThreadView& view) const {
  std::vector<std::string> p;
  if (LMSimGetComposedFrameCount() == 0) p.push_back("no frame was composed on the glasses");
  if (!m_Display.Written()) {
    if (auto error = m_Display.Error())
      p.push_back("the display image could not be written: " + *error);
    else
      p.push_back("no display image");
  }
  if (!figures.trackingReady) p.push_back("tracking never became ready (the SDK had no head pose)");
  if (figures.dropped)
    p.push_back(std::to_string(figures.dropped) + " frames dropped (not composed) after the first composed frame");
  if (auto tip = m_ErrorWindow.Message()) p.push_back("the SDK showed its error window: " + *tip);
  for (const std::string& c : CaptureProblems(view, figures.simSeconds)) p.push_back(c);
  for (const std::string& c : CameraProblems()) p.push_back(c);
  for (const std::string& c : StreamProblems()) p.push_back(c);
  return p;
}

nlohmann::ordered_json PlayerRun::BuildSummary(const std::string& exitReason) {
  // The main thread's own state as it is now on the main thread, else as of its last frame.
  std::shared_ptr<const MainThreadView> view =
      OnMainThread() ? std::make_shared<const MainThreadView>(MainThreadView::Capture(m_Addons)) : m_View.Read();
  if (!view) view = std::make_shared<const MainThreadView>();
  const FrameStats::Figures f = m_Stats.Read();
  const double wall = std::chrono::duration<double>(Clock::now() - m_WallStart).count();
  const std::optional<std::string> tip = m_ErrorWindow.Message();
  nlohmann::ordered_json s;
  s["start_scene"] = m_Options.scene;
  s["scene_at_end"] = view->activeScene;
  s["frames"] = f.frames;
  s["sim_seconds"] = NumberOrNull(f.simSeconds);
  s["wall_seconds"] = wall;
  s["session_state"] = SessionStateName();
  s["compositor_frames"] = LMSimGetComposedFrameCount();
  // The same figures as the window's debug panel.
  const nlohmann::ordered_json figures = FrameFiguresJson(f);
  s["frame_ms"] = figures["frame_ms"];
  s["sdk_main_thread_us"] = figures["sdk_main_thread_us"];
  s["engine_update_us"] = figures["engine_update_us"];
  s["pose_samples"] = f.poseSamples;
  s["pose_error"] = f.poseSamples
                        ? nlohmann::ordered_json{{"max_m", f.maxPoseError.meters}, {"max_deg", f.maxPoseError.degrees}}
                        : nlohmann::ordered_json(nullptr);
  s["registration"] = m_Registration.SummaryEntry();
  s["error_tip"] = tip ? nlohmann::json(*tip) : nlohmann::json(nullptr);
  s["exit_reason"] = exitReason;
  s["problems"] = Problems(f, *view);
  if (nlohmann::ordered_json stream = StreamEntry(); !stream.is_null()) s["stream"] = std::move(stream);
  s["scene_report"] = view->sceneReport;
  s["outputs"] = {{"log", m_Log.Path()},
                  {"summary", m_Options.summaryPath},
                  {"display_png", m_Display.Written() ? nlohmann::json(m_Options.displayPng) : nlohmann::json(nullptr)},
                  {"files", view->sceneFiles}};
  s["live_handles"] = LiveHandleCounts();
  for (const auto& [key, value] : view->addons.items()) {
    if (key == "outputs") {
      for (const auto& file : value["files"]) s["outputs"]["files"].push_back(file);
    } else {
      s[key] = value;
    }
  }
  return s;
}

int PlayerRun::FinishOutputs(nlohmann::ordered_json summary, int status) {
  std::vector<std::string> failures;
  status = m_Addons.Finish(summary, status);
  Vexo::Debug::Log("[lmsdk-player] Run ended (" + summary["exit_reason"].get<std::string>() + ").");
  Vexo::Debug::RemoveSink(m_LogSink);
  m_Log.Close();
  if (std::string e = m_Log.Error(); !e.empty()) {
    failures.push_back(e);
    summary["problems"].push_back(e);
  }
  if (auto e = m_Display.Error()) failures.push_back("the display image could not be written: " + *e);
  std::string error;
  const bool summaryWritten = WriteFileAtomically(m_Options.summaryPath, summary.dump(2) + "\n", error);
  if (!summaryWritten) failures.push_back("the summary could not be written: " + error);
  if (!m_Options.frameTimesPath.empty() &&
      !WriteFileAtomically(m_Options.frameTimesPath, m_Stats.FrameTimesCsv(), error))
    failures.push_back("the frame times could not be written: " + error);

  std::cout << (status == kExitAppEnded ? "\n" : "");
  PrintEndOfRun(summary, failures);
  std::cout << "lmsdk-player: ";
  if (status == kExitAppEnded)
    std::cout << "the app ended itself (" << summary["exit_reason"].get<std::string>() << "); ";
  std::cout << "outputs in " << m_Options.outDir << ":";
  const char* sep = " ";
  if (m_Log.Error().empty()) {
    std::cout << sep << "log " << m_Log.Path();
    sep = ", ";
  }
  if (summaryWritten) {
    std::cout << sep << "summary " << m_Options.summaryPath;
    sep = ", ";
  }
  if (m_Display.Written()) std::cout << sep << "display " << m_Options.displayPng;
  std::cout << "\n";
  std::cout.flush();
  for (const std::string& f : failures) std::cerr << "lmsdk-player: " << f << "\n";
  std::cerr.flush();
  return failures.empty() ? status : kExitOutputs;
}

}  // namespace Player
