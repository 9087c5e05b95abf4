// Every file of each fuzz target's seed and regression corpus, run through the target's entry
// function: an input that once crashed, hung or broke a property must pass for good.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  LMFuzz::Entry entry;
};

const Target kTargets[] = {
    {"sim_config", LMFuzz::SimConfig},
    {"head_trace", LMFuzz::HeadTrace},
    {"world_room", LMFuzz::WorldRoom},
    {"world_gltf", LMFuzz::WorldGltf},
    {"image", LMFuzz::Image},
    {"controller_state", LMFuzz::ControllerState},
    {"player_args", LMFuzz::PlayerArgs},
    {"session_file", LMFuzz::SessionFile},
    {"input_script", LMFuzz::InputScript},
#ifdef LMFUZZ_HAVE_MEDIA_CODEC
    {"encoder_config", LMFuzz::EncoderConfig},
#endif
};

// Test names and failure messages show the target's name.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

// The input being replayed, named on stderr if a check aborts the process.
char g_current[1024];

void NameInputOnAbort(int sig) {
  const char prefix[] = "fuzz replay: aborted on ";
  [[maybe_unused]] ssize_t a = write(2, prefix, sizeof(prefix) - 1);
  [[maybe_unused]] ssize_t b = write(2, g_current, strlen(g_current));
  [[maybe_unused]] ssize_t c = write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::vector<fs::path> CorpusFiles(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* kind : {"seeds", "regression"}) {
    const fs::path dir = fs::path(LMFUZZ_CORPUS_DIR) / kind / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  }
  return files;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EveryCorpusFilePasses) {
  const Target& t = GetParam();
  const auto files = CorpusFiles(t.name);
  ASSERT_FALSE(files.empty()) << "no corpus for " << t.name;
  auto previous = std::signal(SIGABRT, NameInputOnAbort);
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::snprintf(g_current, sizeof(g_current), "%s", f.c_str());
    EXPECT_EQ(t.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << f;
  }
  std::signal(SIGABRT, previous);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
