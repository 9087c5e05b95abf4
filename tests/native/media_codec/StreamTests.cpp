// Streams to real receivers on loopback: nginx with its RTMP module recording what it gets, and a
// receiving ffmpeg for RTP; servers that are not there or go away; keys kept out of the log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "MediaCodecTestSupport.h"
#include "support/RtmpServer.h"

extern char** environ;

namespace MediaCodecTesting {
namespace {

// A free loopback port (and port + 1 with `pair`, for RTP and its RTCP).
int FreePort(int type, bool pair) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    int s = socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      close(s);
      continue;
    }
    int port = ntohs(a.sin_port);
    close(s);
    if (!pair) return port;
    if (port % 2 || port > 65000) continue;
    int t = socket(AF_INET, type, 0);
    a.sin_port = htons(uint16_t(port + 1));
    bool ok = bind(t, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(t);
    if (ok) return port;
  }
  return 0;
}

// True when some UDP socket of this machine is bound to the local port (any address).
bool UdpPortBound(int port) {
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // header
  const std::string suffix = fmt::format(":{:04X}", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local;
    fields >> slot >> local;
    if (local.size() >= suffix.size() && local.compare(local.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// A child process, killed and reaped when the object goes.
class Process {
 public:
  explicit Process(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_Pid = 0;
  }
  ~Process() { Kill(SIGKILL); }
  bool Running() const { return m_Pid > 0; }
  void Kill(int signal) {
    if (m_Pid <= 0) return;
    kill(m_Pid, signal);
    Wait();
  }
  // True once the process has ended by itself (does not wait).
  bool Exited() {
    if (m_Pid > 0 && waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) m_Pid = 0;
    return m_Pid <= 0;
  }
  // Waits for the process to end by itself, at most `seconds`; false (still running) otherwise.
  bool WaitFor(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (m_Pid > 0 && std::chrono::steady_clock::now() < until) {
      if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid) {
        m_Pid = 0;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_Pid <= 0;
  }

 private:
  void Wait() {
    waitpid(m_Pid, nullptr, 0);
    m_Pid = 0;
  }
  pid_t m_Pid = 0;
};

using TestSupport::RtmpServer;

// The status events a handle reports, with when each came (the callback runs on the library's
// own thread).
class StatusEvents {
 public:
  explicit StatusEvents(uint64_t handle) { HWEncoderSetStatusCallback(handle, &StatusEvents::Callback, this); }
  struct Event {
    int32_t event;
    HWEncoderStatus status;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Event> All() {
    std::lock_guard lock(m_Mutex);
    return m_Events;
  }
  // The first event of this kind (and, when given, this attempt), if it came.
  std::optional<Event> Find(int32_t event, int32_t attempt = -1) {
    for (const Event& e : All())
      if (e.event == event && (attempt < 0 || e.status.attempt == attempt)) return e;
    return std::nullopt;
  }

 private:
  static void Callback(uint64_t, int32_t event, const HWEncoderStatus* status, void* self) {
    auto* events = static_cast<StatusEvents*>(self);
    std::lock_guard lock(events->m_Mutex);
    events->m_Events.push_back({event, *status, std::chrono::steady_clock::now()});
  }
  std::mutex m_Mutex;
  std::vector<Event> m_Events;
};

// Feeds frames in real time until `done` says so or `seconds` have passed; true when done.
template <class Done>
bool FeedUntil(FeedScene& scene, uint64_t handle, double seconds, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    scene.Feed(handle, 1, 30, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  return true;
}

// The green of each decoded frame's top-left corner (the background, whose green rises with the
// frame number k as (k % 90) / 90), 0 to 255.
std::vector<int> CornerGreens(const std::string& path) {
  std::string rgb = Run("ffmpeg -v error -i '" + path +
                        "' -map 0:v:0 -vf crop=8:8:0:0,scale=1:1 -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
  std::vector<int> greens;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) greens.push_back(static_cast<unsigned char>(rgb[i + 1]));
  return greens;
}

class MediaCodecStream : public MediaCodecTest {
 protected:
  void SetUp() override {
    MediaCodecTest::SetUp();
    ASSERT_EQ(HWEncoderCreate(&m_Handle), 0);
    Android::AudioRecord::SetMicrophoneSignal(Android::MicrophoneSignal::Tone(1000.0f, 0.2f));
  }
  void TearDown() override {
    HWEncoderDestroy(m_Handle);
    MediaCodecTest::TearDown();
  }
  std::string AllLog(const Vexo::LogCapture& log) {
    std::string all;
    for (auto& l : log.Lines()) all += l.text + "\n";
    return all;
  }
  uint64_t m_Handle = 0;
  TempDir m_Dir;
};

TEST_F(MediaCodecStream, RtmpReachesNginxWhichRecordsIt) {
  RtmpServer server(m_Dir.path());
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string key = "Zq7SecretStreamKey";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/" + key;
  Vexo::LogCapture log;
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1, true, false).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 90, 30, true);
  EXPECT_EQ(HWEncoderStop(m_Handle), 0);
  server.Stop();  // nginx closes its recording

  Probe p = ProbeFile(server.Recording(key));
  ASSERT_TRUE(p.ok) << "nginx recorded nothing readable";
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_EQ(p.audioCodec, "aac");
  EXPECT_NEAR(p.duration, 3.0, 0.2);
  std::string all = AllLog(log);
  EXPECT_NE(all.find("/live/***"), std::string::npos) << all;
  EXPECT_EQ(all.find(key), std::string::npos) << all;
}

TEST_F(MediaCodecStream, RtpIsReadByAReceiverThatJoinsLate) {
  const int port = FreePort(SOCK_DGRAM, true);
  ASSERT_NE(port, 0);
  const std::string url = "rtp://127.0.0.1:" + std::to_string(port);
  const std::string received = m_Dir.File("received.ts");
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 2, true, false).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 30, 30, true);  // a second before anyone listens
  // A late joiner sees slices before its first key frame (undecodable, which it says on stderr).
  Process receiver({"ffmpeg", "-v", "fatal", "-nostdin", "-protocol_whitelist", "rtp,udp", "-i", url, "-c", "copy",
                    "-t", "2", "-y", received});
  ASSERT_TRUE(receiver.Running());
  // The stream goes on until the receiver has its two seconds, however long a loaded machine
  // takes to start it (bounded): a fixed length of stream would leave a slow starter short.
  bool joined = false;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 20 * 30 && !receiver.Exited(); ++k) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(k * 1000 / 30));
    joined = joined || UdpPortBound(port);
    scene.Feed(m_Handle, 1, 30, false);
  }
  EXPECT_TRUE(joined) << "the receiver never listened on port " << port;
  EXPECT_EQ(HWEncoderStop(m_Handle), 0);
  EXPECT_TRUE(receiver.WaitFor(5.0)) << "the receiver did not finish";
  Probe p = ProbeFile(received);
  ASSERT_TRUE(p.ok) << "the receiver wrote nothing readable";
  EXPECT_EQ(p.videoCodec, "h264");
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 240);
  EXPECT_EQ(p.audioCodec, "aac");
  // The headers come again with the next key frame, at most a second after joining.
  EXPECT_GE(p.videoFrames, 20);
}

