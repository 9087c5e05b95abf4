/*
 * Keeps one mutex-guarded set of hooks; Get returns a copy, so callers run the functions without
 * holding the lock.
 */
#include "input/InputTeardownHooks.h"

#include <mutex>
#include <utility>

namespace LMKernal {

namespace {

std::mutex g_Lock;
InputTeardownHooks g_Hooks;  // guarded by g_Lock

}  // namespace

void InputTeardownHooks::Set(InputTeardownHooks hooks) {
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Hooks = std::move(hooks);
}

InputTeardownHooks InputTeardownHooks::Get() {
  std::lock_guard<std::mutex> lock(g_Lock);
  return g_Hooks;
}

}  // namespace LMKernal
