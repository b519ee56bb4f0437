#pragma once
// The command pipe's name. "\\.\pipe\Tarvelo.CommandLine.<session>": tarvelo-cli reaches only the
// tray program of its own Windows session. One tray program runs per machine (its single-instance
// mutex is machine-wide), so in every other session tarvelo-cli finds no pipe.
#include <windows.h>

#include <string>

std::string CommandPipeName(DWORD sessionId);
// The name for the session the calling process runs in.
std::string CommandPipeNameOfThisSession();
