#include "app/file_services.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/handles.h"
#include "app/settings.h"

namespace {

constexpr DWORD kReadChunkSize = 1024 * 1024;
constexpr UINT kTranslationPairSize = 2 * sizeof(WORD);  // language id, code page
constexpr std::size_t kGuidTextLength = 32;

}  // namespace

std::string GetFileVersionString(const std::string& key, const std::string& filePath) {
    const DWORD size = ::GetFileVersionInfoSizeA(filePath.c_str(), nullptr);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!::GetFileVersionInfoA(filePath.c_str(), 0, size, block.data())) return {};

    void* translation = nullptr;
    UINT translationLength = 0;
    if (!::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &translationLength) ||
        translationLength < kTranslationPairSize) {
        return {};
    }
    // Only the first (language, code page) pair is used; there is no fallback to later ones.
    WORD pair[2];
    std::memcpy(pair, translation, sizeof(pair));
    char prefix[32];
    std::snprintf(prefix, sizeof(prefix), "\\StringFileInfo\\%04x%04x\\", pair[0], pair[1]);
    const std::string query = prefix + key;

    void* value = nullptr;
    UINT valueLength = 0;
    if (!::VerQueryValueA(block.data(), query.c_str(), &value, &valueLength) || value == nullptr) return {};
    // The value lies inside the block; never read past its end, even if its zero is missing.
    const char* text = static_cast<const char*>(value);
    const char* blockEnd = block.data() + block.size();
    if (text < block.data() || text >= blockEnd) return {};
    return std::string(text, strnlen(text, static_cast<std::size_t>(blockEnd - text)));
}

std::string GetProductName(const std::string& filePath) {
    return GetFileVersionString("ProductName", filePath);
}

std::string GetProductVersion(const std::string& filePath) {
    return GetFileVersionString("ProductVersion", filePath);
}

std::string NewGuidText() {
    // Paired on this thread, so callable whether or not the thread has COM initialised. A thread
    // in another apartment mode gets a failure here, which must not be undone by CoUninitialize.
    const HRESULT initialised = ::CoInitialize(nullptr);
    GUID guid{};
    ::CoCreateGuid(&guid);  // the system's GUID source does not fail in practice
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof(text), "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    if (SUCCEEDED(initialised)) ::CoUninitialize();
    return text;
}

std::string MakeScratchFilePath(const std::string& extension) {
    return JoinPath(GetTempFolder(), NewGuidText()) + extension;
}

bool IsExistingFile(const std::string& path) {
    WIN32_FIND_DATAA found{};
    const unique_hfind search(::FindFirstFileA(path.c_str(), &found));
    return search && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void RemoveFile(const std::string& filePath) {
    // Results ignored: callers look for themselves if they need to know the file is gone.
    if (::GetFileAttributesA(filePath.c_str()) != FILE_ATTRIBUTE_NORMAL) {
        ::SetFileAttributesA(filePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    ::DeleteFileA(filePath.c_str());
}

bool ReadWholeFile(const std::string& filePath, std::string& text, const volatile long* cancel) {
    text.clear();
    // FILE_SHARE_READ only: a file someone is still writing is not read half-written.
    unique_hfile file(::CreateFileA(filePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) size.QuadPart = 0;

    std::vector<char> buffer(kReadChunkSize);
    for (LONGLONG offset = 0; offset < size.QuadPart;) {
        if (cancel && *cancel != 0) return false;
        const DWORD chunk = static_cast<DWORD>(
            size.QuadPart - offset < kReadChunkSize ? size.QuadPart - offset : kReadChunkSize);
        offset += chunk;
        std::memset(buffer.data(), 0, chunk);
        DWORD read = 0;
        // A failed read leaves the chunk zero-filled, so it adds nothing and the loop goes on.
        ::ReadFile(file.get(), buffer.data(), chunk, &read, nullptr);
        // Each chunk is text up to its first zero byte.
        const void* zero = std::memchr(buffer.data(), 0, chunk);
        text.append(buffer.data(), zero ? static_cast<const char*>(zero) - buffer.data() : chunk);
    }
    return true;
}
