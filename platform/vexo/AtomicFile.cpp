#include "vexo/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Vexo {
namespace {

// Writes all of `data`; returns the errno of the failure (ENOSPC for a short write).
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= size_t(n);
  }
  return 0;
}

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp + ": " + Reason(errno);
    return false;
  }
  int err = WriteAll(fd, bytes.data(), bytes.size());
  // The data must be on the disk before the rename makes it visible.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    error = "cannot write " + path + ": " + Reason(err);
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;  // kept before the clean-up can change it
    ::unlink(tmp.c_str());
    error = "cannot move " + tmp + " to " + path + ": " + Reason(err);
    return false;
  }
  return true;
}

}  // namespace Vexo
