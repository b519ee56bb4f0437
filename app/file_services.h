#pragma once
// Files the program reads, removes or makes up names for: whole-file reading, removal of a file
// whatever its attributes, and scratch file names in the temporary folder.
#include <windows.h>

#include <string>

#include "app/handles.h"

// 32 upper-case hexadecimal digits of a fresh GUID, no braces or hyphens.
std::string NewGuidText();
// Temporary folder + "\" + NewGuidText() + extension (with its dot). The file is not created.
std::string MakeScratchFilePath(const std::string& extension);
// True when the path names a file (not a folder) that exists.
bool IsExistingFile(const std::string& path);
// Deletes a file whatever its read-only, hidden or system attribute; reports nothing.
void RemoveFile(const std::string& filePath);

// Whom ReadWholeFile lets write to the file while it reads.
enum class ReadSharing {
    ReadersOnly,        // a file someone is still writing fails to open rather than read half-written
    ReadersAndWriters,  // a file the user keeps open in an editor is still read
};
// Reads a file in 1 MiB chunks into text, each chunk up to its first zero byte (a zero byte ends
// what the chunk adds; the next chunk goes on after it). False when the open failed or *cancel
// became non-zero; text read before a cancel stays in the output.
bool ReadWholeFile(const std::string& filePath, std::string& text, const volatile long* cancel = nullptr,
                   ReadSharing sharing = ReadSharing::ReadersOnly);

// Opens a file for reading that others may go on writing, renaming and deleting meanwhile: a
// reader of the program's own files must never stand in the way of the program. Null on failure.
unique_hfile OpenForSharedReading(const std::string& filePath);
// Every byte of an open file from its current position to its end, zero bytes included, so that
// offsets in content are offsets in the file. False when a read failed.
bool ReadOpenFile(HANDLE file, std::string& content);
