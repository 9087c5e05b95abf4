/*
 * Models an activity by recording what is asked of it: finishing raises a counter, and starting
 * another one stores the intent or throws. A process-wide slot with its own mutex holds the
 * current activity, while m_Mutex guards the mutable state of each instance.
 */
#include "android/Activity.h"

#include "android/JavaRuntime.h"
#include "android/Log.h"

namespace Android {
namespace {

std::mutex g_CurrentMutex;
std::shared_ptr<Activity>* g_Current = nullptr;  // null until first use
// Tells "never set" from "set to null"; without it, Current would make a new activity after
// SetCurrent(nullptr).
bool g_CurrentSet = false;

}  // namespace

Activity::Activity(std::string packageName) : m_PackageName(std::move(packageName)) {}

std::shared_ptr<Activity> Activity::Current() {
  std::lock_guard lock(g_CurrentMutex);
  // Leaving the holder allocated keeps it usable by code that still runs during static
  // destruction.
  if (!g_Current) g_Current = new std::shared_ptr<Activity>();  // never destroyed
  if (!g_CurrentSet) {
    *g_Current = std::make_shared<Activity>();
    g_CurrentSet = true;
  }
  return *g_Current;
}

void Activity::SetCurrent(std::shared_ptr<Activity> activity) {
  std::lock_guard lock(g_CurrentMutex);
  if (!g_Current) g_Current = new std::shared_ptr<Activity>();
  *g_Current = std::move(activity);
  g_CurrentSet = true;
}

void Activity::Finish() {
  {
    std::lock_guard lock(m_Mutex);
    ++m_FinishCount;
  }
  Log::Info("[Activity] finish");
}

bool Activity::IsFinishing() const {
  std::lock_guard lock(m_Mutex);
  return m_FinishCount > 0;
}

int Activity::FinishCount() const {
  std::lock_guard lock(m_Mutex);
  return m_FinishCount;
}

void Activity::StartActivity(const Intent& intent) {
  {
    std::lock_guard lock(m_Mutex);
    // Refusing before the append leaves m_Started unchanged when this throws.
    if (m_Unavailable.count(intent.ClassName())) {
      Log::Warning("[Activity] startActivity: no activity found for " + intent.ToString());
      throw AndroidJavaException("android.content.ActivityNotFoundException",
                                 "Unable to find explicit activity class " + intent.ClassName());
    }
    m_Started.push_back(intent);
  }
  Log::Info("[Activity] startActivity: " + intent.ToString());
}

std::vector<Intent> Activity::StartedActivities() const {
  std::lock_guard lock(m_Mutex);
  return m_Started;
}

void Activity::SetActivityAvailable(const std::string& className, bool available) {
  std::lock_guard lock(m_Mutex);
  if (available)
    m_Unavailable.erase(className);
  else
    m_Unavailable.insert(className);
}

// The activity must already be owned by a shared_ptr at the first call: otherwise weak_from_this
// is empty, and the cached Java object would keep that empty reference for good.
AndroidJavaObject Activity::JavaObject() {
  std::lock_guard lock(m_Mutex);
  if (m_JavaObject.IsNull()) {
    // The Java object only points back weakly: it is owned here, and a stale reference kept
    // after the activity is gone must fail cleanly rather than keep it alive.
    m_JavaObject = JavaRuntime::NewObject(
        CLASS_NAME, JavaRuntime::NativeState::Of(std::make_shared<std::weak_ptr<Activity>>(weak_from_this())));
  }
  return m_JavaObject;
}

}  // namespace Android
