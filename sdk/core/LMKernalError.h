#pragma once
// Base of every SDK failure. what() is the message; GetErrorMsg() is the text shown to users
// (derived errors add to it). Throw() rethrows a copy as its most derived type, so an error
// held by base pointer can be thrown and caught by its own class.
#include <exception>
#include <stdexcept>
#include <string>

#include "core/Level.h"

namespace LMKernal {

class LMKernalError : public std::runtime_error {
 public:
  // An error of the given level, with its message and the exception it wraps (if any).
  LMKernalError(std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : std::runtime_error(msg), m_Level(level), m_Msg(std::move(msg)), m_InnerException(std::move(innerException)) {}
  ~LMKernalError() override = default;

  // High (fatal: the error window, then quitting) or Normal (reported to OnKernalError).
  Level level() const { return m_Level; }
  // The message (also what()).
  const std::string& msg() const { return m_Msg; }
  // The exception this error wraps, or null.
  const std::exception_ptr& innerException() const { return m_InnerException; }

  // The text shown to the user.
  virtual std::string GetErrorMsg() const { return m_Msg; }
  // Throws a copy of this error as its most derived type.
  [[noreturn]] virtual void Throw() const { throw *this; }

 private:
  Level m_Level;
  std::string m_Msg;
  std::exception_ptr m_InnerException;
};

}  // namespace LMKernal
