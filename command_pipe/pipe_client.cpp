/*
 * Opens the command pipe as a client, drops it unless its server runs the expected executable and
 * the pipe is owned by Administrators or SYSTEM, then sends a request and reads whole reply
 * messages. Connect must succeed before Send or Read do anything; both fail once the handle is
 * reset.
 */
#include "command_pipe/pipe_client.h"

#include <vector>

#include "app/process_identity.h"
#include "app/object_owner.h"
#include "command_pipe/pipe_protocol.h"

namespace {

bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
    // Access 0 and every share mode let it read a file's identity even while that file runs or is
    // open elsewhere.
    const unique_hfile file(::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ::GetFileInformationByHandle(file.get(), &information);
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    if (!FileIdentity(first, a) || !FileIdentity(second, b)) return false;
    // Volume serial plus the 64-bit file index name one file, however its path is spelled.
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

PipeConnection CommandPipeClient::Connect(const std::string& pipeName, const std::string& expectedServerPath,
                                          DWORD waitMs) {
    // One deadline for all retries: waitMs 2000 with 1500 already spent leaves 500 for the next
    // wait, and waitMs 0 gives up at the first busy pipe.
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    for (;;) {
        // Identification only: the server may learn who asks, never act as the client.
        m_pipe.reset(::CreateFileA(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (m_pipe) break;
        const DWORD error = ::GetLastError();
        // No pipe of that name at all means no server in this session.
        if (error == ERROR_FILE_NOT_FOUND) return PipeConnection::NotRunning;
        const ULONGLONG now = ::GetTickCount64();
        if (error != ERROR_PIPE_BUSY || now >= deadline) return PipeConnection::Failed;
        ::WaitNamedPipeA(pipeName.c_str(), static_cast<DWORD>(deadline - now));
    }
    ULONG serverId = 0;
    // The server's process id leads to its image path, compared by file identity with
    // expectedServerPath; then the pipe's owner must be Administrators or SYSTEM. Any failing step
    // drops the handle.
    if (!::GetNamedPipeServerProcessId(m_pipe.get(), &serverId) ||
        !IsSameFile(ProcessImagePathOf(serverId), expectedServerPath) ||
        !IsOwnedByAdministratorsOrSystem(ObjectOwnerSid(m_pipe.get()))) {
        m_pipe.reset();
        return PipeConnection::Untrusted;
    }
    // Message read mode makes each ReadFile return one reply as the server wrote it.
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!::SetNamedPipeHandleState(m_pipe.get(), &mode, nullptr, nullptr)) {
        m_pipe.reset();
        return PipeConnection::Failed;
    }
    return PipeConnection::Connected;
}

bool CommandPipeClient::Send(std::string_view request) {
    DWORD written = 0;
    return m_pipe && ::WriteFile(m_pipe.get(), request.data(), static_cast<DWORD>(request.size()), &written, nullptr) &&
           written == request.size();
}

std::optional<std::string> CommandPipeClient::Read() {
    if (!m_pipe) return std::nullopt;
    // Sized to the longest reply allowed, so in message mode a longer message makes ReadFile fail.
    std::string message(pipe_protocol::kMaxReplySize, '\0');
    DWORD read = 0;
    if (!::ReadFile(m_pipe.get(), message.data(), static_cast<DWORD>(message.size()), &read, nullptr)) {
        return std::nullopt;  // closed, broken, or longer than any reply may be
    }
    // Trimmed to the bytes the message held.
    message.resize(read);
    return message;
}
