// The desktop window on a virtual X server: xdotool moves the mouse, clicks and presses keys as a
// user would, and screenshots of the window show the laser's button taking the click, the HOME key
// closing the menu again and the head turning; Escape ends the run cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AddonTestSupport.h"
// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace PlayerAddonsTest;
using namespace std::chrono_literals;

// Starts a program with its output in `log`, in its own process group; ends it (and what it
// started) when destroyed.
class Child {
 public:
  Child(std::vector<std::string> argv, const fs::path& log, const std::string& display = "") {
    m_Pid = fork();
    if (m_Pid == 0) {
      setpgid(0, 0);
      int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
      if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (m_Pid > 0 && !m_Exited) {
      kill(-m_Pid, SIGTERM);
      for (int i = 0; i < 50 && !Exited(); ++i) std::this_thread::sleep_for(20ms);
      if (!m_Exited) {
        kill(-m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
      }
    }
  }
  bool Exited() {
    if (m_Exited) return true;
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
      m_Exited = true;
      m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return m_Exited;
  }
  int ExitStatus() const { return m_Status; }
  pid_t Pid() const { return m_Pid; }

 private:
  pid_t m_Pid = -1;
  bool m_Exited = false;
  int m_Status = -1;
};

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::string Shell(const std::string& display, const std::string& command) {
  std::string out;
  FILE* p = popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), p)) out += buffer;
  pclose(p);
  return out;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool Capture(Display* display, Window window, Shot& shot) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return false;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return false;
  shot.width = a.width;
  shot.height = a.height;
  shot.rgb.resize(size_t(a.width) * a.height * 3);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      uint8_t* d = &shot.rgb[(size_t(y) * a.width + x) * 3];
      d[0] = uint8_t((p & image->red_mask) >> 16);
      d[1] = uint8_t((p & image->green_mask) >> 8);
      d[2] = uint8_t(p & image->blue_mask);
    }
  XDestroyImage(image);
  return true;
}

// In the left eye's half: how many pixels pass `test`, and their mean x.
std::pair<int, double> Find(const Shot& s, const std::function<bool(const uint8_t*)>& test) {
  int n = 0;
  double sx = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width / 2; ++x)
      if (test(s.at(x, y))) {
        ++n;
        sx += x;
      }
  return {n, n ? sx / n : -1};
}
// The red cube of "HelloMR", lit.
bool RedCube(const uint8_t* p) { return p[0] >= 120 && p[1] >= 25 && p[1] <= 80 && p[2] <= 60 && p[0] > 2 * p[1]; }
// The home menu's orange quit button.
bool QuitButton(const uint8_t* p) { return p[0] >= 215 && p[1] >= 100 && p[1] <= 175 && p[2] <= 60; }

// Xvfb on a display it picks itself (it writes the number to a pipe) and the player's window on it.
class DesktopWindowOnXvfb : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    m_Xvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                              "0", "1600x900x24", "-nolisten", "tcp"},
                                     m_Dir.path() / "xvfb.log");
    close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    while (poll(&pfd, 1, 10000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start: " << ReadFile(m_Dir.path() / "xvfb.log");
    m_Display = ":" + number;
    m_Player = std::make_unique<Child>(std::vector<std::string>{PlayerBinary().string(), "--window", "--scene",
                                                                "HelloMR", "--out", m_Dir.path().string()},
                                       m_Dir.path() / "stdout.txt", m_Display);
    std::string id;
    ASSERT_TRUE(WaitFor(
        [&] {
          id = Shell(m_Display, "xdotool search --name '^lmsdk-player$'");
          return !id.empty() || m_Player->Exited();
        },
        20s));
    ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(m_Dir.path() / "stdout.txt");
    m_Window = std::stoul(id);
    m_X = XOpenDisplay(m_Display.c_str());
    ASSERT_NE(m_X, nullptr);
  }
  void TearDown() override {
    if (m_X) XCloseDisplay(m_X);
    m_Player.reset();
    m_Xvfb.reset();
  }
  // Waits for the player to end and reads its summary.
  nlohmann::json Ended() {
    EXPECT_TRUE(WaitFor([&] { return m_Player->Exited(); }, 20s));
    EXPECT_EQ(m_Player->ExitStatus(), 0) << ReadFile(m_Dir.path() / "stdout.txt");
    const std::string text = ReadFile(m_Dir.path() / "summary.json");
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
  }

  ScopedDir m_Dir{"xvfb"};
  std::unique_ptr<Child> m_Xvfb, m_Player;
  std::string m_Display;
  Window m_Window = 0;
  Display* m_X = nullptr;
};

