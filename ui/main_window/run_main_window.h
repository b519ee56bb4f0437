#pragma once
#include "app/running_copy_window.h"

class ISystemControl;

// Creates the main dialog, whose runs act through system, shows it with `show`, and runs the main
// thread's message loop until the quit message; returns its exit code, or 0 when the dialog cannot
// be created. A later start's request to the running copy's window shows the dialog from then on.
int RunMainWindow(int show, RunningCopyWindow& copyWindow, ISystemControl& system);
