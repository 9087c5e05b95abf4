#pragma once
// The per-frame times of a run as CSV (--frame-times FILE.csv): one line per frame with its wall
// time, the SDK's main-thread time and the compositor time of the frame composed during it.
#include <string>
#include <vector>

namespace Player {

// Columns frame,wall_ms,sdk_us,compositor_us; compositor_us is empty for a frame in which no frame
// was composed (negative entries). Written to a temporary file and renamed, so a failure leaves no
// half-written file; false with `error` set on failure.
bool WriteFrameTimesCsv(const std::string& path, const std::vector<double>& wallMs, const std::vector<double>& sdkUs,
                        const std::vector<double>& compositorUs, std::string& error);

}  // namespace Player
