// The shipped recordings replay headless with every snapshot matching; a changed image fails the
// replay with exit status 5, a diff image that shows where, and a report page whose images all
// load in a browser; --bless stores the images a session lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "AddonTestSupport.h"
#include "SessionFile.h"
#include "SnapshotImages.h"

namespace {

using namespace PlayerAddonsTest;

const fs::path kReplays = fs::path(LMSDK_SOURCE_DIR) / "tests/replays";

struct Replay {
  int status = -1;
  nlohmann::json summary;
  std::string output;
};

Replay RunReplay(const fs::path& session, const fs::path& out, const std::string& extra = "") {
  const std::string cmd = PlayerBinary().string() + " --replay " + session.string() + " --out " + out.string() + " " +
                          extra + " > " + (out / "stdout.txt").string() + " 2>&1";
  fs::create_directories(out);
  const int raw = std::system(cmd.c_str());
  Replay r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (fs::exists(out / "summary.json")) r.summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
  r.output = ReadFile(out / "stdout.txt");
  return r;
}

std::vector<std::string> Verdicts(const nlohmann::json& summary) {
  std::vector<std::string> v;
  for (const auto& s : summary["replay"]["snapshots"]) v.push_back(s["verdict"]);
  return v;
}

struct Shipped {
  const char* name;
  int status;  // the session that quits the app ends as the app did
  size_t snapshots;
};

class ShippedReplay : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedReplay, EverySnapshotMatches) {
  const Shipped& c = GetParam();
  ScopedDir dir(std::string("shipped-") + c.name);
  const Replay r = RunReplay(kReplays / c.name, dir.path());
  ASSERT_EQ(r.status, c.status) << r.output;
  ASSERT_EQ(Verdicts(r.summary), std::vector<std::string>(c.snapshots, "match")) << r.summary["replay"].dump(2);
  // A session whose app quits ends when the app's own release does (on the SDK worker, real
  // time), a frame or two either side of where the recording ended.
  if (c.status == 0)
    EXPECT_EQ(r.summary["replay"]["frames_replayed"], r.summary["replay"]["frames"]);
  else
    EXPECT_GT(r.summary["replay"]["frames_replayed"].get<int>(), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "report.html"));
}

INSTANTIATE_TEST_SUITE_P(Sessions, ShippedReplay,
                         ::testing::Values(Shipped{"hub-navigation", 0, 3}, Shipped{"click-drag", 0, 3},
                                           Shipped{"photo", 0, 2}, Shipped{"home-quit", 3, 2}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

TEST(ReplaySessions, ClickDragSessionClicksTheButtonAndDragsTheTarget) {
  ScopedDir dir("click");
  const Replay r = RunReplay(kReplays / "click-drag", dir.path());
  ASSERT_EQ(r.status, 0) << r.output;
  const auto& report = r.summary["scene_report"];
  EXPECT_EQ(report["clicks"], 1) << report.dump();
  // One drag of the target, moved while held, and dropped.
  EXPECT_EQ(report["drag_begins"], 1) << report.dump();
  EXPECT_GE(report["drags"].get<int>(), 1) << report.dump();
  EXPECT_EQ(report["drops"], 1) << report.dump();
}

// Paints a white square into the image: what a moved part of a scene looks like to the check.
void PaintSquare(const fs::path& png, int x0, int y0, int size) {
  std::string error;
  auto image = Player::ReadPng(png.string(), error);
  ASSERT_TRUE(image) << error;
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x)
      for (int ch = 0; ch < 3; ++ch) image->rgba[(size_t(y) * image->width + x) * 4 + ch] = 255;
  ASSERT_TRUE(Player::WritePng(png.string(), *image, error)) << error;
}

std::string Attribute(const std::string& dom, const std::string& name) {
  std::smatch m;
  if (std::regex_search(dom, m, std::regex(name + "=\"([^\"]*)\""))) return m[1];
  return "<none>";
}

// Opens the page in headless Chromium; the page writes what it found into #findings.
std::string DumpDom(const fs::path& page, const fs::path& profile) {
  std::string cmd =
      "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --virtual-time-budget=5000 --user-data-dir=" +
      profile.string() + (geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom file://" + page.string() +
      " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(ReplaySessions, AChangedImageFailsWithExit5ADiffAndAReportThatLoads) {
  ScopedDir dir("changed");
  fs::copy(kReplays / "click-drag", dir.path() / "session");
  PaintSquare(dir.path() / "session/snap-002.png", 100, 30, 12);
  const Replay r = RunReplay(dir.path() / "session", dir.path() / "out");
  ASSERT_EQ(r.status, 5) << r.output;
  EXPECT_EQ(Verdicts(r.summary), (std::vector<std::string>{"match", "mismatch", "match"}));
  // The diff is red where the square is, and nowhere far from it.
  // Read as it was painted (the engine's codec keeps its own row order).
  std::string error;
  auto diff = Player::ReadPng((dir.path() / "out/replay/snap-002.diff.png").string(), error);
  ASSERT_TRUE(diff) << error;
  auto red = [&](int x, int y) {
    const uint8_t* p = &diff->rgba[(size_t(y) * diff->width + x) * 4];
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
  };
  long inside = 0, outside = 0;
  for (int y = 0; y < diff->height; ++y)
    for (int x = 0; x < diff->width; ++x) {
      const bool in = x >= 100 && x < 112 && y >= 30 && y < 42;
      (in ? inside : outside) += red(x, y) ? 1 : 0;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
  EXPECT_NE(r.output.find("replay snapshot(s) differ"), std::string::npos) << r.output;

  ASSERT_EQ(std::system("command -v chromium > /dev/null"), 0) << "chromium is not installed (./dev setup)";
  const std::string dom = DumpDom(fs::absolute(dir.path() / "out/report.html"), dir.path() / "profile");
  ASSERT_NE(dom.find("id=\"findings\""), std::string::npos) << dom.substr(0, 400);
  EXPECT_EQ(Attribute(dom, "data-images"), "9");  // three snapshots, three images each
  EXPECT_EQ(Attribute(dom, "data-loaded"), "9");
  EXPECT_EQ(Attribute(dom, "data-verdicts"), "match,mismatch,match");
}

TEST(ReplaySessions, ASessionWithoutImagesFailsUntilBlessed) {
  ScopedDir dir("bless");
  fs::create_directories(dir.path() / "session");
  fs::copy(kReplays / "hub-navigation/session.jsonl", dir.path() / "session/session.jsonl");
  Replay r = RunReplay(dir.path() / "session", dir.path() / "first");
  ASSERT_EQ(r.status, 5) << r.output;
  EXPECT_EQ(Verdicts(r.summary), std::vector<std::string>(3, "missing"));
  r = RunReplay(dir.path() / "session", dir.path() / "bless", "--bless");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Verdicts(r.summary), std::vector<std::string>(3, "blessed"));
  for (const char* name : {"snap-001.png", "snap-002.png", "snap-003.png"})
    EXPECT_TRUE(fs::exists(dir.path() / "session" / name)) << name;
  r = RunReplay(dir.path() / "session", dir.path() / "again");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Verdicts(r.summary), std::vector<std::string>(3, "match"));
}

TEST(ReplaySessions, ARunOfItsOwnFramesOnly) {
  ScopedDir dir("args");
  for (const char* extra : {"--frames 10", "--fixed-dt 0.01", "--window", "--tour"}) {
    const Replay r = RunReplay(kReplays / "hub-navigation", dir.path(), extra);
    EXPECT_EQ(r.status, 2) << extra << ": " << r.output;
  }
}

}  // namespace

