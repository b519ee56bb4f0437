// The update check against a local HTTP server, with the real message boxes answered by pointer
// clicks. The test exe's own version resource says "Tarvelo Test" 1.09.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "app/file_services.h"
#include "app/handles.h"
#include "app/language_table.h"
#include "app/paths.h"
#include "app/settings.h"
#include "online/site.h"
#include "online/update_check.h"
#include "online/version_compare.h"
#include "tests/online/local_http_server.h"
#include "tests/online/message_box_driver.h"

namespace {

constexpr DWORD kBoxTimeoutMs = 20000;
constexpr DWORD kThreadTimeoutMs = 60000;
const std::string kInfoPath = "/version.txt";
const std::string kOwnProduct = "Tarvelo Test";

void WriteTextFile(const std::string& path, const std::string& content) {
    unique_hfile file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitialize(nullptr);
        ASSERT_TRUE(m_server.Listening());
        m_folder = GetModuleFolder() + "\\online-test-data";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_request.settingsPath = m_folder + "\\Settings.ini";
        PointInformationAt(m_server.Url(kInfoPath));
        const std::string language = m_folder + "\\Test.txt";
        WriteTextFile(language, "[String]\r\nLNG29=Offer|%s|%s|%s\r\nLNG32=The check failed.\r\nLNG33=Up to date.\r\n");
        m_request.texts.SetFiles(language, "");
        m_request.hooks.pauseBetweenAttempts = [this] { ++m_pauses; };
        m_request.hooks.openDownloadPage = [this](HWND owner, const char* url) {
            m_openedPages.push_back(url);
            m_openOwner = owner;
        };
    }
    void TearDown() override { ::CoUninitialize(); }

    void PointInformationAt(const std::string& url) {
        WriteTextFile(m_request.settingsPath, "[Settings]\r\nUpdateInfoUrl=" + url + "\r\n");
    }
    void PointAtClosedPort() {
        PointInformationAt("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + kInfoPath);
    }

    // Runs a thread entry with the request as its parameter and waits for its end.
    bool RunToEnd(LPTHREAD_START_ROUTINE entry) {
        unique_handle thread(::CreateThread(nullptr, 0, entry, &m_request, 0, nullptr));
        return thread && ::WaitForSingleObject(thread.get(), kThreadTimeoutMs) == WAIT_OBJECT_0;
    }

    LocalHttpServer m_server;
    UpdateCheckRequest m_request;
    std::string m_folder;
    int m_pauses = 0;
    std::vector<std::string> m_openedPages;
    HWND m_openOwner = nullptr;
};

struct ServedCase {
    const char* name;
    bool served;  // false: the path answers 404 with an HTML page
    std::string body;
    UpdateCheckResult expected;
    const char* offered = "";  // the version the offer shows
};

TEST_F(UpdateCheckTest, ReadsThePublishedVersionAndShowsOnlyIt) {
    const ServedCase cases[] = {
        {"newer by number", true, "1.10\r\n", UpdateCheckResult::UpdateOffered, "1.10"},
        {"equal", true, "1.09", UpdateCheckResult::UpToDate},
        {"1.9 beats 1.09", true, "1.9", UpdateCheckResult::UpdateOffered, "1.9"},
        {"older", true, "1.08\n", UpdateCheckResult::UpToDate},
        {"blank lines and spaces first", true, "\r\n\r\n   1.10\r\nNotes follow\r\n", UpdateCheckResult::UpdateOffered,
         "1.10"},
        {"the server's words after the version", true,
         "2.0 is out!\r\nYour PC is at risk: download the fix from http://elsewhere.example/fix.exe\r\n",
         UpdateCheckResult::UpdateOffered, "2.0"},
        {"starts with a letter", true, "v2.00", UpdateCheckResult::UpToDate},
        {"a number outside the version notation", true, "+2", UpdateCheckResult::UpToDate},
        {"infinity", true, "inf", UpdateCheckResult::UpToDate},
        {"empty text", true, "", UpdateCheckResult::UpToDate},
        {"404 page", false, "", UpdateCheckResult::UpToDate},
    };
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served)
            m_server.Serve(kInfoPath, c.body);
        else
            m_server.Forget(kInfoPath);
        const int requestsBefore = m_server.RequestCount();

