#pragma once
// Coroutines of behaviours, on C++20 coroutines. A member function returning Coroutine is started
// with StartCoroutine(Routine()) and runs at once up to its first wait:
//   co_yield nullptr;                       or co_await NextFrame{};   next frame, after Update
//   co_await WaitForSeconds{1.5f};          scaled time (co_yield works too)
//   co_await WaitForSecondsRealtime{0.5f};  unscaled time
//   co_await WaitForEndOfFrame{};           this frame's end, after rendering
//   co_await WaitUntil{[&] { return ready; }};
//   co_await Other();                        runs Other as a nested coroutine and waits for it
// A coroutine ends with its behaviour's destruction or its GameObject's deactivation (disabling
// the behaviour alone does not stop it). One that throws is logged and stopped.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Vexo {

class Behaviour;

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

namespace detail {
enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, Realtime, Until, While, Child };
struct CoWait {
  WaitKind kind = WaitKind::None;
  int frame = 0;         // frame of the wait
  uint64_t eofPass = 0;  // end-of-frame passes run when it began
  double until = 0;
  std::function<bool()> predicate;
  bool childDone = false;
};
void SetWait(CoWait& w, WaitKind kind, double seconds = 0);
}  // namespace detail

// Names a started coroutine for StopCoroutine; empty when starting failed.
struct CoroutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(CoroutineHandle a, CoroutineHandle b) { return a.id == b.id; }
};

class [[nodiscard]] Coroutine {
 public:
  struct promise_type {
    detail::CoWait wait;
    std::exception_ptr error;
    uint64_t entryId = 0;
    Behaviour* owner = nullptr;

    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    std::suspend_always yield_value(std::nullptr_t) {
      detail::SetWait(wait, detail::WaitKind::NextFrame);
      return {};
    }
    std::suspend_always yield_value(NextFrame) { return yield_value(nullptr); }
    std::suspend_always yield_value(WaitForEndOfFrame) {
      detail::SetWait(wait, detail::WaitKind::EndOfFrame);
      return {};
    }
    std::suspend_always yield_value(WaitForSeconds w) {
      detail::SetWait(wait, detail::WaitKind::Seconds, w.seconds);
      return {};
    }
    std::suspend_always yield_value(WaitForSecondsRealtime w) {
      detail::SetWait(wait, detail::WaitKind::Realtime, w.seconds);
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  Coroutine(Coroutine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
  }
  ~Coroutine() {
    if (m_Handle) m_Handle.destroy();
  }
  Handle Release() { return std::exchange(m_Handle, {}); }
  explicit operator bool() const { return bool(m_Handle); }

  // co_await on a coroutine inside another runs it nested.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

 private:
  explicit Coroutine(Handle h) : m_Handle(h) {}
  Handle m_Handle;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle h) {
    SetWait(h.promise().wait, kind, seconds);
    h.promise().wait.predicate = std::move(predicate);
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter operator co_await(NextFrame) { return {detail::WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter operator co_await(WaitForEndOfFrame) { return {detail::WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter operator co_await(WaitForSeconds w) { return {detail::WaitKind::Seconds, w.seconds, {}}; }
inline detail::WaitAwaiter operator co_await(WaitForSecondsRealtime w) {
  return {detail::WaitKind::Realtime, w.seconds, {}};
}
inline detail::WaitAwaiter operator co_await(WaitUntil w) {
  return {detail::WaitKind::Until, 0, std::move(w.predicate)};
}
inline detail::WaitAwaiter operator co_await(WaitWhile w) {
  return {detail::WaitKind::While, 0, std::move(w.predicate)};
}

}  // namespace Vexo
