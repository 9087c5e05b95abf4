/*
 * Walks the examples' scenes one after another, works them through simulated input and saves an
 * image of each. Step drives a small state machine: WaitScene holds until the target scene is
 * active and settled, Arrive gets its timed actions from PlanFor, Act runs them as they fall due,
 * and Leave describes the scene and moves on by a swipe or a load. DescribeScene turns a scene's
 * JSON report into a line and its failures. Finish builds the contact sheet, and Report and Files
 * give the result. Once m_Done is set, Step does nothing.
 */
#include "HubTour.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ContactSheet.h"
#include "DisplayCapture.h"
#include "InputScript.h"
#include "lm_sim.h"
#include "scenes/GameScenes.h"
#include "shell/ExamplesHub.h"
#include "ExampleScenes.h"
#include "vexo/Debug.h"
#include "vexo/SceneManager.h"
#include "vexo/Screen.h"
#include "vexo/graphics/ImageCodec.h"

namespace Player {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kTablePitchDeg = 30.0f;  // HelloMR's table, seen from where the tour stands
constexpr double kStep = 0.05;           // between the edges of a click, so each reaches its own state update

// Touchpad positions the SDK's parser reads as TRIGGER (centre) and APP (upper area).
constexpr float kTriggerTouch[2] = {0.0f, 0.1f};
constexpr float kAppTouch[2] = {0.0f, 0.7f};

// Sends the whole button mask with the touch, so a call must repeat what is to stay held: buttons
// 0 lets the trigger go. The pose is not among the fields, which lets a drag combine this with
// AimController.
void PushController(uint32_t buttons, bool touching, float x = 0, float y = 0) {
  LMSimControllerInput in{};
  in.fields = LM_SIM_INPUT_BUTTONS | LM_SIM_INPUT_TOUCH;
  in.buttons = buttons;
  in.touching = touching ? 1 : 0;
  in.touch_x = x;
  in.touch_y = y;
  if (LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[HubTour] The simulated controller refused the input.");
}

// Aims the controller: yaw about +y (positive turns left), then pitch about +x (degrees).
void AimController(float yawDeg, float pitchDeg) {
  const float hy = yawDeg * kDeg * 0.5f, hp = pitchDeg * kDeg * 0.5f;
  const float cy = std::cos(hy), sy = std::sin(hy), cp = std::cos(hp), sp = std::sin(hp);
  LMSimControllerInput in{};
  in.fields = LM_SIM_INPUT_POSE;
  in.position = {0.15f, -0.35f, -0.3f};
  // The product of the yaw and pitch quaternions (x, y, z, w), built from half angles. Yaw 10 and
  // pitch 0 give about (0, 0.087, 0, 0.996).
  in.rotation = {cy * sp, sy * cp, -sy * sp, cy * cp};
  if (LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[HubTour] The simulated controller refused the pose.");
}

const nlohmann::ordered_json& Values() { return Examples::SceneReport().values; }

// The capture result of `op` the scene reported last, or null.
const nlohmann::ordered_json* ResultOf(const nlohmann::ordered_json& report, const std::string& op) {
  // The pointer leads into `report`, so it holds only while that lives unchanged. The loop runs to
  // the end because a later entry for the same op replaces an earlier one.
  const nlohmann::ordered_json* found = nullptr;
  if (report.contains("results") && report["results"].is_array())
    for (const auto& r : report["results"])
      if (r.value("op", "") == op) found = &r;
  return found;
}

// True for a failed result as well: a plan waiting on it goes on, and the failure comes out later
// through CaptureFailures.
bool Reported(const std::string& op) { return ResultOf(Values(), op) != nullptr; }

// A missing or non-numeric value reads as 0, so a caller that must tell the two apart checks
// contains first, as the RGBCamera branch does.
int IntOf(const nlohmann::ordered_json& report, const char* key) {
  return report.contains(key) && report[key].is_number() ? report[key].get<int>() : 0;
}

std::string Plural(int n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

// Runs a command and returns what it printed; empty when it failed.
std::string Output(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {};
  // The pipe is read to its end before pclose; a command with much to print would otherwise block
  // on a full pipe while pclose waits for it.
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  return ::pclose(p) == 0 ? out : std::string();
}

// Makes one shell word. A quote inside closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// "2.0 s, 60 frames, audio" for a clip, read with ffprobe; empty when it cannot be read.
std::string ProbeClip(const std::string& file) {
  const std::string out = Output(
      "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames"
      ":format=duration -of json " +
      Quoted(file) + " 2>/dev/null");
  // Parsed without exceptions: the empty text of a failed ffprobe gives a discarded value, and so
  // an empty description.
  const nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  if (j.is_discarded() || !j.contains("format")) return {};
  long frames = 0;
  bool audio = false;
  for (const auto& s : j.value("streams", nlohmann::json::array())) {
    // ffprobe writes these numbers as JSON strings, hence atol here and atof for the duration.
    if (s.value("codec_type", "") == "video") frames = std::atol(s.value("nb_read_frames", "0").c_str());
    if (s.value("codec_type", "") == "audio") audio = true;
  }
  const double seconds = std::atof(j["format"].value("duration", "0").c_str());
  return fmt::format("{:.1f} s, {} frames, {}", seconds, frames, audio ? "audio" : "no audio");
}

// A frame from the middle of the clip as a PNG beside it; empty when it cannot be taken.
std::string ClipFrame(const std::string& file, const std::string& png) {
  // Written under a temporary name and renamed, so `png` does not appear half done. The name still
  // ends in .png because ffmpeg picks the image format from it.
  const std::string part = png + ".part.png";
  const std::string cmd =
      "ffmpeg -v error -nostdin -y -ss 1.0 -i " + Quoted(file) + " -frames:v 1 " + Quoted(part) + " >/dev/null 2>&1";
  std::error_code ec;
  // The exit status is not enough: ffmpeg can end with 0 and no file when the seek to 1.0 s lands
  // past the end of a short clip.
  if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(part, ec)) {
    std::filesystem::remove(part, ec);
    return {};
  }
  std::filesystem::rename(part, png, ec);
  return ec ? std::string() : png;
}

// Decodes the whole image, not just its header, so true also says that the file is readable, which
// DescribeScene relies on for the photo.
bool ImageSize(const std::string& path, int& width, int& height) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> rgba;
  bool opaque = false;
  std::string error;
  return !bytes.empty() && Vexo::ImageCodec::Decode(bytes, rgba, width, height, opaque, error);
}

// Adds one entry per result other than Success, as op and result; one without a result field
// counts as failed and reads "TakePhotoToFile ?".
void CaptureFailures(const nlohmann::ordered_json& report, std::vector<std::string>& failures) {
  if (!report.contains("results") || !report["results"].is_array()) return;
  for (const auto& r : report["results"])
    if (r.value("result", "") != "Success") failures.push_back(r.value("op", "?") + " " + r.value("result", "?"));
}

}  // namespace

// Picks the wording by scene name first, then by the keys in the report, and falls back to
// "shown". `probe` may be empty, as in Capture: a finished clip is then called unreadable and
// noted as a failure, which does no harm there because Capture keeps nothing but the line.
SceneOutcome DescribeScene(const std::string& scene, const nlohmann::ordered_json& report,
                           const std::function<std::string(const std::string& file)>& probe) {
  SceneOutcome o;
  CaptureFailures(report, o.failures);
  if (scene == "Input-Interaction") {
    o.line = Plural(IntOf(report, "clicks"), "click", "clicks") + ", " +
             Plural(IntOf(report, "drag_begins"), "drag", "drags");
  } else if (scene == "Input-ControllerInfo") {
    if (report.contains("slots") && report["slots"].is_array() && !report["slots"].empty()) {
      const auto& s = report["slots"][0];
      std::string held;
      for (const auto& b : s.value("buttons", nlohmann::ordered_json::array()))
        held += (held.empty() ? "" : "+") + b.get<std::string>();
      o.line = fmt::format("{} controller(s), held: {}", IntOf(report, "controller_count"),
                           held.empty() ? std::string("none") : held);
      if (s.value("touching", false) && s.contains("touch"))
        o.line += fmt::format(", touch ({:.2f}, {:.2f})", s["touch"][0].get<double>(), s["touch"][1].get<double>());
    } else {
      o.line = "no controller state";
    }
  } else if (scene == "RGBCamera") {
    o.line = fmt::format("camera {}x{} {}, {} frames", IntOf(report, "width"), IntOf(report, "height"),
                         report.value("format", "?"), IntOf(report, "frames_received"));
    if (report.contains("frames_received") && IntOf(report, "frames_received") == 0)
      o.failures.push_back("the camera delivered no image");
  } else if (scene == "RGBCamera-Capture") {
    const auto* file = ResultOf(report, "TakePhotoToFile");
    if (file && file->value("result", "") == "Success" && file->contains("file")) {
      o.product = (*file)["file"].get<std::string>();
      int w = 0, h = 0;
      if (ImageSize(o.product, w, h))
        o.line = fmt::format("photo {}x{} {}", w, h, report.value("format", "?"));
      else
        o.failures.push_back("the photo " + o.product + " cannot be read");
    } else {
      o.line = "no photo";
    }
    // Whole kilobytes, rounded down: 2500 bytes show as 2 KB.
    if (report.contains("memory_photo_bytes"))
      o.line += fmt::format(", one to memory ({} KB {})", IntOf(report, "memory_photo_bytes") / 1024,
                            report.value("memory_photo_format", "?"));
  } else if (scene == "RGBCamera-Record") {
    const auto* stop = ResultOf(report, "StopRecording");
    if (stop && stop->value("result", "") == "Success" && stop->contains("file")) {
      o.product = (*stop)["file"].get<std::string>();
      const std::string clip = probe ? probe(o.product) : std::string();
      if (clip.empty()) o.failures.push_back("the clip " + o.product + " cannot be read");
      o.line = "clip " + (clip.empty() ? std::string("unreadable") : clip);
    } else {
      o.line = "no clip";
    }
  } else if (scene == "ImageTracking") {
    o.line = fmt::format("image tracking {}, {} found", report.value("image_tracking_enabled", false) ? "on" : "off",
                         IntOf(report, "images_found"));
  } else if (scene == "HelloMR" && report.contains("on_table")) {
    const auto& plane = report["table_plane"];
    o.line = report.value("on_table", false) && plane.is_object()
                 ? fmt::format("objects on the table (plane {})", plane.value("id", uint64_t{0}))
                 : std::string("objects at their spots, no table found");
  } else if (report.contains("spawned_total")) {
    o.line = fmt::format("{} spawned, {}", IntOf(report, "spawned_total"),
                         Plural(IntOf(report, "hits_total"), "hit", "hits"));
  } else {
    o.line = "shown";
  }
  if (report.contains("param_error")) o.failures.push_back("bad parameters " + report["param_error"].dump());
  return o;
}

// Splits the hub's scenes into those to visit and those not in the build, keeping the hub's order,
// and puts the games behind them. If the first target is not START_SCENE, the tour is done before
// its first step and Report carries the reason.
HubTour::HubTour(std::string outDir) : m_OutDir(std::move(outDir)) {
  for (const std::string& name : Examples::ExamplesHub::SceneNames()) {
    (Vexo::SceneManager::IsInBuild(name) ? m_Targets : m_Skipped).push_back(name);
  }
  // Taken before the games are added: an index below it is reached by a swipe in the hub, one from
  // it on by loading the scene directly.
  m_HubCount = m_Targets.size();
  for (const char* game :
       {Examples::GameScenes::OrbsName, Examples::GameScenes::ShooterName, Examples::GameScenes::SpawnersName})
    if (Vexo::SceneManager::IsInBuild(game)) m_Targets.push_back(game);
  if (m_Targets.empty() || m_Targets.front() != START_SCENE) {
    m_Failure = std::string("the tour starts in ") + START_SCENE + ", which is not in the build";
    m_Done = true;
  }
}

HubTour::~HubTour() = default;

// Half of a swipe: `touching` puts the finger down, a second call without it lifts it. The time is
// noted for the finger down alone, and both SWIPE_SECONDS and RETRY_SECONDS count from it.
void HubTour::Swipe(double now, bool touching) {
  LMSimControllerInput in{};
  in.fields = LM_SIM_INPUT_TOUCH;
  in.touching = touching ? 1 : 0;
  in.touch_x = 0.9f;  // past the hub's 0.8: the next scene
  if (LMSimPushControllerInput(0, &in) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[HubTour] The simulated controller refused the swipe.");
  if (touching) m_SwipeAt = now;
}

// Builds the list of actions that Act works off later. A delay counts from the moment the previous
// action ran; `ready`, if given, is then polled until it holds, and `what` becomes the scene's
// outcome if it does not in time. A scene without steps of its own gets a single picture.
std::vector<HubTour::Action> HubTour::PlanFor(const std::string& scene) {
  std::vector<Action> plan;
  auto add = [&plan](double delay, std::function<void()> run, std::function<bool()> ready = {}, std::string what = {}) {
    plan.push_back({delay, std::move(ready), std::move(run), std::move(what)});
  };
  // A whole click: the finger down in an earlier state than the press, as on the real touchpad.
  auto click = [&add](const float* touch, double delay) {
    // The lambdas keep the pointer, not the two numbers, so `touch` must outlive the plan; the
    // arrays passed in are constants of this namespace.
    add(delay, [touch] { PushController(0, true, touch[0], touch[1]); });
    add(kStep, [touch] { PushController(LM_CONTROLLER_BUTTON_TRIGGER, true, touch[0], touch[1]); });
    add(kStep, [touch] { PushController(0, true, touch[0], touch[1]); });
    add(kStep, [] { PushController(0, false); });
  };
  auto snap = [&add, this](double delay) { add(delay, [this] { Capture(); }); };

  if (scene == "HelloMR" && LMSimGetWorldSurfaceCount() > 0) {
    // In a room: look down at the table until the scene has found it and put its objects on it,
    // then ahead again.
    add(0, [this] { HoldHeadDown(true); });
    // An action that does nothing but wait: the next delay starts when the condition holds.
    add(
        0, [] {}, [] { return Values().value("on_table", false); }, "the table was never found");
    snap(0.2);
    add(0, [this] { HoldHeadDown(false); });
  } else if (scene == "Input-Interaction") {
    click(kTriggerTouch, 0);
    click(kTriggerTouch, 0.2);
    // The drag target sits left of the button on the canvas; press on it and pull it further left.
    const float atTarget = std::atan(0.35f / 2.0f) / kDeg;
    add(0.2, [atTarget] { AimController(atTarget, 0); });
    // The finger goes down once the scene itself names the drag target as hit, so the press that
    // follows does not land beside it.
    add(
        0.2, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); },
        [] {
          const auto& hit = Values().value("last_hit", nlohmann::ordered_json());
          return hit == "DragTarget" || hit == "DragHandle";
        },
        "the laser never reached the drag target");
    add(kStep, [] { PushController(LM_CONTROLLER_BUTTON_TRIGGER, true, kTriggerTouch[0], kTriggerTouch[1]); });
    // Eight moves of 0.6 degrees carry the aim from about 9.9 to 14.7 degrees left in 0.4 s or a
    // little more. The trigger stays down meanwhile, since AimController sends no buttons.
    for (int i = 1; i <= 8; ++i) add(kStep, [atTarget, i] { AimController(atTarget + float(i) * 0.6f, 0); });
    add(kStep, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(0, false); });
    snap(0.3);
    // Back to straight ahead, so the next scene does not start with the controller turned aside.
    add(0, [] { AimController(0, 0); });
  } else if (scene == "Input-ControllerInfo") {
    add(0, [] { PushController(0, true, 0.5f, -0.4f); });
    add(0.2, [] { PushController(LM_CONTROLLER_BUTTON_TRIGGER, true, 0.5f, -0.4f); });
    // Taken while the trigger is held, so that the panel in the picture shows it.
    snap(0.3);
    add(kStep, [] { PushController(0, true, 0.5f, -0.4f); });
    add(kStep, [] { PushController(0, false); });
  } else if (scene == "RGBCamera-Capture") {
    add(
        0, [] {}, [] { return Reported("StartPhotoMode"); }, "photo mode never started");
    click(kTriggerTouch, 0);
    add(
        0, [] {}, [] { return Reported("TakePhotoToFile"); }, "the photo to a file never came back");
    // Sent after the first photo has been reported, which keeps the two captures from overlapping.
    click(kAppTouch, 0);
    add(
        0, [] {}, [] { return Reported("TakePhotoToMemory"); }, "the photo to memory never came back");
    snap(0.3);
  } else if (scene == "RGBCamera-Record") {
    add(
        0, [] {}, [] { return Reported("StartVideoMode"); }, "video mode never started");
    // Started and stopped by a click each, CLIP_SECONDS apart.
    add(0, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(LM_CONTROLLER_BUTTON_TRIGGER, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(0, false); });
    snap(CLIP_SECONDS / 2);
    // The 3 * kStep make the two presses CLIP_SECONDS apart: 0.05 + 0.05 from the first press to
    // the finger up, half a clip to the picture, half a clip less 0.15 to the finger down and 0.05
    // to the second press. Waiting for the next frame adds a little to each.
    add(CLIP_SECONDS / 2 - 3 * kStep, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(LM_CONTROLLER_BUTTON_TRIGGER, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(0, true, kTriggerTouch[0], kTriggerTouch[1]); });
    add(kStep, [] { PushController(0, false); });
    add(
        0, [] {}, [] { return Reported("StopRecording"); }, "the recording never stopped");
  } else if (m_Index >= m_HubCount) {
    // A game: clicks at the centre of the screen and the jump key, for a few seconds.
    const int x = Vexo::Screen::width() / 2, y = Vexo::Screen::height() / 2;
    // Doubled braces are literal ones for fmt; {0} and {1} are the centre, 960 and 540 on a 1920 x
    // 1080 screen.
    const std::string script = fmt::format(
        R"([{{"at_s": 0.5, "click": [{0}, {1}]}}, {{"at_s": 1.0, "key": "Space"}}, {{"at_s": 1.2, "click": [{0}, {1}]}},
            {{"at_s": 1.6, "button": "Jump"}}, {{"at_s": 2.0, "click": [{0}, {1}]}}])",
        x, y);
    std::string error;
    if (auto parsed = InputScript::Parse(script, error)) {
      m_GameInput = std::make_unique<InputScript>(std::move(*parsed));
      // The script's times count from here: Step feeds it now - m_GameStart, so the click at 0.5
      // comes half a second after arrival.
      m_GameStart = m_Now;
    } else {
      Vexo::Debug::LogError("[HubTour] " + error);
    }
    snap(PLAY_SECONDS);
    add(0, [this] { m_GameInput.reset(); });
  } else {
    snap(0);
  }
  return plan;
}

