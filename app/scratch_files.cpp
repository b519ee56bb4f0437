// Fresh names for scratch files. Apart from the rest of the file services, since they need COM
// (a GUID), which the small command-line program that shares those does not load.
#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "app/com_support.h"
#include "app/file_services.h"
#include "app/paths.h"

namespace {
constexpr std::size_t kGuidTextLength = 32;
}  // namespace

std::string NewGuidText() {
    // Its own apartment, so callable whether or not the thread has COM initialised.
    const ComApartmentGuard apartment;
    GUID guid{};
    ::CoCreateGuid(&guid);  // the system's GUID source does not fail in practice
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof(text), "%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

std::string MakeScratchFilePath(const std::string& extension) {
    return JoinPath(GetTempFolder(), NewGuidText()) + extension;
}
