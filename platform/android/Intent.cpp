/*
 * Stores what an activity start asks for and prints it for logs. Setters change the intent in
 * place and return it for chaining; nothing is locked, so threads sharing an intent must
 * synchronize themselves.
 */
#include "android/Intent.h"

#include <fmt/format.h>

namespace Android {

Intent& Intent::SetClassName(std::string packageName, std::string className) {
  m_PackageName = std::move(packageName);
  m_ClassName = std::move(className);
  return *this;
}

Intent& Intent::SetAction(std::string action) {
  m_Action = std::move(action);
  return *this;
}

Intent& Intent::AddFlags(int32_t flags) {
  // Keeps the flags already set: 0x10000000 with 0x00008000 added gives 0x10008000. SetFlags drops
  // them instead.
  m_Flags |= flags;
  return *this;
}

Intent& Intent::SetFlags(int32_t flags) {
  m_Flags = flags;
  return *this;
}

Intent& Intent::PutExtra(const std::string& key, JavaValue value) {
  for (auto& [k, v] : m_Extras) {
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  }
  m_Extras.emplace_back(key, std::move(value));
  return *this;
}

// The pointer leads into m_Extras, so a later PutExtra may invalidate it or change the value
// behind it.
const JavaValue* Intent::GetExtra(const std::string& key) const {
  for (auto& [k, v] : m_Extras)
    if (k == key) return &v;
  return nullptr;
}

std::string Intent::ToString() const {
  std::string s = "Intent {";
  if (!m_Action.empty()) s += " act=" + m_Action;
  if (!m_ClassName.empty()) s += " cmp=" + m_PackageName + "/" + m_ClassName;
  // The cast keeps a set top bit from printing as a minus sign: INT32_MIN appears as 0x80000000.
  if (m_Flags != 0) s += fmt::format(" flg=0x{:x}", static_cast<uint32_t>(m_Flags));
  if (!m_Extras.empty()) {
    s += " extras={";
    for (size_t i = 0; i < m_Extras.size(); ++i) {
      if (i) s += ", ";
      s += m_Extras[i].first + "=" + m_Extras[i].second.ToString();
    }
    s += "}";
  }
  return s + " }";
}

}  // namespace Android
