/*
 * Gathers a run in memory as a Session plus scaled images: BeginFrame advances the frame counter,
 * and Add and Snapshot file their entries under the frame it has reached. The disk is not touched
 * until Write, and one mutex guards the counter, the session and the images alike.
 */
#include "SessionRecording.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "DisplayCapture.h"
#include "vexo/AtomicFile.h"

namespace Player {

void SessionRecorder::BeginFrame(double stepSeconds) {
  std::lock_guard lock(m_Mutex);
  ++m_Frame;
  if (std::abs(stepSeconds - m_Session.stepSeconds) > 1e-9) m_Session.byFrame[m_Frame].stepSeconds = stepSeconds;
}

void SessionRecorder::Add(const WindowInput& input) {
  std::lock_guard lock(m_Mutex);
  if (input.type == WindowInput::Type::Key && !KeyName(input.key)) return;  // nothing the window maps
  // Before the first BeginFrame the counter is -1, so an input that early is filed under frame 0.
  m_Session.byFrame[std::max(0L, m_Frame)].inputs.push_back(input);
}

bool SessionRecorder::Snapshot(std::string& name) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadDisplayPixels(rgba, w, h)) return false;
  std::lock_guard lock(m_Mutex);
  name = fmt::format("snap-{:03}.png", m_Images.size() + 1);
  m_Images[name] = Downscale(rgba, w, h, m_Session.snapshotScale);
  m_Session.byFrame[std::max(0L, m_Frame)].snapshots.push_back(name);
  return true;
}

long SessionRecorder::Frame() const {
  std::lock_guard lock(m_Mutex);
  return m_Frame;
}

size_t SessionRecorder::Snapshots() const {
  std::lock_guard lock(m_Mutex);
  return m_Images.size();
}

bool SessionRecorder::Write(const std::string& dir, std::string& error) const {
  std::lock_guard lock(m_Mutex);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  Session s = m_Session;
  s.frames = std::max(1L, m_Frame + 1);
  // Images go first, so one that fails returns before a session.jsonl naming it is written.
  for (const auto& [name, image] : m_Images)
    if (!WritePng(dir + "/" + name, image, error)) return false;
  return Vexo::WriteFileAtomically(dir + "/session.jsonl", FormatSession(s), error);
}

}  // namespace Player
