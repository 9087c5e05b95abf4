#pragma once
// Writes a whole file so that readers see either the old file or the complete new one, never a
// part: the bytes go to "PATH.tmp" beside the target, are flushed to the disk (fsync) and then
// renamed over it. On failure nothing is left under either name and `error` says what failed and
// why (the system's reason). Any thread.
#include <string>
#include <string_view>

namespace Vexo {

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace Vexo
