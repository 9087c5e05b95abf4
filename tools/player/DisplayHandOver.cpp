/*
 * Passes a request for the display image from another thread to the thread that made the object.
 * Write sets Asked and sleeps on m_Changed; Serve moves the request to Taken, runs the writer and
 * sets Done, notifying the sleeper at both steps. m_Mutex guards the request, the result and the
 * error between them.
 */
#include "DisplayHandOver.h"

#include <utility>

namespace Player {

DisplayHandOver::DisplayHandOver(Writer writer, std::chrono::milliseconds takeBound,
                                 std::chrono::milliseconds writeBound)
    : m_Writer(std::move(writer)),
      m_TakeBound(takeBound),
      m_WriteBound(writeBound),
      m_MainThread(std::this_thread::get_id()) {}

void DisplayHandOver::WriteOnMainThread() {
  {
    std::lock_guard lock(m_Mutex);
    if (m_Written) return;
  }
  // The writer runs with m_Mutex free: a thread in wait_for must lock it again to return, so
  // holding it here would stretch m_WriteBound to the length of the write.
  std::string error;
  const bool written = m_Writer(error);
  std::lock_guard lock(m_Mutex);
  m_Written = written;
  if (!written && !error.empty()) m_Error = error;
}

void DisplayHandOver::Write() {
  if (std::this_thread::get_id() == m_MainThread) {
    WriteOnMainThread();
    return;
  }
  std::unique_lock lock(m_Mutex);
  if (m_Written) return;
  m_Request = Request::Asked;
  m_Changed.notify_all();
  if (!m_Changed.wait_for(lock, m_TakeBound, [this] { return m_Request != Request::Asked; })) {
    m_Request = Request::None;  // withdrawn: a later Serve does nothing
    return;
  }
  m_Changed.wait_for(lock, m_WriteBound, [this] { return m_Request == Request::Done; });
  if (m_Request == Request::Done) m_Request = Request::None;
}

void DisplayHandOver::Serve() {
  {
    std::lock_guard lock(m_Mutex);
    if (m_Request != Request::Asked) return;
    m_Request = Request::Taken;
    m_Changed.notify_all();
  }
  WriteOnMainThread();
  std::lock_guard lock(m_Mutex);
  m_Request = Request::Done;
  m_Changed.notify_all();
}

bool DisplayHandOver::Written() const {
  std::lock_guard lock(m_Mutex);
  return m_Written;
}

std::optional<std::string> DisplayHandOver::Error() const {
  std::lock_guard lock(m_Mutex);
  return m_Error;
}

}  // namespace Player
