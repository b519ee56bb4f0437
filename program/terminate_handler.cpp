// The C++ runtime's default terminate handler prints the name of an uncaught exception, and for
// that links a symbol demangler of some 45 KB. The program throws nothing of its own, so the
// runtime's handler is replaced by one that ends the process as abort() does, with its exit code.
#include <windows.h>

namespace {
constexpr UINT kAbortExitCode = 3;
}  // namespace

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    ::ExitProcess(kAbortExitCode);
}
}  // namespace __gnu_cxx
