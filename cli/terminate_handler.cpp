// The C++ runtime's default terminate handler prints the name of an uncaught exception, and for
// that links a symbol demangler: about a third of this small program's size. The program throws
// nothing of its own, so the runtime's handler is replaced by one that ends the process as abort()
// would, with the exit code of no answer.
#include <windows.h>

#include "cli/cli_output.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    ::ExitProcess(cli_exit::kNoAnswer);
}
}  // namespace __gnu_cxx
