#pragma once
// Internal: the platform classes the simulated VM starts with, super classes first.
#include <memory>
#include <string_view>
#include <vector>

#include "android/JavaRuntime.h"

namespace Android::detail {

std::vector<JavaRuntime::ClassDefinition> BuiltinClassSpecs();
std::shared_ptr<JavaClass> FindClass(std::string_view name);

}  // namespace Android::detail
