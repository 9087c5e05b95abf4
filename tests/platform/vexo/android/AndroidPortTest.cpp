// The engine on the phone: linked, the mixer is the phone's application sound and the phone's audio
// table a native interface; routed, the phone's lines are the engine's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "android/AudioRecord.h"
#include "android/Log.h"
#include "android/Process.h"
#include "android/android_audio.h"
#include "vexo/Debug.h"
#include "vexo/NativeInterfaces.h"
#include "vexo/android/AndroidPort.h"
#include "vexo/audio/AudioMixer.h"

namespace {

TEST(AndroidPort, LinkingItRegistersTheMixerAndTheAudioTable) {
  EXPECT_EQ(Vexo::NativeInterfaces::Get(ANDROID_AUDIO_INTERFACE_NAME), Android::AudioRecord::Interface());
  // Setting a source returns the one it replaces, so passing null both reads the registration made
  // at link time and clears it.
  Android::AppSoundSource* sound = Android::AudioRecord::SetAppSoundSource(nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->SampleRate(), Vexo::AudioMixer::kSampleRate);
  EXPECT_EQ(sound->Channels(), Vexo::AudioMixer::kChannels);
  Vexo::AndroidPort::Install();  // again: the same source stays
  // Getting null back shows that the second Install registered nothing, even with the place empty.
  // The same call puts the mixer's source back for later tests.
  EXPECT_EQ(Android::AudioRecord::SetAppSoundSource(sound), nullptr);
}

TEST(AndroidPort, RoutedThePhonesLinesAreTheEnginesWithTheirSeverity) {
  Vexo::LogCapture log;
  Android::Log::Info("[Activity] before the route");
  Vexo::AndroidPort::RouteLog();
  Android::Log::Info("[Activity] finish");
  Android::Log::Warning("[Process] a warning");
  Android::Log::Error("[AudioRecord] an error");
  // An empty sink ends the route, for the line below as well as for the tests that follow.
  Android::Log::SetSink({});
  Android::Log::Info("[Activity] after the route");

  auto lines = log.Lines();
  // Five lines were written; the first and the last fall outside the route.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].type, Vexo::LogType::Log);
  EXPECT_EQ(lines[0].text, "[Activity] finish");
  EXPECT_EQ(lines[1].type, Vexo::LogType::Warning);
  EXPECT_EQ(lines[1].text, "[Process] a warning");
  EXPECT_EQ(lines[2].type, Vexo::LogType::Error);
  EXPECT_EQ(lines[2].text, "[AudioRecord] an error");
}

TEST(AndroidPortDeathTest, AKilledProcessLeavesThePhonesLastLineInTheEngineLogFile) {
  // This style starts the child as a fresh run of the program instead of continuing from a fork,
  // which is unreliable once other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Fixed name: the death-test child re-runs this body in a process with another pid.
  std::string path = ::testing::TempDir() + "vexo_android_tests_kill.log";
  // A log left from an earlier run could satisfy the searches below.
  std::remove(path.c_str());
  // If KillProcess returned, the child would go on to exit with 0 and fail the match on the exit
  // code.
  EXPECT_EXIT(
      {
        Vexo::AndroidPort::RouteLog();
        Vexo::Debug::SetLogFile(path);
        Vexo::Debug::Log("last words before the kill");
        Android::Process::KillProcess(Android::Process::MyPid());
        std::fprintf(stderr, "still alive\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(Android::Process::KILLED_EXIT_CODE), "");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The parent reads after the child has ended, so both lines must have reached the file before
  // the process died.
  EXPECT_NE(text.str().find("last words before the kill"), std::string::npos);
  EXPECT_NE(text.str().find("[Process] killProcess("), std::string::npos);
  std::remove(path.c_str());
}

}  // namespace
