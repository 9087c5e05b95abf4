// A stream recorded through the SDK with the real encoder library into a local nginx that is
// stopped and started again: the capture's callers hear of the loss and of the return while it
// records, and nginx's recording holds the picture from before and after the gap.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "CaptureFixture.h"
#include "record/LMVideoCapture.h"
#include "record/NativeEncoder.h"
#include "support/RtmpServer.h"

namespace LMKernal {
namespace {

using Testing::CaptureScene;
using Testing::TempDir;

class StreamStatus : public CaptureScene {
 protected:
  // Steps frames, letting real time pass for the library's reconnection, until `done` (or ~`seconds`).
  bool StepFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
      StepAndSettle();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return done();
  }
  int Count(RecordingEvent e) const {
    int n = 0;
    for (const auto& [event, status] : events) n += event == e;
    return n;
  }
  std::vector<std::pair<RecordingEvent, RecordingStatus>> events;
};

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, got);
    pclose(p);
  }
  return out;
}

TEST_F(StreamStatus, ALostStreamIsReportedAsItHappensAndComesBack) {
  TempDir dir;
  TestSupport::RtmpServer server(dir.path, /*append=*/true);
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  Testing::FakeMediaCodec::Get().Uninstall();  // the real encoder library
  StartSession();
  std::shared_ptr<LMVideoCapture> capture;
  LMVideoCapture::CreateAsync(false, [&](std::shared_ptr<LMVideoCapture> c) { capture = c; });
  capture->SetRecordingStatusCallback([&](RecordingEvent e, const RecordingStatus& s) { events.emplace_back(e, s); });
  std::optional<VideoCaptureResultType> mode, started, stopped;
  capture->StartVideoModeAsync(
      Params(CamMode::VideoMode, BlendMode::VirtualOnly), [&](VideoCaptureResult r) { mode = r.resultType; }, false);
  ASSERT_TRUE(StepUntil([&] { return mode.has_value(); }, 10));
  ASSERT_EQ(mode, VideoCaptureResultType::Success);
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/gapkey";
  capture->StartRecordingAsync(url, [&](VideoCaptureResult r) { started = r.resultType; });
  ASSERT_EQ(started, VideoCaptureResultType::Success);
  // Some stream before the gap and after it, counted in frames sent: how much wall time that
  // takes depends on the machine.
  const auto written = [&] {
    RecordingStatus status;
    return capture->GetRecordingStatus(status) ? status.framesWritten : int64_t{0};
  };
  ASSERT_TRUE(StepFor([&] { return written() >= 40; }, 60)) << "the stream did not start";

  server.Stop();
  ASSERT_TRUE(StepFor([&] { return Count(RecordingEvent::StreamLost) > 0; }, 20)) << "no loss reported";
  EXPECT_TRUE(capture->IsRecording()) << "heard while recording, not at stop";
  EXPECT_TRUE(NativeEncoder::Streams().down);
  ASSERT_TRUE(server.Start());
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(StepFor([&] { return Count(RecordingEvent::Reconnected) > 0; }, 40)) << "the stream did not come back";
  const double afterServer = std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
  EXPECT_TRUE(capture->IsRecording());
  EXPECT_GE(Count(RecordingEvent::Reconnecting), 1);
  EXPECT_EQ(Count(RecordingEvent::Failed), 0);
  // In order: the loss, the attempts, the return.
  EXPECT_EQ(events.front().first, RecordingEvent::StreamLost);
  EXPECT_EQ(events.back().first, RecordingEvent::Reconnected);
  EXPECT_EQ(events.back().second.reconnects, 1);
  EXPECT_GT(events.back().second.framesLost, 0) << "frames made during the gap are counted";
  RecordingStatus now;
  ASSERT_TRUE(capture->GetRecordingStatus(now));
  EXPECT_EQ(now.state, RecordingState::Recording);
  const int64_t atReturn = written();
  ASSERT_TRUE(StepFor([&] { return written() >= atReturn + 40; }, 60)) << "no stream after the return";

  capture->StopRecordingAsync([&](VideoCaptureResult r) { stopped = r.resultType; });
  StepUntil([&] { return stopped.has_value(); }, 10);
  EXPECT_EQ(stopped, VideoCaptureResultType::Success);
  const StreamHealth health = NativeEncoder::Streams();
  EXPECT_FALSE(health.down);
  EXPECT_GE(health.losses, 1);
  EXPECT_GE(health.reconnects, 1);
  std::printf("reconnected %.1f s after nginx was back; %lld frames lost in the gap\n", afterServer,
              static_cast<long long>(health.framesLost));
  capture->StopVideoModeAsync(nullptr);
  capture->Dispose();
  server.Stop();
  // nginx's recording holds video from before and after the gap: more than one session's frames
  // are there, over more than the time either part alone took.
  const std::string probe = Shell(
      "ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames "
      "-of csv=p=0 '" +
      server.Recording("gapkey").string() + "'");
  EXPECT_GE(std::atoi(probe.c_str()), 60) << probe;
}

}  // namespace
}  // namespace LMKernal
