/*
 * Builds the command pipe's name from a fixed prefix and the decimal session number, for a given
 * session or the caller's own.
 */
#include "command_pipe/pipe_name.h"

namespace {
constexpr const char* kPipeNamePrefix = "\\\\.\\pipe\\Tarvelo.CommandLine.";
}  // namespace

std::string CommandPipeName(DWORD sessionId) {
    return kPipeNamePrefix + std::to_string(sessionId);
}

std::string CommandPipeNameOfThisSession() {
    DWORD sessionId = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &sessionId);  // session 0 when it cannot be read
    return CommandPipeName(sessionId);
}
