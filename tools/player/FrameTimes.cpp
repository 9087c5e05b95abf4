/*
 * Collects one row per frame and turns the rows into CSV text, numbered from 0 in the order they
 * were added.
 */
#include "FrameTimes.h"

#include <fmt/format.h>

namespace Player {

void FrameTimes::Add(double wallMs, double sdkUs, double compositorUs) {
  m_Rows.push_back({wallMs, sdkUs, compositorUs});
}

std::string FrameTimes::Csv() const {
  std::string out = "frame,wall_ms,sdk_us,compositor_us\n";
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const Row& r = m_Rows[i];
    // Without a composition the row ends in a bare comma: 3,16.6667,120.00,
    out += r.compositorUs >= 0 ? fmt::format("{},{:.4f},{:.2f},{:.2f}\n", i, r.wallMs, r.sdkUs, r.compositorUs)
                               : fmt::format("{},{:.4f},{:.2f},\n", i, r.wallMs, r.sdkUs);
  }
  return out;
}

}  // namespace Player
