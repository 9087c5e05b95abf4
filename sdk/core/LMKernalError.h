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
  LMKernalError(std::string msg, Level level, std::exception_ptr innerException = nullptr)
      : std::runtime_error(msg), m_Level(level), m_Msg(std::move(msg)), m_InnerException(std::move(innerException)) {}
  ~LMKernalError() override = default;

  Level level() const { return m_Level; }
  const std::string& msg() const { return m_Msg; }
  const std::exception_ptr& innerException() const { return m_InnerException; }

  virtual std::string GetErrorMsg() const { return m_Msg; }
  [[noreturn]] virtual void Throw() const { throw *this; }

 private:
  Level m_Level;
  std::string m_Msg;
  std::exception_ptr m_InnerException;
};

}  // namespace LMKernal
