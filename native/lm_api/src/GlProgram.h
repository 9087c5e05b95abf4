#pragma once
// A GL ES program from a vertex and a fragment shader, on the calling thread's current context.
#include <string>

namespace lmsim {

// The program, or 0 with `error` naming `what` and the compiler's or linker's reason.
unsigned LinkProgram(const char* vertex, const char* fragment, const char* what, std::string& error);

}  // namespace lmsim
