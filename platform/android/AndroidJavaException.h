#pragma once
// A Java exception surfaced through the bridge. `JavaClassName()` names the Java exception class
// ("java.lang.NoSuchMethodError", ...); what() carries "<class>: <message>".
#include <stdexcept>
#include <string>

namespace Android {

class AndroidJavaException : public std::runtime_error {
 public:
  AndroidJavaException(std::string javaClassName, const std::string& message)
      : std::runtime_error(javaClassName + ": " + message), m_JavaClassName(std::move(javaClassName)) {}

  const std::string& JavaClassName() const { return m_JavaClassName; }

 private:
  std::string m_JavaClassName;
};

}  // namespace Android
