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

// This is how long each answering thread waits for a box to appear and then keeps clicking it.
constexpr DWORD kBoxTimeoutMs = 20000;
constexpr DWORD kNoBoxWaitMs = 2000;  // how long a check that shows nothing is watched for a box
// RunToEnd reports false when a thread has not ended within this time.
constexpr DWORD kThreadTimeoutMs = 60000;
const std::string kInfoPath = "/version.txt";
const std::string kOwnProduct = "Tarvelo Test";

// CREATE_ALWAYS replaces any earlier content, and the handle closes when the function returns, so
// a following read sees the whole text.
void WriteTextFile(const std::string& path, const std::string& content) {
    unique_hfile file(
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // Every test starts from this state: the settings file points at the local server, and the
    // language file gives the texts the boxes must show. The hooks only record pauses and opened
    // pages.
    void SetUp() override {
        ::CoInitialize(nullptr);
        // Without a listening server every test below would fail in a confusing way, so the
        // fixture stops here.
        ASSERT_TRUE(m_server.Listening());
        // CreateDirectoryA just fails when the folder already exists, so repeated runs reuse it.
        m_folder = GetModuleFolder() + "\\online-test-data";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_request.settingsPath = m_folder + "\\Settings.ini";
        PointInformationAt(m_server.Url(kInfoPath));
        const std::string language = m_folder + "\\Test.txt";
        // LNG29 takes three values; the tests expect product, published and own version, for
        // example "Offer|Tarvelo Test|1.10|1.09".
        WriteTextFile(language, "[String]\r\nLNG29=Offer|%s|%s|%s\r\nLNG32=The check failed.\r\nLNG33=Up to date.\r\n");
        m_request.texts.SetFiles(language, "");
        // The silent-check tests count this number to see how many attempts failed.
        m_request.hooks.pauseBetweenAttempts = [this] { ++m_pauses; };
        m_request.hooks.openDownloadPage = [this](HWND owner, const char* url) {
            m_openedPages.push_back(url);
            m_openOwner = owner;
        };
    }
    void TearDown() override { ::CoUninitialize(); }

    // This rewrites the whole settings file, so UpdateInfoUrl is the only setting it holds.
    void PointInformationAt(const std::string& url) {
        WriteTextFile(m_request.settingsPath, "[Settings]\r\nUpdateInfoUrl=" + url + "\r\n");
    }
    // The port is free at the time it is taken, so a connection to it is refused.
    void PointAtClosedPort() {
        PointInformationAt("http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + kInfoPath);
    }

    // Runs a thread entry with the request as its parameter and waits for its end.
    bool RunToEnd(LPTHREAD_START_ROUTINE entry) {
        // The request is passed as the thread's parameter, as the thread entries expect; the
        // handle is closed whether or not the wait succeeds.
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
        {"saved as UTF-8 with BOM", true,
         "\xEF\xBB\xBF"
         "1.10\r\n",
         UpdateCheckResult::UpdateOffered, "1.10"},
        // No version first: the answer tells nothing about the published version.
        {"starts with a letter", true, "v2.00", UpdateCheckResult::CheckFailed},
        {"a number outside the version notation", true, "+2", UpdateCheckResult::CheckFailed},
        {"infinity", true, "inf", UpdateCheckResult::CheckFailed},
        {"empty text", true, "", UpdateCheckResult::CheckFailed},
        {"404 page", false, "", UpdateCheckResult::CheckFailed},
    };
    // A single server and request serve every case in turn; Serve and Forget replace the previous
    // case's answer at the same path.
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served)
            m_server.Serve(kInfoPath, c.body);
        else
            m_server.Forget(kInfoPath);
        // This is read before the check so the count below holds for this case alone.
        const int requestsBefore = m_server.RequestCount();

        // Cancel is the answer whenever the offer shows.
        auto answer = std::async(std::launch::async, [&] {
            return c.expected == UpdateCheckResult::UpdateOffered ? AnswerMessageBox(IDCANCEL, kBoxTimeoutMs)
                                                                  : SeenMessageBox{};
        });
        EXPECT_EQ(c.expected, CheckForUpdate(m_request));
        // The check shows its box on this thread and returns after the click, so get() here only
        // collects what the other thread saw.
        const SeenMessageBox seen = answer.get();

        // Each check sends one request, whether it succeeds or fails.
        EXPECT_EQ(requestsBefore + 1, m_server.RequestCount()) << "one download per check";
        if (c.expected == UpdateCheckResult::UpdateOffered) {
            EXPECT_TRUE(seen.shown);
            EXPECT_EQ(kOwnProduct, seen.caption);
            // Only the version is shown, never the rest of the answer: for the "2.0 is out!" case
            // the text is "Offer|Tarvelo Test|2.0|1.09".
            EXPECT_EQ("Offer|" + kOwnProduct + "|" + c.offered + "|1.09", seen.text) << "the version only";
        }
    }
    EXPECT_TRUE(m_openedPages.empty()) << "Cancel opens nothing";
}

