/*
 * Draws a PanelState as one ImGui frame per Draw and owns the ImGui context along with the values
 * picked in the combos and sliders. Pointer calls only write into that context's IO; the next Draw
 * takes them up in NewFrame, where hovering and clicks are worked out. A clicked button calls its
 * DesktopWindowPanel action at once, in the middle of drawing, while the state on show stays the
 * one passed in.
 */
#include "DesktopWindowPanelView.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "backends/imgui_impl_opengl3.h"
#include "imgui.h"
#include "lm_api.h"

namespace Player {
namespace {

// Each call leaves the panel's context current: the engine has none of its own.
struct Current {
  explicit Current(ImGuiContext* c) { ImGui::SetCurrentContext(c); }
};

// Unformatted, so a percent sign in a value, such as the battery's, is printed and not read as a
// format.
void Text(const std::string& s) { ImGui::TextUnformatted(s.c_str()); }

// Flattens a value to one line, calling itself for nested objects: {"mean": 16.667, "p": {"n": 3}}
// becomes "mean 16.67, p n 3". Nested objects get no brackets; integers, booleans, nulls and
// arrays keep their JSON form.
std::string Short(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return fmt::format("{:.2f}", v.get<double>());
  if (!v.is_object()) return v.dump();
  std::string out;
  for (const auto& [key, value] : v.items()) out += (out.empty() ? "" : ", ") + key + " " + Short(value);
  return out;
}

void JsonLines(const nlohmann::ordered_json& values) {
  for (const auto& [key, value] : values.items()) Text(key + ": " + Short(value));
}

// "CONTROLLER_CONNECTION_STATE_CONNECTED" as "CONNECTED".
std::string After(const std::string& name, const std::string& prefix) {
  // The search is pinned to position 0, so a name without the prefix in front comes back whole.
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

void Graph(const char* label, const std::vector<float>& values, const char* unit) {
  // An empty series has no maximum to dereference and no last value, so it must stop here.
  if (values.empty()) return;
  const float top = *std::max_element(values.begin(), values.end());
  // The scale runs from 0 to a tenth above the peak, so a peak of 20 gives 22. The floor of 0.001
  // keeps a series of zeros from having a range of no height. The overlay's temporary string lives
  // until the call returns.
  ImGui::PlotLines(label, values.data(), int(values.size()), 0,
                   fmt::format("last {:.2f} {}", values.back(), unit).c_str(), 0.0f, std::max(top * 1.1f, 1e-3f),
                   ImVec2(300, 48));
}

}  // namespace

DesktopWindowPanelView::DesktopWindowPanelView() {
  m_Context = ImGui::CreateContext();
  // Selected explicitly, because creating a context makes it current only if no other was.
  Current c(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the run
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The window's context is GL ES 3.
  m_BackendReady = ImGui_ImplOpenGL3_Init("#version 300 es");
}

DesktopWindowPanelView::~DesktopWindowPanelView() {
  Current c(m_Context);
  // The backend goes first: it keeps its data in the ImGui context and deletes GL objects, so the
  // window's GL context must be current here too.
  if (m_BackendReady) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m_Context);
}

void DesktopWindowPanelView::MouseMove(int x, int y) {
  Current c(m_Context);
  ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
}

void DesktopWindowPanelView::MouseButton(int button, bool down) {
  Current c(m_Context);
  // Other button numbers are dropped, which keeps the index inside ImGui's array.
  if (button >= 0 && button < 3) ImGui::GetIO().MouseDown[button] = down;
}

void DesktopWindowPanelView::Scroll(int steps) {
  Current c(m_Context);
  // Added, not assigned, so steps that arrive between two drawings sum up: two steps up give 2.
  // ImGui clears the wheel when the frame ends.
  ImGui::GetIO().MouseWheel += float(steps);
}

bool DesktopWindowPanelView::WantsMouse() const {
  Current c(m_Context);
  // Also true while a button pressed on the panel is held and the pointer has left it, so a slider
  // drag stays with the panel.
  return ImGui::GetIO().WantCaptureMouse;
}

void DesktopWindowPanelView::Draw(const PanelState& s, DesktopWindowPanel& act, int width, int height, float dt) {
  if (!m_BackendReady) return;
  Current c(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(width), float(height));
  // ImGui requires a time step above zero, so a dt of 0 is raised to 0.0001 s.
  io.DeltaTime = std::max(dt, 1e-4f);
  // The backend's new frame comes before ImGui's own, since it creates the GL objects it needs on
  // first use.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // With no settings file, these apply at the panel's first drawing in a run; later moves and
  // resizes by the user stay. The height leaves 8 pixels above and below: a 720 pixel window gives
  // 704.
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, float(height) - 16), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Debug panel (F2)")) {
    if (ImGui::CollapsingHeader("Session and tracking", ImGuiTreeNodeFlags_DefaultOpen)) {
      Text("session: " + s.sessionState + "   glasses: " + (s.glassesConnected ? "connected" : "disconnected"));
      Text("tracking: " + s.trackingMode + ", " + s.trackingState + (s.headPoseReady ? "" : " (no head pose yet)"));
      Text(fmt::format("head: ({:.2f}, {:.2f}, {:.2f}) m, yaw {:.1f} pitch {:.1f} deg", s.headPosition[0],
                       s.headPosition[1], s.headPosition[2], s.headYaw, s.headPitch));
    }
    if (ImGui::CollapsingHeader("Controllers", ImGuiTreeNodeFlags_DefaultOpen))
      for (const auto& k : s.controllers)
        Text(fmt::format("{}: {}, buttons {:#x}, touch {}, battery {}%{}", k.hand,
                         After(k.connection, "CONTROLLER_CONNECTION_STATE_"), k.buttons,
                         k.touching ? fmt::format("({:.2f}, {:.2f})", k.touchX, k.touchY) : "none", k.battery,
                         k.charging ? " charging" : ""));
    if (ImGui::CollapsingHeader("RGB camera", ImGuiTreeNodeFlags_DefaultOpen)) {
      if (!s.camera.exists)
        Text("no camera");
      else
        Text(fmt::format("{} {}x{} at {:.0f} Hz, {}; {} frames, {} dropped", s.camera.format, s.camera.width,
                         s.camera.height, s.camera.fps, s.camera.capturing ? "capturing" : "stopped",
                         s.camera.delivered, s.camera.dropped));
    }
    if (ImGui::CollapsingHeader("Scene report (capture)")) JsonLines(s.sceneReport);
    if (ImGui::CollapsingHeader("Frame times", ImGuiTreeNodeFlags_DefaultOpen)) {
      JsonLines(s.frameFigures);
      std::vector<float> frame, sdk, compositor;
      for (const auto& r : s.recentFrames) {
        frame.push_back(float(r.wallMs));
        sdk.push_back(float(r.sdkUs));
        // Rows with a negative compositor time are left out, so this graph can have fewer points
        // than the other two.
        if (r.compositorUs >= 0) compositor.push_back(float(r.compositorUs));
      }
      Graph("frame", frame, "ms");
      Graph("SDK main", sdk, "us");
      Graph("compositor", compositor, "us");
    }
    if (ImGui::CollapsingHeader("Live handles")) JsonLines(s.liveHandles);
    if (ImGui::CollapsingHeader("Drive the glasses", ImGuiTreeNodeFlags_DefaultOpen)) {
      if (ImGui::Button("Put on")) act.PutOn();
      ImGui::SameLine();
      if (ImGui::Button("Put off")) act.PutOff();
      ImGui::SameLine();
      if (ImGui::Button("Disconnect")) act.Disconnect();
      ImGui::SameLine();
      if (ImGui::Button("Reconnect")) act.Reconnect();
      // The index of the chosen entry is sent as the action's value, so the order matters:
      // "excessive motion" sends 2. Reordering the names changes what is sent.
      static const char* kReasons[] = {"none",         "initialising", "excessive motion", "insufficient features",
                                       "relocalising", "VR mode"};
      ImGui::SetNextItemWidth(180);
      ImGui::Combo("##reason", &m_Reason, kReasons, IM_ARRAYSIZE(kReasons));
      ImGui::SameLine();
      if (ImGui::Button("Lose tracking (2 s)")) act.LoseTracking(m_Reason);
      static const char* kKeys[] = {"power", "brightness up", "brightness down", "mode"};
      ImGui::SetNextItemWidth(180);
      ImGui::Combo("##key", &m_GlassesKey, kKeys, IM_ARRAYSIZE(kKeys));
      ImGui::SameLine();
      if (ImGui::Button("Press glasses key")) act.GlassesKey(m_GlassesKey);
      ImGui::SetNextItemWidth(180);
      // Moving a slider changes only the member; nothing is submitted until the button beside it
      // is clicked.
      ImGui::SliderInt("##brightness", &m_Brightness, 0, 7);
      ImGui::SameLine();
      if (ImGui::Button("Set brightness")) act.SetBrightness(m_Brightness);
      ImGui::SetNextItemWidth(180);
      ImGui::SliderInt("##controller", &m_Controller, 0, 2, "controller %d");
      ImGui::SameLine();
      // ImGui derives a button's identity from its label. The part from ## on is not shown but
      // keeps this one apart from the glasses' Disconnect button above.
      if (ImGui::Button("Disconnect##c")) act.SetControllerConnected(m_Controller, false);
      ImGui::SameLine();
      if (ImGui::Button("Connect##c")) act.SetControllerConnected(m_Controller, true);
      ImGui::SetNextItemWidth(180);
      ImGui::SliderInt("##battery", &m_Battery, 0, 100, "battery %d%%");
      ImGui::SameLine();
      if (ImGui::Button("Set battery")) act.SetControllerBattery(m_Battery);
    }
  }
  // Needed whether or not Begin returned true; a collapsed window returns false and must still be
  // closed.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace Player
