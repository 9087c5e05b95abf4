/*
 * Describes the platform's Java classes as tables of C++ lambdas that forward to the native
 * Activity, Intent, Vibrator and similar types. Each builder fills one ClassDefinition, and
 * BuiltinClassSpecs gathers them for the class registry. Instance methods that need a native
 * object recover it from the state behind the Java object, and bad arguments surface as Java
 * exceptions. The builders run while the registry is still being set up, so they must not create
 * Java objects or look up classes themselves; only the lambdas may, since they run later.
 */
#include "android/BuiltinClasses.h"

#include <stdexcept>

#include "android/Activity.h"
#include "android/Intent.h"
#include "android/MediaProjection.h"
#include "android/PermissionManager.h"
#include "android/Process.h"
#include "android/Vibrator.h"

namespace Android::detail {
namespace {

using Args = JavaRuntime::Args;
using NativeState = JavaRuntime::NativeState;

// The vibrator and effect names serve twice, to define the class and to create its objects through
// NewObject, which finds the class by this exact text.
constexpr const char* kVibratorClass = "android.os.Vibrator";
constexpr const char* kVibrationEffectClass = "android.os.VibrationEffect";
constexpr const char* kIntentClass = "android.content.Intent";

// Native state of a VibrationEffect object. createOneShot checks both values before it stores
// them, so vibrate can pass them on without checking again.
struct OneShot {
  int64_t milliseconds;
  int32_t amplitude;
};

// The native state of an activity object is a weak_ptr, so a Java object kept by some caller does
// not keep its activity alive. NativeOf yields a pointer to that weak_ptr, and lock() turns it
// into an owner that holds the activity for the length of the call. An expired activity and an
// object without such state both end in the same IllegalStateException.
std::shared_ptr<Activity> ActivityOf(const AndroidJavaObject& self) {
  auto weak = JavaRuntime::NativeOf<std::weak_ptr<Activity>>(self);
  auto activity = weak ? weak->lock() : nullptr;
  if (!activity) throw AndroidJavaException("java.lang.IllegalStateException", "the activity no longer exists");
  return activity;
}

// NativeOf compares the exact stored type, so a null object or one of another class gives null
// here and is refused as a bad argument instead of being cast wrongly.
std::shared_ptr<Intent> IntentOf(const AndroidJavaObject& obj) {
  auto intent = JavaRuntime::NativeOf<Intent>(obj);
  if (!intent) JavaRuntime::ThrowBadArgs("expected an android.content.Intent, got " + JavaValue(obj).ToString());
  return intent;
}

// Turns the std::invalid_argument of the native Vibrator into the IllegalArgumentException a Java
// caller expects; other exceptions pass through unchanged.
void Vibrate(int64_t ms, int32_t amplitude) {
  try {
    Vibrator::Default().Vibrate(ms, amplitude);
  } catch (const std::invalid_argument& e) {
    JavaRuntime::ThrowBadArgs(e.what());
  }
}

// Made on the first request and reused after that. The shared_ptr has a deleter that does nothing,
// because Vibrator::Default() returns a reference to an object this code does not own. The Java
// object is allocated with new and never freed, so it stays usable during static destruction.
AndroidJavaObject VibratorObject() {
  static AndroidJavaObject* object = new AndroidJavaObject(JavaRuntime::NewObject(
      kVibratorClass, NativeState::Of(std::shared_ptr<Vibrator>(&Vibrator::Default(), [](Vibrator*) {}))));
  return *object;
}

// Every method goes through ActivityOf first or after reading its argument, so a call on an
// activity that is gone throws, even where the answer does not depend on the activity.
JavaRuntime::ClassDefinition ActivityClass() {
  JavaRuntime::ClassDefinition c;
  c.name = "android.app.Activity";
  c.AddMethod("finish", 0,
              [](const AndroidJavaObject& self, Args) {
                ActivityOf(self)->Finish();
                return JavaValue();
              })
      .AddMethod("isFinishing", 0,
                 [](const AndroidJavaObject& self, Args) { return JavaValue(ActivityOf(self)->IsFinishing()); })
      .AddMethod("getPackageName", 0,
                 [](const AndroidJavaObject& self, Args) { return JavaValue(ActivityOf(self)->PackageName()); })
      .AddMethod("startActivity", 1,
                 [](const AndroidJavaObject& self, Args a) {
                   // The intent is resolved before the activity, so with both a wrong argument and
                   // a dead activity the caller sees the argument error.
                   auto intent = IntentOf(JavaRuntime::Arg<AndroidJavaObject>(a, 0));
                   ActivityOf(self)->StartActivity(*intent);
                   return JavaValue();
                 })
      .AddMethod("getSystemService", 1,
                 [](const AndroidJavaObject& self, Args a) {
                   // Called only for its exception; the returned activity is not needed.
                   ActivityOf(self);
                   // Any service name other than "vibrator" yields an empty value, not an
                   // exception.
                   if (JavaRuntime::Arg<std::string>(a, 0) == "vibrator") return JavaValue(VibratorObject());
                   return JavaValue();
                 })
      .AddMethod("checkSelfPermission", 1, [](const AndroidJavaObject& self, Args a) {
        ActivityOf(self);
        // PERMISSION_GRANTED 0, PERMISSION_DENIED -1
        return JavaValue(PermissionManager::CheckSelfPermission(JavaRuntime::Arg<std::string>(a, 0)) ? 0 : -1);
      });
  return c;
}

// Adds no methods of its own. Its super class has to be registered already, which fixes its place
// in BuiltinClassSpecs.
JavaRuntime::ClassDefinition PlayerActivityClass() {
  JavaRuntime::ClassDefinition c;
  c.name = Activity::CLASS_NAME;
  c.super = "android.app.Activity";
  return c;
}

// currentActivity is a getter and not a static field because the current activity can change: it
// is looked up on each read and gives an empty value when there is none.
JavaRuntime::ClassDefinition PlayerClass() {
  JavaRuntime::ClassDefinition c;
  c.name = Activity::PLAYER_CLASS_NAME;
  c.AddStaticGetter("currentActivity", [] {
    auto activity = Activity::Current();
    return activity ? JavaValue(activity->JavaObject()) : JavaValue();
  });
  return c;
}

JavaRuntime::ClassDefinition ProcessClass() {
  JavaRuntime::ClassDefinition c;
  c.name = "android.os.Process";
  c.AddStaticMethod("myPid", 0, [](Args) {
     return JavaValue(Process::MyPid());
   }).AddStaticMethod("killProcess", 1, [](Args a) {
    Process::KillProcess(JavaRuntime::Arg<int32_t>(a, 0));
    return JavaValue();
  });
  return c;
}

// Methods are keyed by name and argument count, so vibrate(long) and vibrate(VibrationEffect)
// share one entry and the body tells them apart by the type of the argument. Self is ignored
// throughout, as all calls act on the one default Vibrator.
JavaRuntime::ClassDefinition VibratorClass() {
  JavaRuntime::ClassDefinition c;
  c.name = kVibratorClass;
  c.AddMethod("vibrate", 1,
              [](const AndroidJavaObject&, Args a) {
                const JavaValue& arg = a[0];
                if (std::holds_alternative<AndroidJavaObject>(arg.Value())) {
                  auto shot = JavaRuntime::NativeOf<OneShot>(arg.As<AndroidJavaObject>());
                  // Any object not made by createOneShot, a null one included, has no OneShot
                  // state and is refused here.
                  if (!shot) JavaRuntime::ThrowBadArgs("expected a VibrationEffect, got " + arg.ToString());
                  Vibrate(shot->milliseconds, shot->amplitude);
                } else {
                  // The plain form carries only a duration, so the amplitude is left to the
                  // default.
                  Vibrate(arg.As<int64_t>(), Vibrator::DEFAULT_AMPLITUDE);
                }
                return JavaValue();
              })
      .AddMethod("cancel", 0,
                 [](const AndroidJavaObject&, Args) {
                   Vibrator::Default().Cancel();
                   return JavaValue();
                 })
      .AddMethod("hasVibrator", 0,
                 [](const AndroidJavaObject&, Args) { return JavaValue(Vibrator::Default().HasVibrator()); })
      .AddMethod("hasAmplitudeControl", 0,
                 [](const AndroidJavaObject&, Args) { return JavaValue(Vibrator::Default().HasAmplitudeControl()); });
  return c;
}

JavaRuntime::ClassDefinition VibrationEffectClass() {
  JavaRuntime::ClassDefinition c;
  c.name = kVibrationEffectClass;
  c.AddStaticField("DEFAULT_AMPLITUDE", Vibrator::DEFAULT_AMPLITUDE).AddStaticMethod("createOneShot", 2, [](Args a) {
    auto ms = JavaRuntime::Arg<int64_t>(a, 0);
    auto amplitude = JavaRuntime::Arg<int32_t>(a, 1);
    // For a single timing the two conditions in the message come down to ms > 0: 0 and -5 are
    // refused, 1 passes.
    if (ms <= 0) JavaRuntime::ThrowBadArgs("timings must all be >= 0 and at least one > 0");
    // The default marker is let through before the range test, whatever its value. Otherwise 1 and
    // 255 pass, while 0 and 256 are refused.
    if (amplitude != Vibrator::DEFAULT_AMPLITUDE && (amplitude < 1 || amplitude > 255))
      JavaRuntime::ThrowBadArgs("amplitude must either be DEFAULT_AMPLITUDE, or between 1 and 255");
    return JavaValue(JavaRuntime::NewObject(kVibrationEffectClass,
                                            NativeState::Of(std::make_shared<OneShot>(OneShot{ms, amplitude}))));
  });
  return c;
}

// The constructors return only the native Intent state, not a Java object. The setters return the
// object they were called on, so calls can be chained as in Java.
JavaRuntime::ClassDefinition IntentClass() {
  JavaRuntime::ClassDefinition c;
  c.name = kIntentClass;
  // Captured by value in the methods below, because they run long after this function has
  // returned.
  auto self = [](const AndroidJavaObject& o) { return IntentOf(o); };
  c.AddStaticField("FLAG_ACTIVITY_NEW_TASK", Intent::FLAG_ACTIVITY_NEW_TASK)
      .AddStaticField("FLAG_ACTIVITY_CLEAR_TASK", Intent::FLAG_ACTIVITY_CLEAR_TASK)
      .AddConstructor(0, [](Args) { return NativeState::Of(std::make_shared<Intent>()); })
      .AddConstructor(
          1, [](Args a) { return NativeState::Of(std::make_shared<Intent>(JavaRuntime::Arg<std::string>(a, 0))); })
      .AddMethod("setClassName", 2,
                 [self](const AndroidJavaObject& o, Args a) {
                   // setClassName(String package, String class) or setClassName(Context, String class)
                   std::string package = std::holds_alternative<AndroidJavaObject>(a[0].Value())
                                             ? a[0].As<AndroidJavaObject>().Call<std::string>("getPackageName")
                                             : JavaRuntime::Arg<std::string>(a, 0);
                   // When the first argument is a Context, the package came from its
                   // getPackageName method. If that call throws, for instance because the activity
                   // is gone, the intent has not been changed yet.
                   self(o)->SetClassName(std::move(package), JavaRuntime::Arg<std::string>(a, 1));
                   return JavaValue(o);
                 })
      .AddMethod("setAction", 1,
                 [self](const AndroidJavaObject& o, Args a) {
                   self(o)->SetAction(JavaRuntime::Arg<std::string>(a, 0));
                   return JavaValue(o);
                 })
      .AddMethod("addFlags", 1,
                 [self](const AndroidJavaObject& o, Args a) {
                   self(o)->AddFlags(JavaRuntime::Arg<int32_t>(a, 0));
                   return JavaValue(o);
                 })
      .AddMethod("setFlags", 1,
                 [self](const AndroidJavaObject& o, Args a) {
                   self(o)->SetFlags(JavaRuntime::Arg<int32_t>(a, 0));
                   return JavaValue(o);
                 })
      .AddMethod("getFlags", 0, [self](const AndroidJavaObject& o, Args) { return JavaValue(self(o)->Flags()); })
      .AddMethod("putExtra", 2,
                 [self](const AndroidJavaObject& o, Args a) {
                   // The value is stored as it came, with no conversion, so an extra may hold any
                   // type a JavaValue can.
                   self(o)->PutExtra(JavaRuntime::Arg<std::string>(a, 0), a[1]);
                   return JavaValue(o);
                 })
      .AddMethod("getStringExtra", 1, [self](const AndroidJavaObject& o, Args a) {
        const JavaValue* v = self(o)->GetExtra(JavaRuntime::Arg<std::string>(a, 0));
        // v points into the intent's own list, so the value is copied out before returning; an
        // absent key gives an empty value.
        return v ? *v : JavaValue();
      });
  return c;
}

// From gives null for an object with no projection behind it, and stop then does nothing. A
// repeated stop only sets the same flag again.
JavaRuntime::ClassDefinition MediaProjectionClass() {
  JavaRuntime::ClassDefinition c;
  c.name = MediaProjection::CLASS_NAME;
  c.AddMethod("stop", 0, [](const AndroidJavaObject& o, Args) {
    if (auto p = MediaProjection::From(o)) p->Stop();
    return JavaValue();
  });
  return c;
}

}  // namespace

// The registry adds these in list order and throws when a super class is not there yet, so
// android.app.Activity must come before the player activity. The others extend java.lang.Object,
// which is registered ahead of this list.
std::vector<JavaRuntime::ClassDefinition> BuiltinClassSpecs() {
  std::vector<JavaRuntime::ClassDefinition> definitions;
  definitions.push_back(ActivityClass());
  definitions.push_back(PlayerActivityClass());
  definitions.push_back(PlayerClass());
  definitions.push_back(ProcessClass());
  definitions.push_back(VibratorClass());
  definitions.push_back(VibrationEffectClass());
  definitions.push_back(IntentClass());
  definitions.push_back(MediaProjectionClass());
  return definitions;
}

}  // namespace Android::detail
