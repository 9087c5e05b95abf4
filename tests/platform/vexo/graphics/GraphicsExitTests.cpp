// A process that ends with uploads in flight exits cleanly, whatever the order of its exit
// handlers: the exit program run many times, two at once, beside a busy thread (a loaded CI).
// Both at low priority, so that tests running beside this one in the suite keep their pace.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Child {
  pid_t pid = 0;
  std::string mode;
};

Child Spawn(const char* end, const char* teardown) {
  Child c;
  c.mode = std::string(end) + " " + teardown;
  std::vector<std::string> args = {"/usr/bin/nice", "-n", "10", VEXO_EXIT_WITH_UPLOADS_PATH, "16", end, teardown};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&c.pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) c.pid = 0;
  return c;
}

TEST(VexoGraphicsExit, EndsCleanlyWithUploadsInFlightUnderLoad) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  load.emplace_back([&stop] {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
    volatile uint64_t x = 0;
    while (!stop.load(std::memory_order_relaxed)) x = x + 1;
  });
  const char* ends[] = {"return", "exit"};
  const char* teardowns[] = {"atexit", "static"};
  constexpr int kRuns = 48, kAtOnce = 2;
  int failures = 0;
  std::vector<Child> running;
  auto reap = [&](Child& c) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    failures += !ok;
    EXPECT_TRUE(ok) << "'" << c.mode << "' ended with "
                    << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                            : "status " + std::to_string(WEXITSTATUS(status)));
  };
  for (int run = 0; run < kRuns && failures < 3; ++run) {
    if (running.size() == kAtOnce) {
      reap(running.front());
      running.erase(running.begin());
    }
    Child c = Spawn(ends[run % 2], teardowns[(run / 2) % 2]);
    ASSERT_NE(c.pid, 0) << "cannot start " << VEXO_EXIT_WITH_UPLOADS_PATH << " through /usr/bin/nice";
    running.push_back(c);
  }
  for (Child& c : running) reap(c);
  stop = true;
  for (auto& t : load) t.join();
}

}  // namespace
