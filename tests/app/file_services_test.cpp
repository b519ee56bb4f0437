/*
 * Tests the file helpers: GUID text from NewGuidText, scratch paths built on the temp folder,
 * RemoveFile on files with restrictive attributes, and ReadWholeFile with its chunked reading,
 * cancel flag and share modes. Each disk test works inside its own ScratchFolder and writes its
 * input with WriteBytes just before calling the helper, so no case leans on a file from another.
 * IsGuidText and PatternBytes build what the cases compare against.
 */
#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>

#include "app/file_services.h"
#include "tests/app/scratch_folder.h"

namespace {

bool IsGuidText(const std::string& text) {
    // Exactly 32 characters, all upper-case hex: lower case, dashes or braces fail, so both the
    // layout and the letter case are checked.
    return text.size() == 32 && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(GuidText, IsThirtyTwoUpperCaseHexDigitsAndFreshEachTime) {
    const std::string first = NewGuidText();
    const std::string second = NewGuidText();
    EXPECT_TRUE(IsGuidText(first)) << first;
    EXPECT_TRUE(IsGuidText(second)) << second;
    EXPECT_NE(first, second);
}

// NewGuidText pairs its own COM initialisation; it must leave a caller's apartment as it found it,
// whether the thread had none, a single-threaded or a multithreaded one.
TEST(GuidText, LeavesTheCallingThreadsApartmentAsItWas) {
    const auto apartmentAfterGuid = [](DWORD init) {
        std::string guid;
        HRESULT stateAfter = E_FAIL;
        // A fresh thread for each case, so every apartment state starts from none and ends with
        // the thread.
        std::thread worker([&] {
            // ~0u means no CoInitializeEx at all; initialised then stays E_FAIL, the worker skips
            // CoUninitialize, and only NewGuidText's own pairing decides the state.
            const HRESULT initialised = init == ~0u ? E_FAIL : ::CoInitializeEx(nullptr, init);
            guid = NewGuidText();
            APTTYPE type{};
            APTTYPEQUALIFIER qualifier{};
            // Read after NewGuidText but before the worker's own CoUninitialize:
            // CO_E_NOTINITIALIZED means no apartment was left behind, S_OK that the caller's
            // apartment is still there.
            stateAfter = ::CoGetApartmentType(&type, &qualifier);
            if (SUCCEEDED(initialised)) ::CoUninitialize();
        });
        worker.join();
        EXPECT_TRUE(IsGuidText(guid)) << guid;
        return stateAfter;
    };
    EXPECT_EQ(CO_E_NOTINITIALIZED, apartmentAfterGuid(~0u));
    EXPECT_EQ(S_OK, apartmentAfterGuid(COINIT_APARTMENTTHREADED));
    EXPECT_EQ(S_OK, apartmentAfterGuid(COINIT_MULTITHREADED));
}

TEST(ScratchFilePath, IsTempFolderBackslashGuidAndExtension) {
    const std::string path = MakeScratchFilePath(".txt");
    const std::string prefix = GetTempFolder() + "\\";
    // Example: with a prefix "C:\Temp\" of 8 bytes the path must be 8 + 32 + 4 = 44 bytes;
    // asserting this first keeps the substr and index calls below within range.
    ASSERT_EQ(prefix.size() + 32 + 4, path.size()) << path;
    EXPECT_EQ(prefix, path.substr(0, prefix.size()));
    EXPECT_NE('\\', path[prefix.size()]) << "exactly one backslash before the GUID";
    EXPECT_TRUE(IsGuidText(path.substr(prefix.size(), 32))) << path;
    EXPECT_EQ(".txt", path.substr(path.size() - 4));
    EXPECT_FALSE(FileExists(path)) << "the file is not created";
}

TEST(RemoveFile, DeletesReadOnlyHiddenAndSystemFilesAndIgnoresMissingOnes) {
    ScratchFolder folder;
    const DWORD attributeSets[] = {
        FILE_ATTRIBUTE_ARCHIVE,  // what a fresh file has; not exactly FILE_ATTRIBUTE_NORMAL
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
    };
    for (const DWORD attributes : attributeSets) {
        const std::string path = folder / "state.lst";
        ASSERT_TRUE(WriteBytes(path, "x\r\n"));
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes));
        // Masking with the set itself checks that every requested bit took hold while allowing
        // extra bits the file system may add.
        ASSERT_EQ(attributes, ::GetFileAttributesA(path.c_str()) & attributes);
        RemoveFile(path);
        EXPECT_FALSE(FileExists(path)) << "attributes " << attributes;
    }
    const std::string missing = folder / "missing.lst";
    // Removing a file that does not exist must not fail the test or create it; only its absence
    // afterwards is checked.
    RemoveFile(missing);
    EXPECT_FALSE(FileExists(missing));
}

