#pragma once
// Process-wide singleton made on first use with T's parameterless constructor.
// First use from any thread is safe (the language guards the one construction); the instance
// is never destroyed, so threads still running at exit can keep using it.

namespace LMKernal {

template <typename T>
class SingleTon {
 public:
  // The one instance, made on first use.
  static T& Instance() {
    static T* const instane = new T();
    return *instane;
  }

 protected:
  SingleTon() = default;
  ~SingleTon() = default;
  SingleTon(const SingleTon&) = delete;
  SingleTon& operator=(const SingleTon&) = delete;
};

}  // namespace LMKernal
