#include "app/file_services.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/handles.h"
#include "app/paths.h"

namespace {

constexpr DWORD kReadChunkSize = 1024 * 1024;

}  // namespace

bool IsExistingFile(const std::string& path) {
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA(path.c_str(), &found));
    return search && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void RemoveFile(const std::string& filePath) {
    // Results ignored: callers look for themselves if they need to know the file is gone.
    if (::DeleteFileA(filePath.c_str()) || ::GetLastError() != ERROR_ACCESS_DENIED) return;
    // Read-only (hidden and system do not keep a file from being deleted); a folder stays refused.
    ::SetFileAttributesA(filePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(filePath.c_str());
}

bool ReadWholeFile(const std::string& filePath, std::string& text, const volatile long* cancel, ReadSharing sharing) {
    text.clear();
    const DWORD shareMode = sharing == ReadSharing::ReadersOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    unique_hfile file(::CreateFileA(filePath.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) size.QuadPart = 0;

    // No larger than the file: a fresh chunk-sized buffer costs more to zero than most files to read.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, kReadChunkSize)));
    for (LONGLONG offset = 0; offset < size.QuadPart;) {
        if (cancel && *cancel != 0) return false;
        const DWORD chunk =
            static_cast<DWORD>(size.QuadPart - offset < kReadChunkSize ? size.QuadPart - offset : kReadChunkSize);
        offset += chunk;
        std::memset(buffer.data(), 0, chunk);
        DWORD read = 0;
        // A failed read leaves the chunk zero-filled, so it adds nothing and the loop goes on.
        ::ReadFile(file.get(), buffer.data(), chunk, &read, nullptr);
        const void* zero = std::memchr(buffer.data(), 0, chunk);
        text.append(buffer.data(), zero ? static_cast<const char*>(zero) - buffer.data() : chunk);
    }
    return true;
}

unique_hfile OpenForSharedReading(const std::string& filePath) {
    return unique_hfile(::CreateFileA(filePath.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool ReadOpenFile(HANDLE file, std::string& content) {
    content.clear();
    LARGE_INTEGER size{};
    LARGE_INTEGER position{};
    if (!::GetFileSizeEx(file, &size) || !::SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        return false;
    }
    content.resize(static_cast<std::size_t>(std::max<LONGLONG>(size.QuadPart - position.QuadPart, 0)));
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, kReadChunkSize));
        if (!::ReadFile(file, content.data() + done, wanted, &read, nullptr)) return false;
        // The file was cut shorter while it was read: what is there is all there is.
        if (read == 0) break;
        done += read;
    }
    content.resize(done);
    return true;
}
