#pragma once
// The phone's vibrator ("android.os.Vibrator", from the activity's getSystemService("vibrator")).
// It records every vibration instead of shaking anything. Thread-safe.
#include <cstdint>
#include <mutex>
#include <vector>

namespace Android {

struct Vibration {
  int64_t durationMs;
  int32_t amplitude;  // 1..255, or DEFAULT_AMPLITUDE
  bool operator==(const Vibration&) const = default;
};

class Vibrator {
 public:
  static constexpr int32_t DEFAULT_AMPLITUDE = -1;

  static Vibrator& Default();

  // A duration of at least 1 ms and an amplitude of 1..255 or DEFAULT_AMPLITUDE; anything
  // else throws std::invalid_argument and records nothing.
  void Vibrate(int64_t milliseconds, int32_t amplitude = DEFAULT_AMPLITUDE);
  void Cancel();
  bool HasVibrator() const { return true; }
  bool HasAmplitudeControl() const { return true; }

  std::vector<Vibration> Vibrations() const;
  int CancelCount() const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<Vibration> m_Vibrations;
  int m_Cancels = 0;
};

}  // namespace Android