        // Cancel is the answer whenever the offer shows.
        auto answer = std::async(std::launch::async, [&] {
            return c.expected == UpdateCheckResult::UpdateOffered ? AnswerMessageBox(IDCANCEL, kBoxTimeoutMs)
                                                                  : SeenMessageBox{};
        });
        EXPECT_EQ(c.expected, CheckForUpdate(m_request));
        const SeenMessageBox seen = answer.get();

        EXPECT_EQ(requestsBefore + 1, m_server.RequestCount()) << "one download per check";
        if (c.expected == UpdateCheckResult::UpdateOffered) {
            EXPECT_TRUE(seen.shown);
            EXPECT_EQ(kOwnProduct, seen.caption);
            EXPECT_EQ("Offer|" + kOwnProduct + "|" + c.offered + "|1.09", seen.text) << "the version only";
        }
    }
    EXPECT_TRUE(m_openedPages.empty()) << "Cancel opens nothing";
}

TEST_F(UpdateCheckTest, ReadsNoFurtherThanTheFirstFewKilobytes) {
    const ServedCase cases[] = {
        {"the version ends at the last byte read", true, std::string(kMaxUpdateInfoBytes - 3, ' ') + "2.0",
         UpdateCheckResult::UpdateOffered, "2.0"},
        {"the version starts after the last byte read", true, std::string(kMaxUpdateInfoBytes, ' ') + "2.0",
         UpdateCheckResult::UpToDate},
    };
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Serve(kInfoPath, c.body);
        auto answer = std::async(std::launch::async, [&] {
            return c.expected == UpdateCheckResult::UpdateOffered ? AnswerMessageBox(IDCANCEL, kBoxTimeoutMs)
                                                                  : SeenMessageBox{};
        });
        EXPECT_EQ(c.expected, CheckForUpdate(m_request));
        if (c.expected == UpdateCheckResult::UpdateOffered) {
            EXPECT_EQ("Offer|" + kOwnProduct + "|" + c.offered + "|1.09", answer.get().text);
        }
    }
}

SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// A huge answer (200 MiB once took three times that in memory): the check keeps no more of it than
// its first few KiB and hangs up, so the server hands over little more than that.
TEST_F(UpdateCheckTest, AHugeAnswerIsNeitherKeptNorDownloaded) {
    constexpr size_t kHugeBytes = 32u << 20;
    constexpr SIZE_T kMostGrowth = 8u << 20;
    m_server.ServeHuge(kInfoPath, "2.0\r\n", kHugeBytes);
    const int answeredBefore = m_server.AnsweredCount();
    const SIZE_T peakBefore = PeakWorkingSet();
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDCANCEL, kBoxTimeoutMs); });
    EXPECT_EQ(UpdateCheckResult::UpdateOffered, CheckForUpdate(m_request));
    EXPECT_EQ("Offer|" + kOwnProduct + "|2.0|1.09", answer.get().text);
    EXPECT_LT(PeakWorkingSet() - peakBefore, kMostGrowth);
    // The server notices the hang-up at its next send.
    for (int i = 0; i < 1000 && m_server.AnsweredCount() == answeredBefore; ++i) ::Sleep(20);
    ASSERT_EQ(answeredBefore + 1, m_server.AnsweredCount());
    EXPECT_LT(m_server.LastBodyBytesSent(), kHugeBytes / 2);
}

TEST_F(UpdateCheckTest, NoServerListeningFails) {
    PointAtClosedPort();
    EXPECT_EQ(UpdateCheckResult::CheckFailed, CheckForUpdate(m_request));
}

TEST_F(UpdateCheckTest, OkOnTheOfferOpensTheDownloadPageForTheOwner) {
    m_server.Serve(kInfoPath, "2.0");
    const HWND owner =
        ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDOK, kBoxTimeoutMs); });
    m_request.owner = owner;
    EXPECT_EQ(UpdateCheckResult::UpdateOffered, CheckForUpdate(m_request));
    EXPECT_TRUE(answer.get().shown);
    EXPECT_EQ(std::vector<std::string>{DownloadPageUrl}, m_openedPages);
    EXPECT_EQ(owner, m_openOwner);
    ::DestroyWindow(owner);
}

