#pragma once
// The player's files: written whole or not at all (next to the target, then renamed), and a log
// file that knows whether every line reached the disk. Failures come back as messages naming
// the file and the system's reason.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "vexo/AtomicFile.h"

namespace Player {

using Vexo::WriteFileAtomically;

// The run's log: lines are buffered and written in blocks; the first failure is kept, and the
// bytes that never reached the file are counted. Any thread may write.
class LogFile {
 public:
  ~LogFile();
  // Creates or truncates the file.
  bool Open(const std::string& path, std::string& error);
  void WriteLine(std::string_view prefix, std::string_view line);
  // Hands what is buffered to the system (once a frame, so a crash loses at most a frame's lines).
  void WriteOut();
  // Writes what is buffered and syncs the file; false when some line was lost.
  bool Flush();
  void Close();
  bool IsOpen() const;
  // Empty while every line was written; else why not, and how much was lost.
  std::string Error() const;
  const std::string& Path() const { return m_Path; }

 private:
  void WriteBufferLocked();

  mutable std::mutex m_Mutex;
  std::string m_Path;
  int m_Fd = -1;
  std::string m_Buffer;
  int m_Errno = 0;
  uint64_t m_LostBytes = 0;
};

}  // namespace Player
