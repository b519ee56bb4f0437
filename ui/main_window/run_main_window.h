#pragma once
// Creates the main dialog, whose runs act through system, shows it with `show`, and runs the main
// thread's message loop until the quit message; returns its exit code, or 0 when the dialog cannot
// be created.
class ISystemControl;
int RunMainWindow(int show, ISystemControl& system);
