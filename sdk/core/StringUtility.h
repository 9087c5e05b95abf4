#pragma once
// Text formatting of the SDK's log lines and messages: positional "{0}"-style format strings
// (fmt syntax, so "{0:.2f}" for format specifiers), with values printed the engine's way: booleans as
// "True"/"False", enumerations and types with a ToString by their name or text, exceptions by
// their message, null pointers as "".
#include <fmt/args.h>
#include <fmt/format.h>

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace LMKernal {

namespace detail {
template <class T>
concept HasMemberToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept HasFreeToString = requires(const T& t) {
  { ToString(t) } -> std::convertible_to<std::string>;
};
}  // namespace detail

class FormatArgList;

class StringUtility {
 public:
  // The value as fmt should see it: converted where the engine prints differently, otherwise
  // the value itself (which then needs an fmt formatter).
  template <class T>
  static decltype(auto) Formattable(const T& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
      return std::string_view(value ? "True" : "False");
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return std::string_view();
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
      return std::string_view(value ? value : "");
    } else if constexpr (detail::HasMemberToString<D>) {
      return std::string(value.ToString());
    } else if constexpr (detail::HasFreeToString<D>) {
      return std::string(ToString(value));
    } else if constexpr (std::is_base_of_v<std::exception, D>) {
      return std::string(value.what());
    } else if constexpr (std::is_same_v<D, std::exception_ptr>) {
      return ExceptionText(value);
    } else {
      return static_cast<const T&>(value);
    }
  }

  // Formats `format` with the arguments; a malformed format or a missing argument throws
  // fmt::format_error (a std::runtime_error) naming the problem.
  template <class... Args>
  static std::string Format(std::string_view format, const Args&... args) {
    return fmt::format(fmt::runtime(format), Formattable(args)...);
  }
  // Formats `format` with arguments gathered at run time.
  static std::string Format(std::string_view format, const FormatArgList& args);

  // One value as text, the same way Format prints it.
  template <class T>
  static std::string ToText(const T& value) {
    return fmt::format("{}", Formattable(value));
  }

  // Name of a type without its namespaces ("NativeController" for LMKernal::NativeController).
  static std::string TypeName(const std::type_info& type);
  // what() of the exception, "" for none, "unknown exception" when it is not a std::exception.
  static std::string ExceptionText(const std::exception_ptr& error);
};

// Arguments gathered at run time, for the object-array forms of formatting and logging.
class FormatArgList {
 public:
  FormatArgList() = default;
  // A list of the given values.
  template <class... Args>
  explicit FormatArgList(const Args&... args) {
    (Add(args), ...);
  }

  // Appends a value, as Format prints it; returns the list, so calls chain.
  template <class T>
  FormatArgList& Add(const T& value) {
    decltype(auto) v = StringUtility::Formattable(value);
    using V = std::remove_cvref_t<decltype(v)>;
    if constexpr (std::is_same_v<V, std::string_view>)
      m_Store.push_back(std::string(v));  // the store keeps its own copy of the text
    else
      m_Store.push_back(v);
    ++m_Count;
    return *this;
  }
  // Number of values.
  size_t size() const { return m_Count; }

 private:
  friend class StringUtility;
  fmt::dynamic_format_arg_store<fmt::format_context> m_Store;
  size_t m_Count = 0;
};

}  // namespace LMKernal