// Starts a new shot and its plan. The actions begin with the next Step, and the first delay counts
// from this moment.
void HubTour::Arrive(double now) {
  m_Current = Shot{};
  m_Current.scene = m_Targets[m_Index];
  m_Current.at = now;
  m_Actions = PlanFor(m_Current.scene);
  m_NextAction = 0;
  m_ActionAt = now;
  m_Phase = Phase::Acting;
}

// Runs the actions that are due, several in one call when their delays are 0. As m_ActionAt is set
// to `now` after each, an action with a kStep delay has to wait for a later frame, which keeps the
// edges of a click apart.
void HubTour::Act(double now) {
  while (m_NextAction < m_Actions.size()) {
    // A reference into m_Actions, so no action may change that list while it runs.
    const Action& a = m_Actions[m_NextAction];
    if (now - m_ActionAt < a.delay) return;
    if (a.ready && !a.ready()) {
      // The timeout starts after the delay. Once it has passed, the rest of the plan is given up,
      // but the tour goes on to the next scene.
      if (now - m_ActionAt < a.delay + WAIT_TIMEOUT) return;
      m_Current.outcome = a.what;
      Vexo::Debug::LogWarning("[HubTour] " + m_Current.scene + ": " + a.what);
      // The plan's own picture may still have been ahead; without this the shot would have no
      // image.
      if (m_Current.image.empty()) Capture();
      if (m_Done) return;
      m_NextAction = m_Actions.size();
      break;
    }
    a.run();
    ++m_NextAction;
    m_ActionAt = now;
    // The action may have been a Capture that could not write and ended the tour; going on to
    // Leave would store this shot and finish a second time.
    if (m_Done) return;
  }
  Leave(now);
}

