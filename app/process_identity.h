#pragma once
// The full path of a process's executable, read the one way the program reads it everywhere (the
// user a process runs as is read in app/program_accounts.h).
#include <windows.h>

#include <string>

// The full path of the executable of process (opened with PROCESS_QUERY_LIMITED_INFORMATION at
// least), of any length; "" when it cannot be read. The module snapshot is not used for it: its
// path field holds MAX_PATH bytes, which cuts a path of Cyrillic or CJK folder names at about half
// that many characters.
std::string ProcessImagePathOf(HANDLE process);
// The same for the process with this id; "" when it cannot be opened.
std::string ProcessImagePathOf(DWORD processId);
