#pragma once
// Who a process is: the full path of its executable and the user it runs as, read the one way the
// program reads them everywhere.
#include <windows.h>

#include <string>

// The full path of the executable of process (opened with PROCESS_QUERY_LIMITED_INFORMATION at
// least), of any length; "" when it cannot be read. The module snapshot is not used for it: its
// path field holds MAX_PATH bytes, which cuts a path of Cyrillic or CJK folder names at about half
// that many characters.
std::string ProcessImagePathOf(HANDLE process);
// The same for the process with this id; "" when it cannot be opened.
std::string ProcessImagePathOf(DWORD processId);

// The user that process runs as, as a string SID ("S-1-5-21-..."); "" when its token cannot be read.
std::string ProcessUserSid(HANDLE process);