void HubTour::Capture() {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_OutDir) / "scenes", ec);
  // Numbered from 1 with two digits, so the files sort in tour order: index 0 gives 01-, index 9
  // gives 10-.
  const std::string path = fmt::format("{}/scenes/{:02}-{}.png", m_OutDir, m_Index + 1, m_Targets[m_Index]);
  std::string error;
  // A display image that cannot be written ends the whole tour, unlike a step that times out.
  if (!WriteDisplayPng(path, error)) {
    m_Failure = "could not write the display image " + path;
    if (!error.empty()) Vexo::Debug::LogError("[HubTour] " + error);
    Vexo::Debug::LogError("[HubTour] " + m_Failure);
    Finish();
    return;
  }
  m_Current.image = path;
  // What the image shows, said now: the controller panel changes once the buttons go up.
  m_Current.line = DescribeScene(m_Current.scene, Values(), {}).line;
}

void HubTour::HoldHeadDown(bool down) {
  // Makes the call in Leave cost nothing in scenes that did not move the head.
  if (down == m_HeadDown) return;
  // A pitch about x, as the simulator's head poses take it (x, y, z, w).
  constexpr float kHalfPitch = -kTablePitchDeg * kDeg / 2;
  // The pitch of -30 degrees enters as its half, -15, which gives about (-0.259, 0, 0, 0.966).
  const LMApiVector3f at{0, 0, 0};
  const LMApiVector4f pitch{std::sin(kHalfPitch), 0, 0, std::cos(kHalfPitch)};
  if (LMSimSetLiveHeadPose(down ? 1 : 0, &at, &pitch) != LM_SUCCESS)
    Vexo::Debug::LogWarning("[HubTour] The simulated glasses refused the head pose.");
  m_HeadDown = down;
}

