// The run's frame figures: dropped frames counted from the compositor's count, frames of an app
// that is ending left out, and what the summary and --frame-times read.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "FrameStats.h"

namespace {

struct Frame {
  // The compositor's running total as seen in this frame, not a flag: a value equal to the
  // previous frame's means nothing new was composed.
  uint64_t composed;
  bool ending = false;
};

Player::FrameStats::Figures RunFrames(const std::vector<Frame>& frames) {
  Player::FrameStats stats(false);
  for (const Frame& f : frames) {
    Player::FrameSample s;
    s.composed = f.composed;
    s.ending = f.ending;
    stats.Add(s);
  }
  return stats.Read();
}

}  // namespace

TEST(PlayerFrameStats, FramesNotComposedAfterTheFirstComposedOneAreDropped) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
    uint64_t dropped;
  };
  // In "three stalled" the total stays at 2 for three further frames, giving 3. A single repeat at
  // the end is only lag and gives 0. Frames before the first composed one do not count, even when
  // the total starts at 4.
  const Case cases[] = {
      {"none composed", {{0}, {0}, {0}}, 0},
      {"one a frame, a frame behind", {{0}, {0}, {1}, {2}, {3}, {4}}, 0},
      {"a frame's lag at the end", {{0}, {1}, {2}, {3}, {3}}, 0},
      {"three stalled", {{0}, {1}, {2}, {2}, {2}, {2}, {3}}, 3},
      {"counted from the first composed", {{0}, {4}, {5}, {5}, {5}, {6}}, 2},
      {"an ending app's frames are not dropped", {{0}, {1}, {2}, {3}, {3, true}, {3, true}, {3, true}, {3, true}}, 0},
      {"stalled before the ending", {{0}, {1}, {1}, {1}, {1}, {1, true}, {1, true}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunFrames(c.frames).dropped, c.dropped);
  }
}

TEST(PlayerFrameStats, FiguresAndFrameTimesTellEachFrame) {
  Player::FrameStats stats(true);
  const double wall[] = {10, 20, 30, 40};
  for (int i = 0; i < 4; ++i) {
    Player::FrameSample s;
    s.wallMs = wall[i];
    s.sdkUs = 100.0 * (i + 1);
    s.engineUs = 1000.0 * (i + 1);
    s.simSeconds = 0.5 * (i + 1);
    s.trackingReady = i == 1;  // once ready, the run's tracking was ready
    s.compositorUs = i == 2 ? -1 : 7;
    // Only frames 2 and 3 carry a pose error: 0.002 m with 0.25 degrees, then 0.003 m with about
    // 0.167 degrees.
    if (i >= 2) s.poseError = Player::PoseError{0.001 * i, 0.5 / i};
    stats.Add(s);
  }
  const auto f = stats.Read();
  EXPECT_EQ(f.frames, 4);
  // The time reached by the last frame, not the sum of the four values, which would be 5.
  EXPECT_EQ(f.simSeconds, 2.0);
  EXPECT_TRUE(f.trackingReady);
  EXPECT_EQ(f.frameMs.max, 40);
  // The median of 10, 20, 30 and 40 is the lower middle sample, not 25. Percentiles are allowed
  // half a percent of error.
  EXPECT_NEAR(f.frameMs.p50, 20, 20 * 0.005);
  EXPECT_NEAR(f.sdkUs.p99, 400, 400 * 0.005);
  EXPECT_NEAR(f.engineUs.p50, 2000, 2000 * 0.005);
  EXPECT_EQ(f.poseSamples, 2);
  // The two maxima are taken separately: the metres come from frame 3 and the degrees from frame
  // 2.
  EXPECT_DOUBLE_EQ(f.maxPoseError.meters, 0.003);
  EXPECT_DOUBLE_EQ(f.maxPoseError.degrees, 0.25);
  const std::string csv = stats.FrameTimesCsv();
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "frame,wall_ms,sdk_us,compositor_us");
  EXPECT_NE(csv.find("\n2,30"), std::string::npos) << csv;
  // Five line ends: the header and four rows, each closed by its own.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5) << csv;

  // Without frame times being kept, an added frame leaves the header alone.
  Player::FrameStats withoutTimes(false);
  withoutTimes.Add({});
  EXPECT_EQ(withoutTimes.FrameTimesCsv(), "frame,wall_ms,sdk_us,compositor_us\n");
}