TEST_F(MediaCodecStream, AMissingServerIsReportedByStopAndHidesTheCredentials) {
  const int port = FreePort(SOCK_STREAM, false);  // nothing listens there
  // A key with a space in it and a token in the query: nothing of either may show.
  const std::string url =
      "rtmp://alice:hunter22x@127.0.0.1:" + std::to_string(port) + "/live/Kx9StreamKey Zq5Tail?token=Tk7Secret";
  Vexo::LogCapture log;
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);  // connects on the encoder's thread
  scene.Feed(m_Handle, 10, 30, true);
  EXPECT_NE(HWEncoderStop(m_Handle), 0);
  std::string all = AllLog(log);
  EXPECT_EQ(log.Count("failed: cannot open"), 1u) << all;
  EXPECT_NE(all.find("rtmp://***@127.0.0.1:" + std::to_string(port) + "/live/***"), std::string::npos) << all;
  for (const char* secret : {"alice", "hunter22x", "Kx9StreamKey", "Zq5Tail", "Tk7Secret"})
    EXPECT_EQ(all.find(secret), std::string::npos) << all;
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));
}

TEST_F(MediaCodecStream, AStuckEncoderInFixedStepTimeEndsTheRecordingWithAnError) {
  // A server that takes the connection and never answers: the encoder waits in the handshake.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(a);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/live/stuck";
  Vexo::LogCapture log;
  StatusEvents events(m_Handle);
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderSetClock(m_Handle, HW_ENCODER_CLOCK_FIXED_STEP, 300), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  // Frames until the buffers are full and the wait runs out: then the frame is refused.
  int32_t result = 0;
  for (int k = 0; k < 200 && result == 0; ++k) {
    scene.Frame(k);
    result = HWEncoderUpdateSurface(m_Handle, scene.Texture(), uint64_t(k) * 33333333ull);
  }
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "the encoder took no frame for 300 ms in fixed-step time"))
      << AllLog(log);
  auto failed = events.Find(HW_ENCODER_EVENT_FAILED);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->status.state, HW_ENCODER_STATE_FAILED);
  EXPECT_EQ(HWEncoderUpdateSurface(m_Handle, scene.Texture(), 9000000000ull), 1);
  // Stop ends the blocked connection and says the recording failed.
  EXPECT_EQ(HWEncoderStop(m_Handle), 1);
  close(listener);
}

