#pragma once
// Version resources, scratch files, file removal and whole-file reading.
#include <string>

// The value of a key in the first translation of a file's version resource, or "".
std::string GetFileVersionString(const std::string& key, const std::string& filePath);
std::string GetProductName(const std::string& filePath);
std::string GetProductVersion(const std::string& filePath);

// 32 upper-case hexadecimal digits of a fresh GUID, no braces or hyphens.
std::string NewGuidText();
// Temporary folder + "\" + NewGuidText() + extension (with its dot). The file is not created.
std::string MakeScratchFilePath(const std::string& extension);
// True when the path names a file (not a folder) that exists.
bool IsExistingFile(const std::string& path);
// Deletes a file even when it is read-only or hidden; failures are silent.
void RemoveFile(const std::string& filePath);
// Reads a file in 1 MiB chunks into text (each chunk up to its first zero byte). False when the
// open failed or *cancel became non-zero; text read before a cancel stays in the output.
bool ReadWholeFile(const std::string& filePath, std::string& text, const volatile long* cancel = nullptr);
