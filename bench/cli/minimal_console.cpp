// The yardstick for tarvelo-cli's start: a console program that only prints one line, built and
// linked as tarvelo-cli is (static C++ runtime, the same code page manifest).
#include <windows.h>

int main() {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "run: idle\r\n", 11, &written, nullptr);
    return 0;
}
