#pragma once
// Folders whose path passes MAX_PATH bytes in UTF-8 while staying well within what Windows allows:
// Cyrillic names take two bytes a character, so such a path is cut by any 260-byte buffer.
#include <windows.h>

#include <string>

// "Папка_с_длинным_русским_именем_" (30 characters, 55 bytes) and a number.
inline std::string CyrillicFolderName(int number) {
    return "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0_\xD1\x81_\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xBD\xD1\x8B\xD0"
           "\xBC_\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xBC_\xD0\xB8\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB5"
           "\xD0\xBC_" +
           std::to_string(number);
}

// Creates folder\<Cyrillic name 1>\...\<Cyrillic name n>, deep enough for the path to pass
// minimumBytes; its path, or "" when a folder could not be made.
inline std::string MakeLongFolder(const std::string& folder, std::size_t minimumBytes) {
    std::string path = folder;
    for (int number = 1; path.size() < minimumBytes; ++number) {
        path += '\\';
        path += CyrillicFolderName(number);
        if (!::CreateDirectoryA(path.c_str(), nullptr)) return {};
    }
    return path;
}