TEST_F(MediaCodecStream, AStreamThatDropsIsRetriedWithBackOffAndResumes) {
  RtmpServer server(m_Dir.path(), true);
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string key = "Rc4SecretKey";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/" + key;
  const std::string shown = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/***";
  Vexo::LogCapture log;
  StatusEvents events(m_Handle);
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1, true, false).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 60, 30, true);  // two seconds before the server goes
  server.Stop();
  ASSERT_TRUE(FeedUntil(scene, m_Handle, 15, [&] { return events.Find(HW_ENCODER_EVENT_STREAM_LOST).has_value(); }))
      << AllLog(log);
  HWEncoderStatus status{};
  ASSERT_EQ(HWEncoderGetStatus(m_Handle, &status), 0);
  EXPECT_EQ(status.state, HW_ENCODER_STATE_RECONNECTING);
  // The first attempt finds nobody; the second waits twice as long, and the server is back.
  ASSERT_TRUE(FeedUntil(scene, m_Handle, 15, [&] {
    HWEncoderGetStatus(m_Handle, &status);
    return status.attempt == 2;
  })) << AllLog(log);
  ASSERT_TRUE(server.Start()) << "nginx did not start again";
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(FeedUntil(scene, m_Handle, 20, [&] { return events.Find(HW_ENCODER_EVENT_RECONNECTED).has_value(); }))
      << AllLog(log);
  const auto reconnected = events.Find(HW_ENCODER_EVENT_RECONNECTED)->at;
  std::printf("[ figures  ] the stream was back %.2f s after nginx (the second attempt comes 3 s after the first)\n",
              std::chrono::duration<double>(reconnected - back).count());
  scene.Feed(m_Handle, 60, 30, true);  // two seconds after the gap
  const int fed = scene.FramesFed();
  EXPECT_EQ(HWEncoderStop(m_Handle), 0) << "the stream came back: the recording did not fail";
  server.Stop();  // nginx closes its recording

  // Back-off: the first retry 1.5 s after the loss, the next 3 s after that one failed.
  auto lost = events.Find(HW_ENCODER_EVENT_STREAM_LOST);
  auto first = events.Find(HW_ENCODER_EVENT_RECONNECTING, 1), second = events.Find(HW_ENCODER_EVENT_RECONNECTING, 2);
  ASSERT_TRUE(lost && first && second);
  EXPECT_GE(std::chrono::duration<double>(first->at - lost->at).count(), 1.45);
  EXPECT_GE(std::chrono::duration<double>(second->at - first->at).count(), 2.95);
  ASSERT_EQ(HWEncoderGetStatus(m_Handle, &status), 0);
  EXPECT_EQ(status.reconnects, 1);
  EXPECT_GT(status.frames_lost, 0);
  EXPECT_EQ(status.frames_written + status.frames_dropped, fed);
  // Each attempt is logged with the address, its key hidden.
  const std::string all = AllLog(log);
  EXPECT_NE(all.find("reconnecting to " + shown + " (attempt 1 of 8)"), std::string::npos) << all;
  EXPECT_NE(all.find("reconnecting to " + shown + " (attempt 2 of 8)"), std::string::npos) << all;
  EXPECT_NE(all.find("while the stream was down"), std::string::npos) << all;
  EXPECT_EQ(all.find(key), std::string::npos) << all;

  // nginx's own recording holds the picture from before the gap and from after it: its first
  // frame is the stream's first, its last the last one fed.
  Probe p = ProbeFile(server.Recording(key));
  ASSERT_TRUE(p.ok) << "nginx recorded nothing readable";
  EXPECT_EQ(p.videoCodec, "h264");
  // (What was sent into the connection as it died, before the failed write told, is gone.)
  EXPECT_GE(p.videoFrames, 100);
  std::vector<int> greens = CornerGreens(server.Recording(key));
  ASSERT_GE(greens.size(), 100u);
  EXPECT_NEAR(greens.front(), 0, 12);
  EXPECT_NEAR(greens.back(), 255.0 * ((fed - 1) % 90) / 90.0, 12);
}

TEST_F(MediaCodecStream, AStreamThatStaysDownIsGivenUpAfterItsLastAttempt) {
  RtmpServer server(m_Dir.path());
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string key = "Gv8SecretKey";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/" + key;
  const std::string shown = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/***";
  Vexo::LogCapture log;
  StatusEvents events(m_Handle);
  FeedScene scene(320, 240);
  // Short waits, so the eight attempts pass while the test waits for the give-up itself.
  ASSERT_EQ(HWEncoderSetRetryDelays(m_Handle, 20, 80), 0);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1, true, false).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 30, 30, true);
  server.Stop();  // and never started again
  ASSERT_TRUE(FeedUntil(scene, m_Handle, 120, [&] { return events.Find(HW_ENCODER_EVENT_FAILED).has_value(); }))
      << AllLog(log);
  HWEncoderStatus status{};
  ASSERT_EQ(HWEncoderGetStatus(m_Handle, &status), 0);
  EXPECT_EQ(status.state, HW_ENCODER_STATE_FAILED);
  EXPECT_EQ(status.attempt, 0);
  EXPECT_EQ(status.reconnects, 0);
  EXPECT_NE(std::string(status.message).find("is given up: 8 attempts to reconnect failed"), std::string::npos)
      << status.message;

  // In order: the loss, attempts 1 to 8, the failure; nothing after it, and never a reconnection.
  std::vector<std::pair<int32_t, int32_t>> seen;  // event, attempt
  for (const auto& e : events.All()) seen.emplace_back(e.event, e.status.attempt);
  std::vector<std::pair<int32_t, int32_t>> expected = {{HW_ENCODER_EVENT_STREAM_LOST, 1}};
  for (int32_t a = 1; a <= 8; ++a) expected.emplace_back(HW_ENCODER_EVENT_RECONNECTING, a);
  expected.emplace_back(HW_ENCODER_EVENT_FAILED, 0);
  EXPECT_EQ(seen, expected);

  scene.Feed(m_Handle, 10, 30, false);  // frames after the give-up are taken and counted, not sent
  const int fed = scene.FramesFed();
  EXPECT_EQ(HWEncoderStop(m_Handle), 1) << "a stream given up is a failed recording";
  ASSERT_EQ(HWEncoderGetStatus(m_Handle, &status), 0);
  EXPECT_EQ(status.state, HW_ENCODER_STATE_FAILED);
  EXPECT_GT(status.frames_lost, 0);
  EXPECT_EQ(status.frames_written + status.frames_dropped, fed);
  EXPECT_EQ(events.All().back().event, HW_ENCODER_EVENT_FAILED) << "no event after the give-up";

  const std::string all = AllLog(log);
  EXPECT_NE(all.find("reconnecting to " + shown + " (attempt 8 of 8)"), std::string::npos) << all;
  EXPECT_NE(all.find("[MediaCodec] stream " + shown + " is given up: 8 attempts to reconnect failed"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("(attempt 9 of 8)"), std::string::npos) << all;
  EXPECT_EQ(all.find("is back after"), std::string::npos) << all;
  EXPECT_EQ(all.find(key), std::string::npos) << all;
  // A stream writes nothing on the phone: beside nginx's own folder the directory stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(m_Dir.path()))
    EXPECT_EQ(entry.path().filename(), "nginx") << entry.path();
}

}  // namespace
}  // namespace MediaCodecTesting
