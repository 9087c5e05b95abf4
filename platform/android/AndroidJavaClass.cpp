/*
 * Resolves a class name into a class reference, after checking the thread is attached.
 */
#include "android/AndroidJavaClass.h"

#include "android/AndroidJNI.h"
#include "android/BuiltinClasses.h"

namespace Android {

AndroidJavaClass::AndroidJavaClass(std::string_view className)
    : AndroidJavaObject((AndroidJNI::RequireAttached(), detail::FindClass(className))) {}

}  // namespace Android
