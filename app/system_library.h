#pragma once
// System DLLs from the system folder only. The program runs elevated, and Windows resolves a DLL
// that is not one of its known DLLs through the program's own folder first, so a DLL of a system
// name placed there would run with administrator rights. The executable therefore imports known
// DLLs only; every other system DLL is loaded where it is used, from the system folder.
#include <windows.h>

#include "app/handles.h"

// Called first at start-up: from then on a DLL loaded by name, by us or by a system DLL on our
// behalf, is looked for in the system folder only, never in the program's or the current folder.
void LoadDllsFromSystemFolderOnly();

// Where a system DLL is taken from.
enum class LibrarySource {
    SystemFolder,      // by its full path in the system folder
    ManifestOrSystem,  // by name, so that the manifest can pick a side-by-side version (common
                       // controls 6), else from the system folder
};

// A system DLL, loaded on construction and released with this object.
class SystemLibrary {
public:
    explicit SystemLibrary(const char* fileName, LibrarySource source = LibrarySource::SystemFolder);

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