namespace {

// Taps quicker than a frame, typed into the window on a virtual X server: the recording (what
// reached the engine and the glasses) has each press and release, in order, on frames of their own.
TEST(WindowEdges, QuickTapsAreEachAFrameOfTheirOwn) {
  ScopedDir dir("taps");
  const fs::path out = dir.path();
  // Xvfb picks a free display itself (-displayfd): no number another run may hold.
  const std::string script =
      "set -e; Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>" + (out / "display").string() +
      " >/dev/null 2>&1 & X=$!; trap 'kill $X' EXIT; "
      "for i in $(seq 600); do [ -s " +
      (out / "display").string() + " ] && break; sleep 0.1; done; export DISPLAY=:$(cat " + (out / "display").string() +
      "); for i in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done; " + PlayerBinary().string() +
      " --window --scene HelloMR --fixed-dt 0.0166667 --out " + out.string() + " --record " + (out / "rec").string() +
      " > " + (out / "log.txt").string() +
      " 2>&1 & P=$!; for i in $(seq 600); do W=$(xdotool search --name '^lmsdk-player$' "
      "2>/dev/null | head -1); [ -n \"$W\" ] && break; sleep 0.1; done; sleep 1; "
      "xdotool key --window $W j j j 2>/dev/null; sleep 1; xdotool key --window $W Escape "
      "2>/dev/null; wait $P";
  std::ofstream(out / "taps.sh") << script << "\n";
  ASSERT_EQ(std::system(("bash " + (out / "taps.sh").string()).c_str()), 0) << ReadFile(out / "log.txt");
  std::string error;
  auto session = Player::LoadSession((out / "rec/session.jsonl").string(), error);
  ASSERT_TRUE(session) << error;
  std::vector<std::pair<long, bool>> edges;
  for (const auto& [frame, f] : session->byFrame)
    for (const auto& in : f.inputs)
      if (in.type == Player::WindowInput::Type::Key && in.key == Vexo::KeyCode::J) {
        edges.push_back({frame, in.down});
      }
  ASSERT_EQ(edges.size(), 6u);
  for (size_t i = 0; i < edges.size(); ++i) {
    EXPECT_EQ(edges[i].second, i % 2 == 0) << i;
    if (i) {
      EXPECT_GT(edges[i].first, edges[i - 1].first) << i;
    }
  }
}

}  // namespace
