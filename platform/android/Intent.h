#pragma once
// What an activity start asks for ("android.content.Intent"): a target class, flags and extras.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "android/AndroidJavaObject.h"

namespace Android {

class Intent {
 public:
  static constexpr int32_t FLAG_ACTIVITY_NEW_TASK = 0x10000000;
  static constexpr int32_t FLAG_ACTIVITY_CLEAR_TASK = 0x00008000;

  Intent() = default;
  explicit Intent(std::string action) : m_Action(std::move(action)) {}

  Intent& SetClassName(std::string packageName, std::string className);
  Intent& SetAction(std::string action);
  Intent& AddFlags(int32_t flags);
  Intent& SetFlags(int32_t flags);
  // A key put twice keeps its first position and takes the new value.
  Intent& PutExtra(const std::string& key, JavaValue value);

  const std::string& Action() const { return m_Action; }
  const std::string& PackageName() const { return m_PackageName; }
  const std::string& ClassName() const { return m_ClassName; }
  int32_t Flags() const { return m_Flags; }
  const std::vector<std::pair<std::string, JavaValue>>& Extras() const { return m_Extras; }
  // The extra under key, or null when absent.
  const JavaValue* GetExtra(const std::string& key) const;

  // "Intent { act=... cmp=pkg/cls flg=0x10000000 extras={key=value, ...} }", parts omitted when unset.
  std::string ToString() const;

 private:
  std::string m_Action;
  std::string m_PackageName;
  std::string m_ClassName;
  int32_t m_Flags = 0;
  std::vector<std::pair<std::string, JavaValue>> m_Extras;
};

}  // namespace Android