TEST_F(UpdateCheckTest, ReadsNoFurtherThanTheFirstFewKilobytes) {
    // The first body is kMaxUpdateInfoBytes - 3 spaces plus three characters, exactly
    // kMaxUpdateInfoBytes long. The second begins "2.0" one byte past that limit, so the bytes
    // read are all spaces.
    const ServedCase cases[] = {
        {"the version ends at the last byte read", true, std::string(kMaxUpdateInfoBytes - 3, ' ') + "2.0",
         UpdateCheckResult::UpdateOffered, "2.0"},
        {"the version starts after the last byte read", true, std::string(kMaxUpdateInfoBytes, ' ') + "2.0",
         UpdateCheckResult::CheckFailed},
    };
    for (const ServedCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Serve(kInfoPath, c.body);
        auto answer = std::async(std::launch::async, [&] {
            return c.expected == UpdateCheckResult::UpdateOffered ? AnswerMessageBox(IDCANCEL, kBoxTimeoutMs)
                                                                  : SeenMessageBox{};
        });
        // In the failing case the future is not read; its destructor waits for the lambda, which
        // returns at once.
        EXPECT_EQ(c.expected, CheckForUpdate(m_request));
        if (c.expected == UpdateCheckResult::UpdateOffered) {
            EXPECT_EQ("Offer|" + kOwnProduct + "|" + c.offered + "|1.09", answer.get().text);
        }
    }
}

// The peak working set never falls, so a difference of two readings shows only new growth; it
// reads 0 when the check stays below the earlier peak.
SIZE_T PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// A huge answer (200 MiB once took three times that in memory): the check keeps no more of it than
// its first few KiB and hangs up, so the server hands over little more than that.
TEST_F(UpdateCheckTest, AHugeAnswerIsNeitherKeptNorDownloaded) {
    // The body is 32 MiB, and memory may grow by a quarter of that (8 MiB) at most.
    constexpr size_t kHugeBytes = 32u << 20;
    constexpr SIZE_T kMostGrowth = 8u << 20;
    // The body starts with a valid version line, so the check can decide after its first few
    // bytes.
    m_server.ServeHuge(kInfoPath, "2.0\r\n", kHugeBytes);
    const int answeredBefore = m_server.AnsweredCount();
    const SIZE_T peakBefore = PeakWorkingSet();
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDCANCEL, kBoxTimeoutMs); });
    EXPECT_EQ(UpdateCheckResult::UpdateOffered, CheckForUpdate(m_request));
    EXPECT_EQ("Offer|" + kOwnProduct + "|2.0|1.09", answer.get().text);
    EXPECT_LT(PeakWorkingSet() - peakBefore, kMostGrowth);
    // The server notices the hang-up at its next send.
    for (int i = 0; i < 1000 && m_server.AnsweredCount() == answeredBefore; ++i) ::Sleep(20);
    // The loop above waits up to 1000 × 20 ms = 20 s for the server to finish this one answer.
    ASSERT_EQ(answeredBefore + 1, m_server.AnsweredCount());
    // With 64 KiB sent every 50 ms, the server stays well below half of the 32 MiB (16 MiB) only
    // if the client hangs up early.
    EXPECT_LT(m_server.LastBodyBytesSent(), kHugeBytes / 2);
}