TEST_F(DesktopWindowOnXvfb, ClickHitsTheLaserButtonKeysReachTheGlassesMouseTurnsTheHead) {
  Display* x = m_X;
  const Window window = m_Window;
  const std::string& display = m_Display;
  const ScopedDir& dir = m_Dir;
  Child& player = *m_Player;
  const std::string w = " --window " + std::to_string(window) + " ";

  // The scene is up once the cube shows; the pointer enters the window (which turns nothing yet).
  Shot a;
  Shell(display, "xdotool mousemove" + w + "640 200");
  ASSERT_TRUE(WaitFor([&] { return Capture(x, window, a) && Find(a, RedCube).first > 300; }, 30s))
      << "the scene never showed: " << ReadFile(dir.path() / "stdout.txt");
  EXPECT_EQ(a.width, 1280);
  EXPECT_EQ(a.height, 360);
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(Capture(x, window, a));
  const auto [cubeA, xA] = Find(a, RedCube);
  EXPECT_LT(Find(a, QuitButton).first, 20);

  // A left click is the controller's trigger: the laser rests on "Home menu", which opens it.
  Shell(display, "xdotool click 1");
  Shot c;
  EXPECT_TRUE(WaitFor([&] { return Capture(x, window, c) && Find(c, QuitButton).first > 300; }, 10s))
      << "no home menu after the click: " << Find(c, QuitButton).first;

  // The HOME key is the controller's HOME button: it closes the menu again.
  Shell(display, "xdotool key h");
  Shot d;
  EXPECT_TRUE(WaitFor([&] { return Capture(x, window, d) && Find(d, QuitButton).first < 20; }, 10s));

  // Mouse look: 40 pixels to the right turns the head right, so the cube slides left. (Last: the
  // laser turns a little with the head.)
  Shell(display, "xdotool mousemove" + w + "680 200");
  Shot b;
  EXPECT_TRUE(WaitFor(
      [&, xBefore = xA] {
        return Capture(x, window, b) && Find(b, RedCube).first > 100 && Find(b, RedCube).second < xBefore - 30;
      },
      10s))
      << "cube at " << xA << " before, " << Find(b, RedCube).second << " after";

  // Escape closes the window and ends the run with its summary.
  Shell(display, "xdotool key Escape");
  auto summary = Ended();
  EXPECT_EQ(summary["exit_reason"], "window_closed");
  EXPECT_GT(summary["window"]["presented_frames"].get<int>(), 0);
  const std::string log = ReadFile(dir.path() / "player.log");
  EXPECT_NE(log.find("[LMHomeMenu] Show"), std::string::npos);
  EXPECT_NE(log.find("[LMHomeMenu] Hide"), std::string::npos);
  (void)cubeA;
  (void)player;
}

TEST_F(DesktopWindowOnXvfb, TheCloseButtonEndsTheRunCleanly) {
  // What a window manager sends for the title bar's close button.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = m_Window;
  e.xclient.message_type = XInternAtom(m_X, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(m_X, "WM_DELETE_WINDOW", False));
  ASSERT_NE(XSendEvent(m_X, m_Window, False, NoEventMask, &e), 0);
  XFlush(m_X);
  auto summary = Ended();
  EXPECT_EQ(summary["exit_reason"], "window_closed");
}

}  // namespace
