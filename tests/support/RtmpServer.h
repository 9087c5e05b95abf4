#pragma once
// nginx with its RTMP module on a free loopback port, recording what it receives under
// `dir`/nginx/rec; stopped (and its recordings closed) by Stop() or when it goes, started again
// on the same port by Start().
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport {

class RtmpServer {
 public:
  // `append`: a stream published again under the same key is added to its recording (nginx's
  // record_append), as when a publisher reconnects.
  explicit RtmpServer(const std::filesystem::path& dir, bool append = false) : m_Dir(dir / "nginx") {
    std::filesystem::create_directories(m_Dir / "rec");
    m_Port = FreePort();
    std::ofstream conf(m_Dir / "nginx.conf");
    conf << "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
         << "daemon off;\nmaster_process off;\npid " << (m_Dir / "nginx.pid").string() << ";\n"
         << "error_log " << (m_Dir / "error.log").string() << " info;\n"
         << "events { worker_connections 64; }\n"
         << "rtmp { server { listen 127.0.0.1:" << m_Port << "; application live { live on; "
         << "record all; record_path " << (m_Dir / "rec").string() << "; record_unique off; "
         << (append ? "record_append on; " : "") << "} } }\n";
    conf.close();
    Start();
  }
  // Starts nginx (again, after Stop) on the same port; true once it accepts connections.
  bool Start() {
    if (m_Pid > 0) return Ready();
    std::vector<std::string> args = {
        "nginx", "-p", m_Dir.string(), "-c", (m_Dir / "nginx.conf").string(), "-e", (m_Dir / "error.log").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!m_Port || posix_spawnp(&m_Pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_Pid = 0;
    // However long a loaded machine takes to start nginx; the bound is for a hang only.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_Pid > 0 && !Accepts() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Ready();
  }
  ~RtmpServer() { Stop(); }
  RtmpServer(const RtmpServer&) = delete;
  RtmpServer& operator=(const RtmpServer&) = delete;

  bool Ready() const { return m_Pid > 0 && Accepts(); }
  int Port() const { return m_Port; }
  // The file nginx records the stream published under `key` to ("live/<key>").
  std::filesystem::path Recording(const std::string& key) const { return m_Dir / "rec" / (key + ".flv"); }
  void Stop() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
    m_Pid = 0;
  }

 private:
  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }
  bool Accepts() const {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(m_Port));
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(s);
    return ok;
  }

  std::filesystem::path m_Dir;
  int m_Port = 0;
  pid_t m_Pid = 0;
};

}  // namespace TestSupport
