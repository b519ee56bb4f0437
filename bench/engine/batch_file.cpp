/*
 * Writes each step as a batch file in the test folder and times cmd.exe running it to the end,
 * from just before CreateProcessA until the process exits, so cmd.exe's own start counts in the
 * figure. RunBatch writes the file afresh each time, so a later call replaces an earlier batch of
 * the same name.
 */
#include "bench/engine/batch_file.h"

#include <windows.h>

#include "app/handles.h"
#include "bench/engine/stopwatch.h"

namespace {

double RunBatch(const TestFolder& folder, const std::string& name, const std::string& lines) {
    folder.Write(name, "@echo off\r\n" + lines);
    // The NUL handle must be inheritable, and bInheritHandles is TRUE below, for the child to take
    // it through STARTF_USESTDHANDLES.
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    const unique_hfile nul(::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    // /c makes cmd.exe exit when the batch ends, which the wait below relies on.
    std::string commandLine = "cmd.exe /c \"" + folder.File(name) + "\"";
    PROCESS_INFORMATION started{};
    const double start = Now();
    if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          folder.Path().c_str(), &startup, &started)) {
        return -1;
    }
    const unique_handle process(started.hProcess);
    const unique_handle thread(started.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    return Now() - start;
}

}  // namespace

double RunBoostBatch(const TestFolder& folder, const std::vector<std::string>& services, const std::string& fileName) {
    std::string lines;
    for (const std::string& service : services) lines += "net stop " + service + " >nul 2>&1\r\n";
    lines += "taskkill /f /im " + fileName + " >nul 2>&1\r\n";
    return RunBatch(folder, "boost.bat", lines);
}

double RunRestoreBatch(const TestFolder& folder, const std::vector<std::string>& services,
                       const std::vector<std::string>& paths) {
    std::string lines;
    for (const std::string& service : services) lines += "net start " + service + " >nul 2>&1\r\n";
    // The empty "" is the window title; without it, start would take the quoted path as the title
    // and launch nothing.
    for (const std::string& path : paths) lines += "start \"\" \"" + path + "\"\r\n";
    return RunBatch(folder, "restore.bat", lines);
}
