#pragma once
// The SDK's error window in a run nobody watches: once it has shown for --confirm-after seconds
// it is confirmed, as a user's press would (which quits the app). Its message is kept for the
// summary. Checked by the main thread after each frame; the message is read from any thread.
#include <mutex>
#include <optional>
#include <string>

namespace Player {

class ErrorWindow {
 public:
  explicit ErrorWindow(double confirmAfter) : m_ConfirmAfter(confirmAfter) {}

  void CheckAfterFrame();
  // The message of the first error window shown.
  std::optional<std::string> Message() const;

 private:
  const double m_ConfirmAfter;
  double m_ShownAt = -1;     // main thread
  bool m_Confirmed = false;  // main thread
  mutable std::mutex m_Mutex;
  std::optional<std::string> m_Message;  // guarded by m_Mutex
};

}  // namespace Player
