/*
 * Reads a process's executable path through QueryFullProcessImageNameA, letting ReadGrowingText
 * enlarge the buffer until the path fits.
 */
#include "app/process_identity.h"

#include "app/growing_text.h"
#include "app/handles.h"

std::string ProcessImagePathOf(HANDLE process) {
    return ReadGrowingText([process](char* buffer, DWORD capacity) -> DWORD {
        DWORD length = capacity;
        if (::QueryFullProcessImageNameA(process, 0, buffer, &length)) return length;
        // The full capacity on a short buffer asks for a larger one; any other failure gives 0.
        return ::GetLastError() == ERROR_INSUFFICIENT_BUFFER ? capacity : 0;
    });
}

std::string ProcessImagePathOf(DWORD processId) {
    const unique_handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    return process ? ProcessImagePathOf(process.get()) : std::string();
}
