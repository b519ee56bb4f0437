// Writes numbered lines to the history in the folder given, without end, until it is killed: the
// history test ends it in the middle of its writing.
#include <windows.h>

#include <string>

#include "app/history_file.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    HistoryFile history(argv[1]);
    SYSTEMTIME now = {};
    for (unsigned long line = 0;; ++line) {
        ::GetLocalTime(&now);
        history.Append(now, "line " + std::to_string(line) + " " + std::string(100, 'x'));
    }
}
