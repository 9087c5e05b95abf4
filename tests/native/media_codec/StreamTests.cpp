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

#include <fstream>
#include <sstream>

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
  const std::string url = "rtmp://alice:hunter22x@127.0.0.1:" + std::to_string(port) + "/live/Kx9StreamKey";
  Vexo::LogCapture log;
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);  // connects on the encoder's thread
  scene.Feed(m_Handle, 10, 30, true);
  EXPECT_NE(HWEncoderStop(m_Handle), 0);
  std::string all = AllLog(log);
  EXPECT_EQ(log.Count("failed: cannot open"), 1u) << all;
  EXPECT_NE(all.find("rtmp://***@127.0.0.1:" + std::to_string(port) + "/live/***"), std::string::npos) << all;
  for (const char* secret : {"alice", "hunter22x", "Kx9StreamKey"})
    EXPECT_EQ(all.find(secret), std::string::npos) << all;
  EXPECT_TRUE(fs::is_empty(m_Dir.path()));
}

TEST_F(MediaCodecStream, AServerThatGoesAwayIsLoggedOnceAndReportedByStop) {
  RtmpServer server(m_Dir.path());
  ASSERT_TRUE(server.Ready()) << "nginx did not start";
  const std::string url = "rtmp://127.0.0.1:" + std::to_string(server.Port()) + "/live/gone";
  Vexo::LogCapture log;
  FeedScene scene(320, 240);
  ASSERT_EQ(HWEncoderSetConfigration(m_Handle, Config(url, 320, 240, 30, 1).dump().c_str()), 0);
  ASSERT_EQ(HWEncoderStart(m_Handle), 0);
  scene.Feed(m_Handle, 20, 30, true);
  server.Stop();
  scene.Feed(m_Handle, 40, 30, true);
  EXPECT_NE(HWEncoderStop(m_Handle), 0);
  EXPECT_EQ(log.Count("[MediaCodec] output"), 1u) << AllLog(log);
}

}  // namespace
}  // namespace MediaCodecTesting
