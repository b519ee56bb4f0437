// The soak benchmark's gauge: what a running program holds, found by its executable's file name.
// Prints one line: kernel handles, GDI objects, USER objects and committed private memory.
// Under Wine GetGuiResources answers 0 for both kinds of objects, so each is also measured another
// way: the GDI objects in the process's GDI handle table (its PEB points to it, as on Windows up to
// version 7) and, for the USER objects, the process's windows, top-level and child.
// Usage: soak_probe NAME (such as tarvelo.exe). Exit code 1 when no such process runs.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

#include "app/handles.h"

namespace {

constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
// Where the 64-bit PEB keeps the address of the GDI handle table, and the table's shape.
constexpr std::size_t kPebGdiTableOffset = 0xF8;
constexpr std::size_t kGdiTableEntries = 0x10000;

struct SystemHandleEntry {
    USHORT processId;
    USHORT creatorBackTraceIndex;
    UCHAR objectType;
    UCHAR attributes;
    USHORT handle;
    PVOID object;
    ULONG grantedAccess;
};
struct SystemHandles {
    ULONG count;
    SystemHandleEntry entries[1];
};
struct GdiTableEntry {
    ULONGLONG object;
    ULONG owner;
    USHORT unique;
    UCHAR type;  // 0: a free entry
    UCHAR flags;
    ULONGLONG userPointer;
};

DWORD ProcessIdOf(const char* fileName) {
    const unique_hfile snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        if (::lstrcmpiA(entry.szExeFile, fileName) == 0) return entry.th32ProcessID;
    }
    return 0;
}

// The kernel handles the process holds, from the system's list of every handle.
long HandleCount(DWORD processId) {
    std::vector<char> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = ::NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(kSystemHandleInformation),
                                                buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
           kInfoLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) return -1;
    const auto* handles = reinterpret_cast<const SystemHandles*>(buffer.data());
    long count = 0;
    for (ULONG i = 0; i < handles->count; ++i) {
        if (handles->entries[i].processId == static_cast<USHORT>(processId)) ++count;
    }
    return count;
}

long GdiTableCount(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    ULONG length = 0;
    if (::NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic), &length) != 0) return -1;
    ULONGLONG table = 0;
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + kPebGdiTableOffset, &table,
                             sizeof(table), &read) ||
        table == 0) {
        return -1;
    }
    std::vector<GdiTableEntry> entries(kGdiTableEntries);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                             entries.size() * sizeof(GdiTableEntry), &read)) {
        return -1;
    }
    long count = 0;
    for (std::size_t i = 0; i < read / sizeof(GdiTableEntry); ++i) count += entries[i].type != 0 ? 1 : 0;
    return count;
}

struct WindowCount {
    DWORD processId;
    long count = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM count) {
    ++reinterpret_cast<WindowCount*>(count)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    auto* windows = reinterpret_cast<WindowCount*>(count);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != windows->processId) return TRUE;
    ++windows->count;
    ::EnumChildWindows(window, CountChild, count);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD processId = argc > 1 ? ProcessIdOf(argv[1]) : 0;
    const unique_handle process(processId ? ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId) : nullptr);
    if (!process) {
        std::fprintf(stderr, "usage: soak_probe NAME (a running program)\n");
        return 1;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(process.get(), &memory, sizeof(memory));
    WindowCount windows{processId};
    ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
    // PagefileUsage is the committed private memory on Windows, and the figure Wine fills in.
    std::printf("handles=%ld gdi=%lu gdi_table=%ld user=%lu windows=%ld private_kb=%llu\n", HandleCount(processId),
                ::GetGuiResources(process.get(), GR_GDIOBJECTS), GdiTableCount(process.get()),
                ::GetGuiResources(process.get(), GR_USEROBJECTS), windows.count,
                static_cast<unsigned long long>(memory.PagefileUsage / 1024));
    return 0;
}
