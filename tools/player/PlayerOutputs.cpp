/*
 * Collects log lines in memory and passes them to a file descriptor when a block fills, on
 * WriteOut or on Flush. The mutex guards the buffer, the descriptor and the first error together.
 * Once an error is kept, later buffers are counted as lost and dropped until Open starts afresh.
 * Close keeps the error and the path, so Error still answers afterwards.
 */
#include "PlayerOutputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Player {
namespace {

constexpr size_t kLogBlock = 64 * 1024;

// Writes all of `data`; on failure returns the errno (ENOSPC for a short write on a full disk).
// `left` is set to the bytes not written.
int WriteAll(int fd, const char* data, size_t size, size_t* left = nullptr) {
  if (left) *left = size;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this, a write that makes no progress would loop forever.
    if (n == 0) return ENOSPC;
    if (left) *left -= size_t(n);
    data += n;
    size -= size_t(n);
  }
  return 0;
}

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

LogFile::~LogFile() { Close(); }

bool LogFile::Open(const std::string& path, std::string& error) {
  std::lock_guard lock(m_Mutex);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The old descriptor is closed only after this succeeds, so a failed open leaves the current log
  // in use.
  if (fd < 0) {
    error = "cannot write the log file " + path + ": " + Reason(errno);
    return false;
  }
  if (m_Fd >= 0) ::close(m_Fd);
  m_Fd = fd;
  m_Path = path;
  m_Buffer.clear();
  m_Buffer.reserve(kLogBlock);
  m_Errno = 0;
  m_LostBytes = 0;
  return true;
}

void LogFile::WriteLine(std::string_view prefix, std::string_view line) {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) return;
  m_Buffer.append(prefix).append(line).push_back('\n');
  if (m_Buffer.size() >= kLogBlock) WriteBufferLocked();
}

// The caller must hold m_Mutex.
void LogFile::WriteBufferLocked() {
  if (m_Buffer.empty()) return;
  // After a failure nothing more is tried: the file would have holes.
  size_t left = m_Buffer.size();
  int err = m_Errno ? m_Errno : WriteAll(m_Fd, m_Buffer.data(), m_Buffer.size(), &left);
  if (err) {
    m_Errno = err;
    m_LostBytes += left;
  }
  m_Buffer.clear();
}

void LogFile::WriteOut() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd >= 0) WriteBufferLocked();
}

bool LogFile::Flush() {
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) return m_Errno == 0;
  WriteBufferLocked();
  // EINVAL means the target can't be synced, such as a pipe, and isn't counted as a failure.
  if (!m_Errno && ::fsync(m_Fd) != 0 && errno != EINVAL) m_Errno = errno;
  return m_Errno == 0;
}

void LogFile::Close() {
  // Flush takes the mutex itself, and the mutex isn't recursive, so this must come before the
  // lock.
  Flush();
  std::lock_guard lock(m_Mutex);
  if (m_Fd < 0) return;
  if (::close(m_Fd) != 0 && !m_Errno) m_Errno = errno;
  m_Fd = -1;
}

bool LogFile::IsOpen() const {
  std::lock_guard lock(m_Mutex);
  return m_Fd >= 0;
}

std::string LogFile::Error() const {
  std::lock_guard lock(m_Mutex);
  if (!m_Errno) return {};
  std::string e = "the log " + m_Path + " could not be written whole: " + Reason(m_Errno);
  if (m_LostBytes) e += " (" + std::to_string(m_LostBytes) + " bytes lost)";
  return e;
}

}  // namespace Player
