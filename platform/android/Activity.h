#pragma once
// The application's activity. The engine's player class publishes the current one through its
// class-wide field "currentActivity" (AndroidJavaClass(Activity::PLAYER_CLASS_NAME)); its Java
// object answers finish(), isFinishing(), startActivity(intent), getPackageName(),
// getSystemService("vibrator") and checkSelfPermission(name). Thread-safe.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "android/AndroidJavaObject.h"
#include "android/Intent.h"

namespace Android {

class Activity : public std::enable_shared_from_this<Activity> {
 public:
  static constexpr const char* PLAYER_CLASS_NAME = "com.vexo.player.VexoPlayer";
  static constexpr const char* CLASS_NAME = "com.vexo.player.VexoPlayerActivity";
  static constexpr const char* DEFAULT_PACKAGE_NAME = "com.vexo.app";

  explicit Activity(std::string packageName = DEFAULT_PACKAGE_NAME);

  // The activity in front; made on first use. SetCurrent(nullptr) leaves none (the field reads null).
  static std::shared_ptr<Activity> Current();
  static void SetCurrent(std::shared_ptr<Activity> activity);

  const std::string& PackageName() const { return m_PackageName; }

  void Finish();
  bool IsFinishing() const;
  int FinishCount() const;

  // Records and logs the start. A class marked unavailable throws AndroidJavaException
  // ("android.content.ActivityNotFoundException") and records nothing.
  void StartActivity(const Intent& intent);
  std::vector<Intent> StartedActivities() const;
  void SetActivityAvailable(const std::string& className, bool available);

  // This activity's Java object; the same object on every call.
  AndroidJavaObject JavaObject();

 private:
  std::string m_PackageName;
  mutable std::mutex m_Mutex;
  int m_FinishCount = 0;
  std::vector<Intent> m_Started;
  std::set<std::string> m_Unavailable;
  AndroidJavaObject m_JavaObject;
};

}  // namespace Android
