#pragma once
// The benchmark's boost and restore as a batch file a user might write instead: `net stop` for each
// listed service and one `taskkill /f /im` for the programs; `net start` and `start` to undo them.
// Each runs in cmd.exe with its output thrown away; the figure is the batch's wall time in seconds,
// or negative when cmd.exe could not be started.
#include <string>
#include <vector>

#include "tests/engine/test_environment.h"

double RunBoostBatch(const TestFolder& folder, const std::vector<std::string>& services, const std::string& fileName);
double RunRestoreBatch(const TestFolder& folder, const std::vector<std::string>& services,
                       const std::vector<std::string>& paths);