// Error pages, a captive portal's login page, an empty or a stalled answer say nothing about the
// published version: each fails the check, even where the text would start with a version.
TEST_F(UpdateCheckTest, AnAnswerThatIsNoAnswerFailsTheCheck) {
    const struct {
        const char* name;
        std::string status;
        std::string contentType;
        std::string body;
    } cases[] = {
        {"404 with a version as its text", "404 Not Found", "text/plain", "2.0\r\n"},
        {"500", "500 Internal Server Error", "text/html", "<html><body>Internal error</body></html>"},
        {"503 with a version as its text", "503 Service Unavailable", "text/plain", "2.0"},
        {"a login page", "200 OK", "text/html",
         "<!DOCTYPE html>\r\n<html><head><title>Sign in to the hotel Wi-Fi</title></head>"
         "<body><form>Room 2.0</form></body></html>\r\n"},
        {"an error page's text sent with status 200", "200 OK", "text/plain", "404 Not Found\r\n"},
        {"a page of blank lines", "200 OK", "text/plain", "\r\n\r\n  \r\n"},
        {"an empty answer", "200 OK", "text/plain", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets status, content type and body together, so no field is left over from the
        // previous case.
        m_server.Serve(kInfoPath, c.body, c.status, c.contentType);
        const int requestsBefore = m_server.RequestCount();
        // An offer taken from such an answer would wait for a click; it is cancelled and counted.
        auto offer = std::async(std::launch::async, [] { return AnswerMessageBox(IDCANCEL, kNoBoxWaitMs); });
        EXPECT_EQ(UpdateCheckResult::CheckFailed, CheckForUpdate(m_request));
        // Waiting for the result costs kNoBoxWaitMs (2 s) per case, the time given for a wrongly
        // made offer to appear.
        EXPECT_FALSE(offer.get().shown) << "no offer";
        // The count proves the failure came from reading the answer, not from failing to reach the
        // server.
        EXPECT_EQ(requestsBefore + 1, m_server.RequestCount()) << "the server was asked";
    }
}

TEST_F(UpdateCheckTest, ASlowAnswerCountsOnlyWhileItKeepsComing) {
    // With the whole answer limited to 2 s, the pieces show when the limit applies. Three pieces
    // 200 ms apart take 600 ms and pass. Six pieces 700 ms apart take 4200 ms and fail, though no
    // single gap reaches 2 s.
    m_request.answerTimeoutMs = 2000;
    // Well past the limit: the check gives up while the server still waits to send.
    constexpr DWORD kStallMs = 5000;
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        DWORD pauseMs;
        bool headFirst;
        UpdateCheckResult expected;
    } cases[] = {
        {"the text in pieces, each within the limit",
         {"1.", "10", "\r\n"},
         200,
         true,
         UpdateCheckResult::UpdateOffered},
        {"the text stops coming", {"1.09"}, kStallMs, true, UpdateCheckResult::CheckFailed},
        {"the head stops coming", {"1.09"}, kStallMs, false, UpdateCheckResult::CheckFailed},
        {"a byte at a time, past the whole answer's limit",
         {"1", ".", "0", "9", "\r", "\n"},
         700,
         true,
         UpdateCheckResult::CheckFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // headFirst false holds back the status line and headers too, so the check waits with
        // nothing received.
        m_server.ServeSlowly(kInfoPath, c.pieces, c.pauseMs, c.headFirst);
        auto answer = std::async(std::launch::async, [&] {
            return c.expected == UpdateCheckResult::UpdateOffered ? AnswerMessageBox(IDCANCEL, kBoxTimeoutMs)
                                                                  : SeenMessageBox{};
        });
        // This is read before the check, while the server may still be serving the case.
        const int answeredBefore = m_server.AnsweredCount();
        EXPECT_EQ(c.expected, CheckForUpdate(m_request));
        // These are the two stall cases: the check returns after about 2 s while the server still
        // sleeps in its 5 s pause, so no answer has been completed.
        if (c.pauseMs == kStallMs) {
            EXPECT_EQ(answeredBefore, m_server.AnsweredCount()) << "the check ended before the server sent the rest";
        }
        if (c.expected == UpdateCheckResult::UpdateOffered) {
            EXPECT_EQ("Offer|" + kOwnProduct + "|1.10|1.09", answer.get().text);
        }
    }
}

TEST_F(UpdateCheckTest, NoServerListeningFails) {
    // A refused connection fails the check; no thread stands ready to answer a box, as in the
    // other failing cases.
    PointAtClosedPort();
    EXPECT_EQ(UpdateCheckResult::CheckFailed, CheckForUpdate(m_request));
}

TEST_F(UpdateCheckTest, OkOnTheOfferOpensTheDownloadPageForTheOwner) {
    m_server.Serve(kInfoPath, "2.0");
    // The popup is never shown; it only gives the check a distinct owner to pass on.
    const HWND owner =
        ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDOK, kBoxTimeoutMs); });
    m_request.owner = owner;
    EXPECT_EQ(UpdateCheckResult::UpdateOffered, CheckForUpdate(m_request));
    EXPECT_TRUE(answer.get().shown);
    // OK opens exactly one page, the download page, and the hook receives the request's owner.
    EXPECT_EQ(std::vector<std::string>{DownloadPageUrl}, m_openedPages);
    EXPECT_EQ(owner, m_openOwner);
    ::DestroyWindow(owner);
}

