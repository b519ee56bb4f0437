#pragma once
// Strings of a file's version resource: the boost matches programs by them, and the program
// learns its own name and version from its own.
#include <string>

// The value of a key in the first translation of a file's version resource, or "".
std::string GetFileVersionString(const std::string& key, const std::string& filePath);
std::string GetProductName(const std::string& filePath);
std::string GetProductVersion(const std::string& filePath);
