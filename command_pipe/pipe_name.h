#pragma once
// The command pipe's name. "\\.\pipe\Tarvelo.CommandLine.<session>": one pipe per logon session,
// as there is one tray program per session (its single-instance mutex is per session too).
#include <windows.h>

#include <string>

std::string CommandPipeName(DWORD sessionId);
// The name for the session the calling process runs in.
std::string CommandPipeNameOfThisSession();
