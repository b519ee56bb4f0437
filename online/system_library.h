#pragma once
// A system DLL loaded where it is used rather than imported by the executable: every imported DLL
// (and all it imports) is loaded before the program can show its tray icon, and the online code's
// libraries are needed only on its worker paths. Loaded from the system folder only, so a DLL of
// the same name beside the program is never picked up.
#include <windows.h>

#include "app/handles.h"

class SystemLibrary {
public:
    explicit SystemLibrary(const char* fileName)
        : m_module(::LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}

    // The exported function of the given declaration (pass the declared function, e.g.
    // Find<decltype(::Sleep)>("Sleep")); null when the DLL did not load or lacks the export.
    template <typename Function>
    Function* Find(const char* exportName) const {
        if (!m_module) return nullptr;
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(m_module.get(), exportName)));
    }

private:
    unique_hmodule m_module;
};