// Closes the current shot and heads for the next target. The report is copied into the shot first,
// since the values belong to whatever scene is running.
void HubTour::Leave(double now) {
  HoldHeadDown(false);  // also when the scene never found its table
  Shot shot = std::move(m_Current);
  shot.report = Values();
  SceneOutcome o = DescribeScene(shot.scene, shot.report, ProbeClip);
  if (o.line.rfind("clip", 0) == 0 || shot.line.empty()) shot.line = o.line;  // a clip is known once it ended
  // An outcome left by a timeout in Act stays in front, and the report's failures follow it after
  // "; ".
  for (const std::string& f : o.failures) shot.outcome += (shot.outcome.empty() ? "" : "; ") + f;
  if (shot.outcome.empty()) shot.outcome = "ok";
  if (!o.product.empty()) {
    // A clip cannot go on the contact sheet, so a still from it stands in as the product; a photo
    // is used as it is. m_Index has not moved yet, so the still gets the same number as the
    // scene's display image.
    if (shot.scene == "RGBCamera-Record") {
      shot.product =
          ClipFrame(o.product, fmt::format("{}/scenes/{:02}-{}-clip.png", m_OutDir, m_Index + 1, shot.scene));
      if (shot.product.empty()) Vexo::Debug::LogWarning("[HubTour] No frame could be taken from " + o.product);
    } else {
      shot.product = o.product;
    }
  }
  Vexo::Debug::Log("[HubTour] " + shot.scene + ": " + shot.line + " (" + shot.outcome + "), " + shot.image);
  m_Shots.push_back(std::move(shot));
  if (++m_Index == m_Targets.size()) {
    Finish();
    return;
  }
  // One timeout covers the whole wait for the next scene, repeated swipes included.
  m_WaitStart = now;
  m_Phase = Phase::WaitScene;
  if (m_Index < m_HubCount) {
    Swipe(now, true);
    m_Phase = Phase::Swiping;
  } else {
    Vexo::SceneManager::LoadScene(m_Targets[m_Index]);
  }
}