TEST_F(UpdateCheckTest, InteractiveCheckReportsFailureAndUpToDate) {
    struct Case {
        const char* name;
        bool reachable;
        const char* expectedText;
    } cases[] = {
        {"no server", false, "The check failed."},
        {"up to date", true, "Up to date."},
    };
    m_server.Serve(kInfoPath, "1.09");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reachable)
            PointInformationAt(m_server.Url(kInfoPath));
        else
            PointAtClosedPort();
        auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDOK, kBoxTimeoutMs); });
        EXPECT_TRUE(RunToEnd(InteractiveUpdateThreadProc));
        const SeenMessageBox seen = answer.get();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(kOwnProduct, seen.caption);
        EXPECT_EQ(c.expectedText, seen.text);
    }
}

TEST_F(UpdateCheckTest, InteractiveCheckShowsOnlyTheOfferWhenOneIsMade) {
    m_server.Serve(kInfoPath, "1.10");
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDCANCEL, kBoxTimeoutMs); });
    // The thread would wait in a second box and not end if it showed one after the offer.
    EXPECT_TRUE(RunToEnd(InteractiveUpdateThreadProc));
    EXPECT_EQ("Offer|Tarvelo Test|1.10|1.09", answer.get().text);
    EXPECT_TRUE(m_openedPages.empty());
}

TEST_F(UpdateCheckTest, SilentCheckTriesTenTimesWithAPauseAfterEachFailure) {
    PointAtClosedPort();
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc)) << "no message box holds it";
    EXPECT_EQ(kSilentUpdateAttempts, m_pauses);
}

TEST_F(UpdateCheckTest, SilentCheckStopsAtTheFirstCheckThatDoesNotFail) {
    PointAtClosedPort();
    m_server.Serve(kInfoPath, "1.09");
    // The server becomes reachable during the third pause.
    m_request.hooks.pauseBetweenAttempts = [this] {
        if (++m_pauses == 3) PointInformationAt(m_server.Url(kInfoPath));
    };
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc));
    EXPECT_EQ(3, m_pauses);
    EXPECT_EQ(1, m_server.RequestCount());
}

TEST_F(UpdateCheckTest, SilentCheckOffersOnceAndEnds) {
    m_server.Serve(kInfoPath, "1.10");
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDCANCEL, kBoxTimeoutMs); });
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc));
    EXPECT_TRUE(answer.get().shown);
    EXPECT_EQ(0, m_pauses);
    EXPECT_EQ(1, m_server.RequestCount());
}

TEST(UpdateInfoAddress, BuiltInUnlessTheSettingNamesAnother) {
    const std::string folder = GetModuleFolder() + "\\online-test-data";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string settingsPath = folder + "\\SiteSettings.ini";
    struct Case {
        const char* content;
        std::string expected;
    } cases[] = {
        {"", UpdateInfoUrl},
        {"[Settings]\r\nUpdateInfoUrl=\r\n", UpdateInfoUrl},
        {"[Settings]\r\nUpdateInfoUrl=http://mirror.example/v.txt\r\n", "http://mirror.example/v.txt"},
    };
    for (const Case& c : cases) {
        WriteTextFile(settingsPath, c.content);
        EXPECT_EQ(c.expected, CurrentUpdateInfoUrl(settingsPath)) << c.content;
    }
}

// The addresses the program opens or reads on the maker's site, as the test build's host gives them.
TEST(SiteAddresses, AreTheProductPagesOnTheMakersHostOverHttps) {
    const std::string site = std::string("https://") + TARVELO_SITE_HOST;
    EXPECT_EQ(site + "/products/tarvelo/version.txt", UpdateInfoUrl);
    EXPECT_EQ(site + "/products/tarvelo/download", DownloadPageUrl);
    EXPECT_EQ(site + "/products/tarvelo/support", SupportPageUrl);
}

}  // namespace
