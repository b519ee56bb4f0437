// The power-plan half of Win32SystemControl, through powrprof.dll (Microsoft's "Power Management
// Functions": PowerGetActiveScheme, PowerSetActiveScheme, PowerEnumerate, PowerReadFriendlyName).
// powrprof is no known DLL, so it is loaded from the system folder where it is used
// (app/system_library.h); a Windows or Wine without one of these exports answers as if the call
// had failed. Wine 8 exports all four as stubs: reading the active plan, listing plans and names
// fail with ERROR_CALL_NOT_IMPLEMENTED, while setting a plan reports success and changes nothing.
#include <windows.h>
#include <powrprof.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/handles.h"
#include "app/system_library.h"
#include "engine/power_plan_decisions.h"
#include "engine/win32_system_control.h"

namespace {

const SystemLibrary& PowerLibrary() {
    static const SystemLibrary library("powrprof.dll");
    return library;
}

std::string GuidText(const GUID& guid) {
    char text[40];
    std::snprintf(text, sizeof(text), "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

unsigned long long HexValue(const std::string& text, std::size_t first, std::size_t digits) {
    return std::strtoull(text.substr(first, digits).c_str(), nullptr, 16);
}

// From the registry form; false for anything else.
bool GuidFromText(const std::string& text, GUID& guid) {
    const auto canonical = CanonicalPlanGuid(text);
    if (!canonical) return false;
    const std::string& t = *canonical;
    guid.Data1 = static_cast<unsigned long>(HexValue(t, 0, 8));
    guid.Data2 = static_cast<unsigned short>(HexValue(t, 9, 4));
    guid.Data3 = static_cast<unsigned short>(HexValue(t, 14, 4));
    constexpr std::size_t kByteAt[] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (std::size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<unsigned char>(HexValue(t, kByteAt[i], 2));
    return true;
}

}  // namespace

std::string Win32SystemControl::ActivePowerPlan() {
    const auto getActive = PowerLibrary().Find<decltype(::PowerGetActiveScheme)>("PowerGetActiveScheme");
    GUID* active = nullptr;
    if (!getActive || getActive(nullptr, &active) != ERROR_SUCCESS || !active) return {};
    const unique_hlocal owner(active);  // the documented way to free it is LocalFree
    return GuidText(*active);
}

bool Win32SystemControl::SetActivePowerPlan(const std::string& guidText) {
    const auto setActive = PowerLibrary().Find<decltype(::PowerSetActiveScheme)>("PowerSetActiveScheme");
    GUID guid;
    return setActive && GuidFromText(guidText, guid) && setActive(nullptr, &guid) == ERROR_SUCCESS;
}

std::optional<bool> Win32SystemControl::PowerPlanExists(const std::string& guidText) {
    const auto enumerate = PowerLibrary().Find<decltype(::PowerEnumerate)>("PowerEnumerate");
    const auto wanted = CanonicalPlanGuid(guidText);
    if (!enumerate || !wanted) return std::nullopt;
    for (ULONG index = 0;; ++index) {
        GUID plan;
        DWORD size = sizeof(plan);
        const DWORD result =
            enumerate(nullptr, nullptr, nullptr, ACCESS_SCHEME, index, reinterpret_cast<UCHAR*>(&plan), &size);
        if (result == ERROR_NO_MORE_ITEMS) return false;
        if (result != ERROR_SUCCESS) return std::nullopt;
        if (GuidText(plan) == *wanted) return true;
    }
}

std::string Win32SystemControl::PowerPlanName(const std::string& guidText) {
    const auto readName = PowerLibrary().Find<decltype(::PowerReadFriendlyName)>("PowerReadFriendlyName");
    GUID guid;
    if (!readName || !GuidFromText(guidText, guid)) return {};
    // A first call with no buffer gives the size in bytes, the terminating zero included.
    DWORD size = 0;
    if (readName(nullptr, &guid, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size < sizeof(wchar_t)) {
        return {};
    }
    std::vector<wchar_t> name(size / sizeof(wchar_t) + 1, L'\0');
    if (readName(nullptr, &guid, nullptr, nullptr, reinterpret_cast<UCHAR*>(name.data()), &size) != ERROR_SUCCESS) {
        return {};
    }
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, name.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, name.data(), -1, text.data(), bytes, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(bytes - 1));
    return text;
}
