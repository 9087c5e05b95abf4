#pragma once
// Records what the desktop window did, from the run's first frame (so a replay reaches the same
// state): each frame's time step and window inputs in the order they took effect, and the
// snapshots marked, each a scaled display image held until the session is written. The main
// thread records; Write may run on any thread (a kill on the SDK's worker ends the run).
#include <map>
#include <mutex>
#include <string>

#include "SessionFile.h"
#include "SnapshotImages.h"

namespace Player {

class SessionRecorder {
 public:
  // `header`: scene, window, step, params, the simulator's configuration; frames are counted here.
  explicit SessionRecorder(Session header) : m_Session(std::move(header)) {}

  // At the start of each frame, before its inputs, with the frame's time step.
  void BeginFrame(double stepSeconds);
  void Add(const WindowInput& input);
  // Reads the display now (it waits for the frames already posted); false when there is none.
  bool Snapshot(std::string& name);
  long Frame() const;
  size_t Snapshots() const;

  // DIR/session.jsonl and the snapshots beside it; the frames so far, this one included.
  bool Write(const std::string& dir, std::string& error) const;

 private:
  mutable std::mutex m_Mutex;
  Session m_Session;  // guarded by m_Mutex
  std::map<std::string, RgbaImage> m_Images;
  long m_Frame = -1;
};

}  // namespace Player
