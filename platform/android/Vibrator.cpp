/*
 * Keeps an in-memory record of vibration requests and a count of cancels; one mutex covers both,
 * and readers get copies.
 */
#include "android/Vibrator.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Android {

Vibrator& Vibrator::Default() {
  static Vibrator* vibrator = new Vibrator();  // never destroyed: may be used during exit
  return *vibrator;
}

void Vibrator::Vibrate(int64_t milliseconds, int32_t amplitude) {
  if (milliseconds <= 0)
    throw std::invalid_argument(fmt::format("vibration duration must be positive, got {} ms", milliseconds));
  // Both checks run before anything is stored, so a rejected call leaves the list untouched. An
  // amplitude of 0 is refused, while -1 passes.
  if (amplitude != DEFAULT_AMPLITUDE && (amplitude < 1 || amplitude > 255))
    throw std::invalid_argument(fmt::format("vibration amplitude must be 1..255 or -1, got {}", amplitude));
  std::lock_guard lock(m_Mutex);
  m_Vibrations.push_back({milliseconds, amplitude});
}

void Vibrator::Cancel() {
  std::lock_guard lock(m_Mutex);
  // Cancelling only counts: recorded vibrations stay listed until Clear.
  ++m_Cancels;
}

std::vector<Vibration> Vibrator::Vibrations() const {
  std::lock_guard lock(m_Mutex);
  return m_Vibrations;
}

int Vibrator::CancelCount() const {
  std::lock_guard lock(m_Mutex);
  return m_Cancels;
}

void Vibrator::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Vibrations.clear();
  m_Cancels = 0;
}

}  // namespace Android
