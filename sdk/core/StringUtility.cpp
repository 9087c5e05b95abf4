/*
 * Holds the non-template parts of the text helpers: run-time formatting, type names and exception
 * texts.
 */
#include "core/StringUtility.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace LMKernal {

std::string StringUtility::Format(std::string_view format, const FormatArgList& args) {
  return fmt::vformat(format, args.m_Store);
}

std::string StringUtility::TypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Cut at the last "::" outside template arguments.
  int depth = 0;
  size_t start = 0;
  // For "LMKernal::Foo<A::B>" start becomes 10 and the inner "::" is skipped at depth 1, leaving
  // "Foo<A::B>".
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<')
      ++depth;
    else if (c == '>')
      --depth;
    else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
      start = i + 2;
  }
  return name.substr(start);
}

std::string StringUtility::ExceptionText(const std::exception_ptr& error) {
  // Rethrowing a null exception_ptr is undefined, so it is ruled out first.
  if (!error) return std::string();
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace LMKernal
