#pragma once
// A recorded window session (SESSION.jsonl): what the desktop window did, frame by frame, so a
// headless run can do it again. JSON Lines, one object a line, diffable; blank lines and lines
// starting with '#' are skipped. The first line is the header:
//   {"lmsdk_session": 1, "scene": "HelloMR", "window": [1280, 360], "step_s": 0.0166667,
//    "frames": 600, "snapshot_scale": 4, "params": {}, "sim": {...},
//    "compare": {"pixel_tolerance": 24, "max_differing": 0.002, "min_psnr_db": 30}}
// ("sim" is the simulator configuration in effect; "params" the --param values; "compare" and
// "snapshot_scale" may be left out for their defaults). Every further line names its frame
// (0-based, not decreasing, below "frames") and one thing done before that frame's input update:
//   {"frame": 12, "key": "J", "down": true}          a key of the window
//   {"frame": 12, "mouse": [640, 200]}               the pointer, window pixels from the top left
//   {"frame": 12, "mouse_button": 0, "down": true}   0 left, 1 right, 2 middle
//   {"frame": 12, "scroll": 1}                       +1 up, -1 down
//   {"frame": 12, "action": "put_off", "value": 0}   a debug panel action
//   {"frame": 12, "step_s": 0.018}                   this frame's time step, when not "step_s"
//   {"frame": 90, "snapshot": "snap-001.png"}        the display image here is checked against
//                                                    this file, beside the session file
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DesktopWindowControls.h"
#include "KeyNames.h"
#include "nlohmann/json.hpp"

namespace Player {

struct SnapshotCompare {
  int pixelTolerance = 24;      // a channel differing by more marks its pixel as differing
  double maxDiffering = 0.002;  // the share of differing pixels a match allows
  double minPsnrDb = 30;        // and the peak signal-to-noise ratio it needs
};

struct Session {
  std::string scene;
  int width = 0, height = 0;
  double stepSeconds = 1.0 / 60.0;
  long frames = 0;
  int snapshotScale = 4;  // snapshots are stored at 1/scale of the display's width and height
  std::map<std::string, std::string> params;
  nlohmann::json sim = nlohmann::json::object();
  SnapshotCompare compare;

  struct Frame {
    std::vector<WindowInput> inputs;  // in order
    std::optional<double> stepSeconds;
    std::vector<std::string> snapshots;
  };
  std::map<long, Frame> byFrame;  // frames with something recorded

  static constexpr long kMaxFrames = 86400L * 1000;  // a day of millisecond frames
  static constexpr size_t kMaxLines = 1000000;
};

// Null with `error` naming the line and what is wrong.
std::optional<Session> ParseSession(const std::string& text, std::string& error);
std::optional<Session> LoadSession(const std::string& path, std::string& error);
// True when the text looks like a session (its first line is a session header).
bool LooksLikeSession(const std::string& text);
std::string FormatSession(const Session& session);

}  // namespace Player
