#pragma once
// The per-frame times of a run (--frame-times FILE.csv): each frame's wall time, the SDK's
// main-thread time and the compositor time of the composition that ended during it.
#include <string>
#include <vector>

namespace Player {

class FrameTimes {
 public:
  struct Row {
    double wallMs, sdkUs, compositorUs;
  };

  // compositorUs < 0: no composition ended during the frame.
  void Add(double wallMs, double sdkUs, double compositorUs);
  size_t Count() const { return m_Rows.size(); }
  // Columns frame,wall_ms,sdk_us,compositor_us; compositor_us is empty for a frame without one.
  std::string Csv() const;

 private:
  std::vector<Row> m_Rows;
};

}  // namespace Player