constexpr std::size_t kChunk = 1024 * 1024;

// Non-zero bytes that differ from chunk to chunk, so a lost or repeated chunk shows.
std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // Example: byte 0 is 'A', byte 7 is 'B'; at kChunk the i / kChunk term shifts every letter by
    // one, so a repeated chunk compares unequal. Starting from 'A' keeps every byte non-zero.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i / 7 + i / kChunk) % 26);
    return bytes;
}

struct WholeFileCase {
    const char* name;
    std::string content;
    std::string text;
};

TEST(ReadWholeFile, ReadsChunkByChunkEachUpToItsFirstZeroByte) {
    ScratchFolder folder;
    // Three full chunks and a one-byte fourth, so the last partial read is exercised.
    const std::string big = PatternBytes(3 * kChunk + 1);
    std::string withZeros = big;
    withZeros[100] = '\0';             // inside the first chunk
    withZeros[2 * kChunk + 5] = '\0';  // inside the third chunk
    // Each chunk is kept only up to its first zero: the first 100 bytes of chunk one, all of chunk
    // two, 5 bytes of chunk three, then the one-byte fourth chunk.
    const std::string expectedWithZeros =
        big.substr(0, 100) + big.substr(kChunk, kChunk) + big.substr(2 * kChunk, 5) + big.substr(3 * kChunk);
    std::string zeroAtBoundary = big;
    zeroAtBoundary[kChunk] = '\0';  // the second chunk's first byte: that chunk adds nothing
    // Chunk one whole, nothing from chunk two since its zero sits at its offset 0, then chunks
    // three and four whole.
    const std::string expectedZeroAtBoundary = big.substr(0, kChunk) + big.substr(2 * kChunk);
    const WholeFileCase cases[] = {
        {"empty", "", ""},
        {"small", "1.10\r\nhttps://example.invalid/\r\n", "1.10\r\nhttps://example.invalid/\r\n"},
        {"3 MiB + 1 (four chunks)", big, big},
        {"exactly one chunk", big.substr(0, kChunk), big.substr(0, kChunk)},
        {"zero bytes in the first and third chunk", withZeros, expectedWithZeros},
        {"zero byte opening the second chunk", zeroAtBoundary, expectedZeroAtBoundary},
    };
    for (const auto& c : cases) {
        const std::string path = folder / "file.bin";
        ASSERT_TRUE(WriteBytes(path, c.content)) << c.name;
        // Seeded with "stale" so the empty case shows the text is replaced, not left as it was.
        std::string text = "stale";
        EXPECT_TRUE(ReadWholeFile(path, text)) << c.name;
        EXPECT_EQ(c.text.size(), text.size()) << c.name;
        EXPECT_TRUE(c.text == text) << c.name;  // not printed: megabytes
    }
}

TEST(ReadWholeFile, FailsWithEmptyTextWhenTheFileCannotBeOpenedOrIsCancelled) {
    ScratchFolder folder;
    const std::string path = folder / "update.txt";
    ASSERT_TRUE(WriteBytes(path, "1.10"));
    std::string text = "stale";

    EXPECT_FALSE(ReadWholeFile(folder / "missing.txt", text));
    EXPECT_EQ("", text);

    // The flag is already set before the call, so the read stops as cancelled and the text is
    // emptied on that failure.
    const volatile long cancelled = 1;
    text = "stale";
    EXPECT_FALSE(ReadWholeFile(path, text, &cancelled));
    EXPECT_EQ("", text);

    const volatile long notCancelled = 0;
    // A zero flag reads normally; text holds "" from the cancelled call and now receives "1.10".
    EXPECT_TRUE(ReadWholeFile(path, text, &notCancelled));
    EXPECT_EQ("1.10", text);
}

TEST(ReadWholeFile, ReadersOnlyFailsOnAFileHeldOpenForWritingReadersAndWritersReadsIt) {
    ScratchFolder folder;
    const std::string path = folder / "update.txt";
    ASSERT_TRUE(WriteBytes(path, "1.10"));
    std::string text;
    {
        // A writer that even allows others to read and write: our share mode admits no writer.
        const unique_hfile writer(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(writer);
        // The default share mode admits no open writer, even one that shares read and write, so
        // the open fails and text is emptied; ReadersAndWriters shares writing and reads the file
        // anyway.
        EXPECT_FALSE(ReadWholeFile(path, text));
        EXPECT_EQ("", text);
        EXPECT_TRUE(ReadWholeFile(path, text, nullptr, ReadSharing::ReadersAndWriters));
        EXPECT_EQ("1.10", text);
    }
    {
        // This handle shares reading only, so the default read succeeding shows it opens for
        // reading without asking for write access.
        const unique_hfile reader(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(ReadWholeFile(path, text));
        EXPECT_EQ("1.10", text);
    }
}

}  // namespace