// Call once per frame with a time that does not run back. Due game input is fed before the phase
// is handled, and the active scene is followed in every phase, so m_SceneSince is right when
// WaitScene comes to read it.
void HubTour::Step(double now) {
  if (m_Done) return;
  m_Now = now;
  if (m_GameInput) m_GameInput->FeedDue(now - m_GameStart);
  const Vexo::Scene active = Vexo::SceneManager::GetActiveScene();
  const std::string name = active.IsValid() ? active.name() : std::string();
  if (name != m_LastActive) {
    m_LastActive = name;
    m_SceneSince = now;
  }
  switch (m_Phase) {
    case Phase::Swiping:
      if (now - m_SwipeAt >= SWIPE_SECONDS) {
        Swipe(now, false);
        m_Phase = Phase::WaitScene;
      }
      return;
    case Phase::Acting:
      Act(now);
      return;
    case Phase::WaitScene:
      break;
  }
  const std::string& target = m_Targets[m_Index];
  // The name alone is not enough: with a load still pending, the scene now active is about to be
  // replaced.
  if (name == target && !Vexo::SceneManager::isLoadPending()) {
    if (now - m_SceneSince >= SETTLE_SECONDS) Arrive(now);
    return;
  }
  if (now - m_WaitStart > SCENE_TIMEOUT) {
    m_Failure = "scene " + target + " did not come after " + std::to_string(int(SCENE_TIMEOUT)) + " s";
    Vexo::Debug::LogError("[HubTour] " + m_Failure);
    Finish();
    return;
  }
  // Scenes of the hub's list that are not in the build take a swipe each without a load.
  if (m_Index > 0 && m_Index < m_HubCount && now - m_SwipeAt >= RETRY_SECONDS) {
    // m_WaitStart is left alone, so repeated swipes do not put off SCENE_TIMEOUT. Index 0 is left
    // out of this, as the tour expects to start in that scene.
    Swipe(now, true);
    m_Phase = Phase::Swiping;
  }
}

