#include "app/system_library.h"

#include <string>

void LoadDllsFromSystemFolderOnly() {
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

namespace {
// The full path, not the name alone: a load by name returns any module of that name already in
// the process, wherever it was loaded from.
HMODULE LoadFromSystemFolder(const char* fileName) {
    char folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::string path = std::string(folder, length) + '\\' + fileName;
    // The flag keeps the DLL's own dependencies to the system folder too.
    return ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}
}  // namespace

SystemLibrary::SystemLibrary(const char* fileName, LibrarySource source)
    : m_module(source == LibrarySource::SystemFolder
                   ? LoadFromSystemFolder(fileName)
                   : ::LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
