// The Java bridge: activity lookup, typed calls, process kill, thread attachment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "android/Activity.h"
#include "android/AndroidJNI.h"
#include "android/AndroidJavaClass.h"
#include "android/AndroidSimulation.h"
#include "android/JavaRuntime.h"
#include "android/Process.h"
#include "android/Log.h"
#include "android/ScopedLogCapture.h"
#include "android/ScopedTerminator.h"

using namespace Android;

namespace {

// Drives the simulated Java bridge from C++: classes, methods and fields are looked up by name,
// and a failed lookup, call or conversion surfaces as an AndroidJavaException that carries a Java
// class name. The activity, the terminator and the log sink are process-wide, so the fixture
// resets the simulation on both sides of a test. The death test stands outside the fixture because
// its body ends a child process. Most failure checks go through one helper that turns the thrown
// error into a comparable string.
class AndroidBridge : public ::testing::Test {
 protected:
  void SetUp() override { AndroidSimulation::Reset(); }
  void TearDown() override { AndroidSimulation::Reset(); }

  static AndroidJavaObject CurrentActivity() {
    return AndroidJavaClass(Activity::PLAYER_CLASS_NAME).GetStatic<AndroidJavaObject>("currentActivity");
  }
};

// Turns the outcome of f into a string, so one EXPECT_EQ checks both that it threw and what it
// threw. Other exception types are not caught here and fail the test through gtest.
template <class F>
std::string JavaErrorOf(F&& f) {
  try {
    f();
  } catch (const AndroidJavaException& e) {
    return e.JavaClassName();
  }
  return "no exception";
}

TEST_F(AndroidBridge, CurrentActivityIsOneStableObjectThatFinishes) {
  AndroidJavaObject a = CurrentActivity();
  AndroidJavaObject b = CurrentActivity();
  ASSERT_FALSE(a.IsNull());
  EXPECT_NE(a.GetRawObject(), nullptr);
  // Two lookups give two wrappers around the same underlying object, which is why finishing
  // through a is visible through b below.
  EXPECT_EQ(a.GetRawObject(), b.GetRawObject());
  EXPECT_EQ(a.ClassName(), Activity::CLASS_NAME);

  EXPECT_FALSE(a.Call<bool>("isFinishing"));
  a.Call("finish");
  EXPECT_TRUE(Activity::Current()->IsFinishing());
  EXPECT_TRUE(b.Call<bool>("isFinishing"));
  EXPECT_EQ(a.Call<std::string>("getPackageName"), Activity::DEFAULT_PACKAGE_NAME);
}

TEST_F(AndroidBridge, NoActivityReadsAsNullAndStaleActivityFailsCleanly) {
  // Taken before the current activity is cleared, so this reference is non-null but outlives its
  // activity. The lookup after the clear gives a null reference, and the two cases raise different
  // Java errors.
  AndroidJavaObject stale = CurrentActivity();
  Activity::SetCurrent(nullptr);
  AndroidJavaObject none = CurrentActivity();
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(none.GetRawObject(), nullptr);
  EXPECT_EQ(JavaErrorOf([&] { none.Call("finish"); }), "java.lang.NullPointerException");
  // The activity behind the old reference is gone: a clear Java error, not a crash.
  EXPECT_EQ(JavaErrorOf([&] { stale.Call("finish"); }), "java.lang.IllegalStateException");
}

TEST_F(AndroidBridge, ProcessKillGoesThroughTheTerminator) {
  // Has to be in place before any killProcess on our own pid, since the default terminator would
  // end the whole test run.
  ScopedTerminator terminator;
  AndroidJavaClass process("android.os.Process");
  int pid = process.CallStatic<int>("myPid");
  EXPECT_EQ(pid, static_cast<int>(::getpid()));

  ScopedLogCapture log;
  process.CallStatic("killProcess", pid + 100000);  // not ours: ignored
  EXPECT_EQ(terminator.KillCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignored"));

  process.CallStatic("killProcess", pid);
  // Exactly one entry, so this also confirms that the foreign pid left no trace.
  EXPECT_EQ(terminator.Kills(), std::vector<int>{pid});
}

TEST_F(AndroidBridge, ScopedTerminatorRestoresThePreviousOne) {
  int outerKills = 0;
  Process::SetTerminator([&](int) { ++outerKills; });
  {
    ScopedTerminator inner;
    // The inner recorder takes this kill and outerKills stays 0. Once the scope closes, the next
    // kill reaches the outer lambda and makes it 1.
    Process::KillProcess(Process::MyPid());
    EXPECT_EQ(inner.KillCount(), 1u);
  }
  Process::KillProcess(Process::MyPid());
  EXPECT_EQ(outerKills, 1);
  // The lambda refers to the local outerKills, so it is removed before that variable goes out of
  // scope.
  Process::SetTerminator(nullptr);
}

TEST(AndroidBridgeDeathTest, DefaultTerminatorFlushesTheLogAndExitsWithCode3) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Fixed name: the death-test child re-runs this body in a process with another pid.
  std::string path = ::testing::TempDir() + "android_tests_kill.log";
  // Text left by an earlier run could satisfy the searches below even if this run flushed nothing.
  std::remove(path.c_str());
  // The sink is installed only in the child, so the parent's logging is untouched. If killProcess
  // returned, the child would reach exit(0) and the exit code check would fail.
  EXPECT_EXIT(
      {
        // A sink that holds its lines until flushed (stdio's flush at exit does not reach it).
        auto* file = new std::ofstream(path);
        Log::SetSink({[file](LogLevel, std::string_view line) { *file << line << '\n'; }, [file] { file->flush(); }});
        Log::Info("last words before the kill");
        AndroidJavaClass("android.os.Process").CallStatic("killProcess", Process::MyPid());
        std::fprintf(stderr, "still alive\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(Process::KILLED_EXIT_CODE), "");
  // Back in the parent, the file is the only evidence of what the child logged. The second search
  // shows that the kill logs its own line before the flush.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("last words before the kill"), std::string::npos);
  EXPECT_NE(text.str().find("[Process] killProcess("), std::string::npos);
  std::remove(path.c_str());
}

TEST_F(AndroidBridge, OtherThreadsMustAttachBeforeCalling) {
  EXPECT_TRUE(AndroidJNI::IsCurrentThreadAttached());
  EXPECT_EQ(AndroidJNI::DetachCurrentThread(), AndroidJNI::JNI_ERR);  // the initial thread stays

  std::string before, after;
  // Starts as true so that the final check can pass only if the worker really stored a false.
  bool attachedAfterDetach = true;
  std::thread worker([&] {
    // The same call is made before and after attaching, so attachment is the only difference
    // between the two results.
    before = JavaErrorOf([] { AndroidJavaClass("android.os.Process").CallStatic<int>("myPid"); });
    EXPECT_EQ(AndroidJNI::AttachCurrentThread(), AndroidJNI::JNI_OK);
    after = JavaErrorOf([] { AndroidJavaClass("android.os.Process").CallStatic<int>("myPid"); });
    AndroidJNI::DetachCurrentThread();
    attachedAfterDetach = AndroidJNI::IsCurrentThreadAttached();
  });
  // The worker writes the locals without a lock, so they may be read only after the join.
  worker.join();
  EXPECT_EQ(before, "java.lang.IllegalStateException");
  EXPECT_EQ(after, "no exception");
  EXPECT_FALSE(attachedAfterDetach);
}

TEST_F(AndroidBridge, TypedValuesWidenButNeverNarrow) {
  AndroidJavaClass process("android.os.Process");
  EXPECT_EQ(process.CallStatic<int64_t>("myPid"), ::getpid());         // int -> long
  EXPECT_EQ(process.CallStatic<double>("myPid"), double(::getpid()));  // int -> double
  EXPECT_EQ(JavaErrorOf([&] { process.CallStatic<bool>("myPid"); }), "java.lang.ClassCastException");
  EXPECT_EQ(JavaErrorOf([&] { process.CallStatic<std::string>("myPid"); }), "java.lang.ClassCastException");
  EXPECT_EQ(JavaValue(int64_t{1} << 40).ToString(), "1099511627776");
  // 2^40 is outside the int32_t range, so the conversion throws instead of cutting off the high
  // bits.
  EXPECT_EQ(JavaErrorOf([] { (void)JavaValue(int64_t{1} << 40).As<int32_t>(); }), "java.lang.ClassCastException");
  EXPECT_EQ(JavaValue().As<std::string>(), "");
  // A default JavaValue holds nothing, yet it converts to an object reference without throwing and
  // gives a null one.
  EXPECT_TRUE(JavaValue().As<AndroidJavaObject>().IsNull());
}

TEST_F(AndroidBridge, MissingNamesGiveJavaErrors) {
  AndroidJavaClass process("android.os.Process");
  // Each row pairs one faulty use with its expected error. A wrong argument count means no such
  // method, while the right count with a wrong type is a failed cast.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {"unknown class", [] { AndroidJavaClass("android.os.NoSuchThing"); }, "java.lang.ClassNotFoundException"},
      {"unknown static", [&] { process.CallStatic("reboot"); }, "java.lang.NoSuchMethodError"},
      {"wrong arity", [&] { process.CallStatic("killProcess"); }, "java.lang.NoSuchMethodError"},
      {"instance call on class", [&] { process.Call("myPid"); }, "java.lang.NoSuchMethodError"},
      {"unknown field", [&] { process.GetStatic<int>("PID"); }, "java.lang.NoSuchFieldError"},
      {"read-only field",
       [] { AndroidJavaClass(Activity::PLAYER_CLASS_NAME).SetStatic("currentActivity", AndroidJavaObject()); },
       "java.lang.IllegalAccessException"},
      {"bad argument type", [&] { process.CallStatic("killProcess", "self"); }, "java.lang.ClassCastException"},
  };
  for (auto& c : cases) EXPECT_EQ(JavaErrorOf(c.call), c.error) << c.what;
}

TEST_F(AndroidBridge, DefinedClassesInheritMethodsAndKeepFields) {
  // DefineClass throws on a name that is already taken, so a repeated run in the same process must
  // skip the definitions.
  if (!JavaRuntime::HasClass("test.Counter")) {
    JavaRuntime::ClassDefinition base;
    base.name = "test.CounterBase";
    base.AddMethod("twice", 1, [](const AndroidJavaObject&, JavaRuntime::Args a) {
      return JavaValue(2 * JavaRuntime::Arg<int32_t>(a, 0));
    });
    JavaRuntime::DefineClass(base);
    JavaRuntime::ClassDefinition derived;
    derived.name = "test.Counter";
    derived.super = "test.CounterBase";
    derived.AddStaticField("LIMIT", 10);
    JavaRuntime::DefineClass(derived);
  }
  JavaRuntime::ClassDefinition again;
  again.name = "test.Counter";
  EXPECT_THROW(JavaRuntime::DefineClass(again), std::logic_error);

  AndroidJavaObject counter("test.Counter");
  // The derived class defines no such method, so the call is resolved through its super: 2 * 21 =
  // 42.
  EXPECT_EQ(counter.Call<int>("twice", 21), 42);
  // Neither definition declares this field; setting it on the instance is enough to create it.
  counter.Set("count", 5);
  EXPECT_EQ(counter.Get<int>("count"), 5);
  // Written through an instance and read back through the class, so both reach the same static
  // field, which goes from 10 to 20.
  counter.SetStatic("LIMIT", 20);
  EXPECT_EQ(AndroidJavaClass("test.Counter").GetStatic<int>("LIMIT"), 20);
}

}  // namespace