// Ends the tour, complete or not, and makes the contact sheet from the shots there are; with none
// there is no sheet.
void HubTour::Finish() {
  m_Done = true;
  m_GameInput.reset();
  if (m_Shots.empty()) return;
  std::vector<SheetImage> images;
  for (const Shot& s : m_Shots) images.push_back({s.image, s.scene + ": " + s.line, s.product});
  const std::string sheet = m_OutDir + "/scenes.png";
  std::string error;
  if (WriteContactSheet(images, sheet, 960, 2, error)) {
    m_Sheet = sheet;
    Vexo::Debug::Log("[HubTour] Contact sheet " + sheet);
  } else {
    // An earlier failure is kept, as it is what stopped the tour.
    if (m_Failure.empty()) m_Failure = error;
    Vexo::Debug::LogError("[HubTour] " + error);
  }
}

nlohmann::ordered_json HubTour::Report() const {
  auto orNull = [](const std::string& s) {
    return s.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(s);
  };
  nlohmann::ordered_json r;
  r["scenes"] = nlohmann::ordered_json::array();
  for (const Shot& s : m_Shots)
    r["scenes"].push_back({{"scene", s.scene},
                           {"image", s.image},
                           {"product", orNull(s.product)},
                           {"at_s", s.at},
                           {"line", s.line},
                           {"outcome", s.outcome},
                           {"report", s.report}});
  r["not_in_build"] = m_Skipped;
  r["contact_sheet"] = orNull(m_Sheet);
  // Each target needs a shot: 11 shots for 12 targets are not complete. Scenes outside the build
  // do not count against it, nor does a shot whose outcome is not "ok".
  r["complete"] = m_Done && m_Failure.empty() && m_Shots.size() == m_Targets.size();
  r["failure"] = orNull(m_Failure);
  return r;
}

std::vector<std::string> HubTour::Files() const {
  std::vector<std::string> files;
  for (const Shot& s : m_Shots) {
    files.push_back(s.image);
    // Takes in the stills that ClipFrame puts under scenes/; a product whose path has no such
    // folder is left out.
    if (!s.product.empty() && s.product.find("/scenes/") != std::string::npos) files.push_back(s.product);
  }
  if (!m_Sheet.empty()) files.push_back(m_Sheet);
  return files;
}

}  // namespace Player
