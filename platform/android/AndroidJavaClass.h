#pragma once
// Reference to a Java class by its dotted name ("android.os.Process"), for static calls and
// fields. Throws AndroidJavaException ("java.lang.ClassNotFoundException") for an unknown class.
#include <string_view>

#include "android/AndroidJavaObject.h"

namespace Android {

class AndroidJavaClass : public AndroidJavaObject {
 public:
  explicit AndroidJavaClass(std::string_view className);
};

}  // namespace Android
