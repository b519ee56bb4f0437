// Paths longer than MAX_PATH bytes: under the program's UTF-8 code page a folder of Cyrillic
// names passes 260 bytes at about 130 characters, well within what Windows itself allows.
#include <gtest/gtest.h>

#include <string>

#include "app/growing_text.h"
#include "app/paths.h"
#include "tests/app/scratch_folder.h"
#include "tests/support/long_folder.h"

namespace {

// Runs an exe with its output in a file; that output, or "<failed>".
std::string RunAndCapture(const std::string& exe, const std::string& outputFile) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    unique_hfile output(::CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) return "<failed>";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.get();
    startup.hStdError = output.get();
    PROCESS_INFORMATION started{};
    std::string commandLine = "\"" + exe + "\"";
    if (!::CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &started)) {
        return "<failed>";
    }
    const unique_handle process(started.hProcess);
    const unique_handle thread(started.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    output.reset();
    std::string text = ReadBytes(outputFile);
    std::erase(text, '\r');
    return text;
}

// How a call answers a buffer too small for its text.
enum class ShortBuffer {
    TellsLength,      // the length needed (GetTempPathA, GetCurrentDirectoryA)
    CutsAtTheEnd,     // the text cut at the buffer's end, the buffer's size returned
    CutsAtCharacter,  // the text cut after its last whole UTF-8 character, its length returned, no error
};

struct GrowingCase {
    const char* name;
    std::string text;
    ShortBuffer shortBuffer;
};

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A read that behaves as the Windows calls do with a buffer of the given capacity.
DWORD ReadLikeWindows(const GrowingCase& c, char* buffer, DWORD capacity) {
    auto length = static_cast<DWORD>(c.text.size());
    if (length < capacity) {
        c.text.copy(buffer, length);
        buffer[length] = '\0';
        return length;
    }
    switch (c.shortBuffer) {
    case ShortBuffer::TellsLength: return length + 1;
    case ShortBuffer::CutsAtTheEnd: c.text.copy(buffer, capacity); return capacity;
    case ShortBuffer::CutsAtCharacter:
        length = capacity - 1;
        while (length > 0 && IsUtf8Continuation(c.text[length])) --length;
        c.text.copy(buffer, length);
        buffer[length] = '\0';
        return length;
    }
    return 0;
}

// "Игры" again and again: two bytes a character.
std::string CyrillicText(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\";
    return text;
}

TEST(ReadGrowingText, ReturnsTheWholeTextWhateverItsLength) {
    const GrowingCase cases[] = {
        {"short", "C:\\Games", ShortBuffer::CutsAtTheEnd},
        {"one byte short of the first buffer", std::string(MAX_PATH - 1, 'a'), ShortBuffer::CutsAtTheEnd},
        {"exactly the first buffer, cut", std::string(MAX_PATH, 'b'), ShortBuffer::CutsAtTheEnd},
        {"exactly the first buffer, length told", std::string(MAX_PATH, 'c'), ShortBuffer::TellsLength},
        {"several times the first buffer, cut", std::string(5 * MAX_PATH + 3, 'd'), ShortBuffer::CutsAtTheEnd},
        {"several times the first buffer, length told", std::string(5 * MAX_PATH + 3, 'e'), ShortBuffer::TellsLength},
        {"Cyrillic, cut after a whole character", CyrillicText(MAX_PATH + 40), ShortBuffer::CutsAtCharacter},
        {"Cyrillic, cut at the end", CyrillicText(3 * MAX_PATH), ShortBuffer::CutsAtTheEnd},
    };
    for (const GrowingCase& c : cases) {
        int calls = 0;
        const std::string text = ReadGrowingText([&](char* buffer, DWORD capacity) {
            ++calls;
            return ReadLikeWindows(c, buffer, capacity);
        });
        EXPECT_EQ(c.text, text) << c.name;
        if (c.shortBuffer == ShortBuffer::TellsLength) {
            EXPECT_LE(calls, 2) << c.name << ": the length told is used";
        }
    }
}

TEST(ReadGrowingText, GivesNothingForAFailedCallOrATextWithoutEnd) {
    EXPECT_EQ("", ReadGrowingText([](char*, DWORD) { return DWORD{0}; }));
    EXPECT_EQ("", ReadGrowingText([](char* buffer, DWORD capacity) {
                  std::fill(buffer, buffer + capacity, 'x');
                  return capacity;  // never fits
              }));
}

class LongFolder : public testing::Test {
protected:
    void SetUp() override {
        longFolder = MakeLongFolder(folder.path(), 320);
        ASSERT_FALSE(longFolder.empty());
        ASSERT_GT(longFolder.size(), 300u);
    }
    ScratchFolder folder;
    std::string longFolder;
};

TEST_F(LongFolder, AnExeThereFindsItsOwnFolderAndSettings) {
    const std::string exe = JoinPath(longFolder, "probe.exe");
    ASSERT_TRUE(::CopyFileA(HostPathToWindows(MODULE_FOLDER_PROBE).c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(JoinPath(longFolder, "Settings.ini"),
                           "[Settings]\r\nLanguageFile=%module_path%\\language\\English.txt\r\n"));
    EXPECT_EQ(longFolder + "\n" + JoinPath(longFolder, "Settings.ini") + "\n" +
                  JoinPath(longFolder, "language\\English.txt") + "\n",
              RunAndCapture(exe, folder / "output.txt"));
}

TEST_F(LongFolder, ATemporaryFolderThereIsReadWhole) {
    const std::string saved = GetTempFolder();
    ASSERT_TRUE(::SetEnvironmentVariableA("TMP", longFolder.c_str()));
    const std::string temp = GetTempFolder();
    ::SetEnvironmentVariableA("TMP", saved.c_str());
    EXPECT_EQ(longFolder, temp);
}

}  // namespace
