#include "app/version_info.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/system_library.h"

namespace {

constexpr UINT kTranslationPairSize = 2 * sizeof(WORD);  // language id, code page

struct VersionFunctions {
    decltype(::GetFileVersionInfoSizeA)* infoSize;
    decltype(::GetFileVersionInfoA)* info;
    decltype(::VerQueryValueA)* queryValue;
    bool Usable() const { return infoSize && info && queryValue; }
};

// version.dll, loaded from the system folder on first use and kept for the run: a boost reads the
// version resource of every running program.
const VersionFunctions& Version() {
    static const SystemLibrary library("version.dll");
    static const VersionFunctions functions = {
        library.Find<decltype(::GetFileVersionInfoSizeA)>("GetFileVersionInfoSizeA"),
        library.Find<decltype(::GetFileVersionInfoA)>("GetFileVersionInfoA"),
        library.Find<decltype(::VerQueryValueA)>("VerQueryValueA"),
    };
    return functions;
}

}  // namespace

std::string GetFileVersionString(const std::string& key, const std::string& filePath) {
    const VersionFunctions& version = Version();
    if (!version.Usable()) return {};
    const DWORD size = version.infoSize(filePath.c_str(), nullptr);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!version.info(filePath.c_str(), 0, size, block.data())) return {};

    void* translation = nullptr;
    UINT translationLength = 0;
    if (!version.queryValue(block.data(), "\\VarFileInfo\\Translation", &translation, &translationLength) ||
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
    if (!version.queryValue(block.data(), query.c_str(), &value, &valueLength) || value == nullptr) return {};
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
