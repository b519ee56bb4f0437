#pragma once
// The command-line program's end of the command pipe. Before it trusts an answer it checks that
// the process serving the pipe runs the expected executable (tarvelo.exe beside itself), and that
// the pipe's owner is the Administrators group or SYSTEM. Any program of the user could otherwise
// create a pipe of that name first and answer in its stead, and the first check alone passes a
// copy of tarvelo.exe started without administrator rights: only an elevated process can name
// either as an owner (app/object_owner.h).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/handles.h"

enum class PipeConnection {
    Connected,
    NotRunning,  // nobody serves the pipe: the tray program is not running in this session
    Untrusted,   // someone serves it, but not the expected executable running elevated
    Failed,      // the pipe is there but could not be opened (busy past the wait, no access)
};

class CommandPipeClient {
public:
    // Opens the pipe, waiting up to waitMs while every instance is busy, and checks its server.
    PipeConnection Connect(const std::string& pipeName, const std::string& expectedServerPath, DWORD waitMs);
    bool Send(std::string_view request);
    // The next whole message; none when the server closed the pipe or a message was too long.
    std::optional<std::string> Read();

private:
    unique_hfile m_pipe;
};

// True when both paths name the same existing file (by volume and file index, so that case,
// short names and drive mappings do not matter).
bool IsSameFile(const std::string& first, const std::string& second);
