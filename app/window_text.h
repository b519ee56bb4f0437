#pragma once
// A window's text as a string: the language table translates captions by it, and the custom
// controls keep the text their window had when they took it over.
#include <windows.h>

#include <string>

// The whole text of window; empty when it has none or the window does not exist.
std::string GetWindowTextString(HWND window);