// The interactive check shows a box for failure and for up to date too, so each case clicks OK on
// one box and compares its text.
TEST_F(UpdateCheckTest, InteractiveCheckReportsFailureAndUpToDate) {
    struct Case {
        const char* name;
        bool reachable;
        const char* expectedText;
        const char* status = "200 OK";
        const char* body = "1.09";
    } cases[] = {
        {"no server", false, "The check failed."},
        {"up to date", true, "Up to date."},
        {"a 404 page", true, "The check failed.", "404 Not Found", "<html><body>Not found</body></html>"},
        {"a login page", true, "The check failed.", "200 OK", "<html><body>Sign in</body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serve is called in every case; in "no server" the settings are then pointed away from
        // it.
        m_server.Serve(kInfoPath, c.body, c.status);
        if (c.reachable)
            PointInformationAt(m_server.Url(kInfoPath));
        else
            PointAtClosedPort();
        auto answer = std::async(std::launch::async, [] { return AnswerMessageBox(IDOK, kBoxTimeoutMs); });
        // The thread reads the request from its parameter; it ends only after its box is closed.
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
    // Cancel on the offer opens no page.
    EXPECT_TRUE(m_openedPages.empty());
}

TEST_F(UpdateCheckTest, SilentCheckTriesTenTimesWithAPauseAfterEachFailure) {
    PointAtClosedPort();
    // After the last failure the thread still ends, because the silent check shows no failure box.
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc)) << "no message box holds it";
    // One pause follows each failure, the last included, so the pause count equals the number of
    // attempts.
    EXPECT_EQ(kSilentUpdateAttempts, m_pauses);
}

// An error page or a login page in place of the version is tried again like no answer at all.
TEST_F(UpdateCheckTest, SilentCheckTriesAgainAfterAnAnswerThatIsNoAnswer) {
    // The first answer is a 500 page; the hook below replaces the fixture's counting hook.
    m_server.Serve(kInfoPath, "<html><body>Internal error</body></html>", "500 Internal Server Error", "text/html");
    // The server is mended during the second pause.
    m_request.hooks.pauseBetweenAttempts = [this] {
        // The fix lands at the second pause, so attempts one and two fail and attempt three reads
        // "1.09": 2 pauses and 3 requests.
        if (++m_pauses == 2) m_server.Serve(kInfoPath, "1.09");
    };
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc)) << "no message box holds it";
    EXPECT_EQ(2, m_pauses);
    EXPECT_EQ(3, m_server.RequestCount());
}

TEST_F(UpdateCheckTest, SilentCheckStopsAtTheFirstCheckThatDoesNotFail) {
    PointAtClosedPort();
    // The server answers "1.09" once reached, which is up to date, so no box appears and no
    // answering thread is needed.
    m_server.Serve(kInfoPath, "1.09");
    // The server becomes reachable during the third pause.
    m_request.hooks.pauseBetweenAttempts = [this] {
        if (++m_pauses == 3) PointInformationAt(m_server.Url(kInfoPath));
    };
    EXPECT_TRUE(RunToEnd(SilentUpdateThreadProc));
    EXPECT_EQ(3, m_pauses);
    // The first three attempts went to the closed port, so the server saw only the fourth.
    EXPECT_EQ(1, m_server.RequestCount());
}

// An offer on the first attempt ends the silent check once it is cancelled, with no pause and a
// single request.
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
    // This uses its own file name, so it leaves the fixture's Settings.ini untouched.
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
    // TARVELO_SITE_HOST comes from the build, so the expected addresses follow whatever host the
    // build names.
    const std::string site = std::string("https://") + TARVELO_SITE_HOST;
    EXPECT_EQ(site + "/products/tarvelo/version.txt", UpdateInfoUrl);
    EXPECT_EQ(site + "/products/tarvelo/download", DownloadPageUrl);
    EXPECT_EQ(site + "/products/tarvelo/support", SupportPageUrl);
}

}  // namespace
