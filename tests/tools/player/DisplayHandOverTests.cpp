// The display image handed over to the main thread when another thread ends the run.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DisplayHandOver.h"

namespace {

using namespace std::chrono_literals;

// A writer that counts its calls and the threads it ran on.
struct CountingWriter {
  std::atomic<int> calls{0};
  std::atomic<bool> offMainThread{false};
  std::thread::id main = std::this_thread::get_id();
  bool result = true;
  std::string error;
  Player::DisplayHandOver::Writer Get() {
    return [this](std::string& e) {
      ++calls;
      if (std::this_thread::get_id() != main) offMainThread = true;
      e = error;
      return result;
    };
  }
};

}  // namespace

TEST(PlayerDisplayHandOver, TheMainThreadWritesOnceAndKeepsWhyNot) {
  struct Case {
    const char* name;
    bool result;
    const char* error;
    bool written;
    bool hasError;
  };
  const Case cases[] = {
      {"written", true, "", true, false},
      {"nothing to write", false, "", false, false},
      {"could not be written", false, "disk full", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingWriter w;
    w.result = c.result;
    w.error = c.error;
    Player::DisplayHandOver handOver(w.Get(), 1s, 1s);
    handOver.Write();
    handOver.Write();
    EXPECT_EQ(w.calls, c.written ? 1 : 2);  // written once; tried again while not written
    EXPECT_EQ(handOver.Written(), c.written);
    EXPECT_EQ(handOver.Error().has_value(), c.hasError);
    EXPECT_EQ(handOver.Error().value_or(""), c.error);
  }
}

TEST(PlayerDisplayHandOver, AnotherThreadGetsTheImageWrittenOnTheMainThread) {
  CountingWriter w;
  Player::DisplayHandOver handOver(w.Get(), 60s, 60s);
  std::atomic<bool> done{false}, writtenWhenBack{false};
  std::thread killer([&] {
    handOver.Write();
    writtenWhenBack = handOver.Written();
    done = true;
  });
  while (!done) {
    handOver.Serve();  // the main thread's frames
    std::this_thread::yield();
  }
  killer.join();
  EXPECT_TRUE(writtenWhenBack);
  EXPECT_EQ(w.calls, 1);
  EXPECT_FALSE(w.offMainThread);
}

TEST(PlayerDisplayHandOver, ARequestTheMainThreadLeftIsWithdrawn) {
  CountingWriter w;
  Player::DisplayHandOver handOver(w.Get(), 1ms, 1ms);
  std::thread killer([&] { handOver.Write(); });
  killer.join();
  handOver.Serve();  // the main thread comes back too late
  EXPECT_EQ(w.calls, 0);
  EXPECT_FALSE(handOver.Written());
}
