// The command pipe's server and client under Wine, with a handler of the test's own in place of the
// tray program. The test process serves the pipe and is its client at once.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/handles.h"
#include "app/object_owner.h"
#include "app/paths.h"
#include "command_pipe/pipe_client.h"
#include "command_pipe/pipe_name.h"
#include "command_pipe/pipe_security.h"
#include "command_pipe/pipe_server.h"

namespace {

// Answers status at once, a boost with rows from a thread of its own (as a run's worker adds them),
// a restore with more rows than a client that reads nothing could ever take.
class TestHandler final : public ICommandHandler {
public:
    ~TestHandler() {
        for (std::thread& worker : m_workers) worker.join();
    }
    void Answer(const PipeRequest& request, std::shared_ptr<RunStream> stream) override {
        ++answered;
        switch (request.verb) {
        case PipeVerb::Status:
            stream->Add({ReplyTag::Status, {"run", "idle"}});
            stream->Finish(PipeResult::Done);
            break;
        case PipeVerb::Boost:
            m_workers.emplace_back([stream] {
                for (int row = 0; row < 50; ++row) stream->AddLine("row " + std::to_string(row));
                stream->Finish(PipeResult::Done);
            });
            break;
        case PipeVerb::Restore: {
            const DWORD start = ::GetTickCount();
            for (int row = 0; row < 30000; ++row) stream->AddLine(std::string(200, 'r'));
            stream->Finish(PipeResult::Done);
            addingMs = ::GetTickCount() - start;
            break;
        }
        case PipeVerb::Preview: stream->Finish(PipeResult::Refused, "no preview here"); break;
        }
    }
    void OnListeningInterrupted(DWORD) override { ++interruptions; }
    std::atomic<int> interruptions{0};
    std::atomic<int> answered{0};
    std::atomic<DWORD> addingMs{0};

private:
    std::vector<std::thread> m_workers;
};

std::string TestPipeName(const char* test) {
    return "\\\\.\\pipe\\TarveloTest." + std::to_string(::GetCurrentProcessId()) + "." + test;
}

std::string OwnUserSid() {
    unique_handle token;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put());
    char buffer[256] = {};
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, buffer, sizeof(buffer), &size);
    char* text = nullptr;
    ::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
    const unique_hlocal owner(text);
    return text ? text : "";
}

// A raw client: the pipe opened and set to message mode, nothing checked. The next instance may
// still be in the making after the last client came.
unique_hfile OpenRaw(const std::string& name) {
    unique_hfile pipe;
    for (int attempt = 0; attempt < 20 && !pipe; ++attempt) {
        pipe.reset(::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe) break;
        if (::GetLastError() == ERROR_PIPE_BUSY) {
            ::WaitNamedPipeA(name.c_str(), 500);
        } else {
            ::Sleep(50);  // no instance at all for a moment: the served one went before the next came
        }
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (pipe) ::SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);
    return pipe;
}

std::string ReadMessage(HANDLE pipe) {
    char buffer[pipe_protocol::kMaxReplySize] = {};
    DWORD read = 0;
    if (!::ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr)) return "<broken>";
    return std::string(buffer, read);
}

// All replies of one request through the real client, which checks the server is this exe.
std::vector<std::string> Ask(const std::string& name, const char* request) {
    CommandPipeClient client;
    if (client.Connect(name, GetModuleFilePath(), 2000) != PipeConnection::Connected) return {"<not connected>"};
    if (!client.Send(request)) return {"<not sent>"};
    std::vector<std::string> replies;
    while (const auto message = client.Read()) {
        replies.push_back(*message);
        if (message->rfind("end\t", 0) == 0) break;  // the server waits for the client to close
    }
    return replies;
}

class CommandPipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    std::string name = TestPipeName(::testing::UnitTest::GetInstance()->current_test_info()->name());
    TestHandler handler;
    CommandPipeServer server{handler, name, CommandPipeSddl(OwnUserSid())};
};

}  // namespace

TEST_F(CommandPipe, AnswersEachVerbThroughTheClientWithItsRowsInOrder) {
    EXPECT_EQ((std::vector<std::string>{"status\trun\tidle", "end\tdone\t"}), Ask(name, "status"));
    const std::vector<std::string> boost = Ask(name, "boost");
    ASSERT_EQ(51u, boost.size());
    for (int row = 0; row < 50; ++row) EXPECT_EQ("line\trow " + std::to_string(row), boost[row]);
    EXPECT_EQ("end\tdone\t", boost.back());
    EXPECT_EQ((std::vector<std::string>{"end\trefused\tno preview here"}), Ask(name, "preview"));
}

TEST_F(CommandPipe, SecurityDescriptorAdmitsTheUserAdministratorsAndSystemAndKeepsLowIntegrityOut) {
    const unique_hfile pipe = OpenRaw(name);
    ASSERT_TRUE(pipe);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(DWORD{ERROR_SUCCESS},
              ::GetSecurityInfo(pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION,
                                nullptr, nullptr, nullptr, nullptr, &descriptor));
    const unique_hlocal owner(descriptor);
    char* sddl = nullptr;
    ASSERT_TRUE(::ConvertSecurityDescriptorToStringSecurityDescriptorA(
        descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION, &sddl, nullptr));
    const unique_hlocal sddlOwner(sddl);
    const std::string text = sddl;
    // Exactly three entries: read and write without creating instances for the user, all for
    // administrators and SYSTEM; and the medium label with no write-up and no read-up.
    const std::regex expected("D:P?\\(A;;0x0*12019b;;;" + OwnUserSid() +
                              "\\)\\(A;;(FA|0x0*1f01ff);;;BA\\)\\(A;;(FA|0x0*1f01ff);;;SY\\)(S:\\(ML;;NWNR;;;ME\\))?");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // Wine keeps no mandatory label on a pipe (the read-back above has none there); the descriptor
    // the server creates the pipe with is checked for it instead, entry by entry.
    PipeSecurity created(CommandPipeSddl(OwnUserSid()));
    ASSERT_TRUE(created.Valid());
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL sacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorSacl(created.Attributes()->lpSecurityDescriptor, &present, &sacl, &defaulted));
    ASSERT_TRUE(present && sacl);
    ASSERT_EQ(1u, sacl->AceCount);
    void* ace = nullptr;
    ASSERT_TRUE(::GetAce(sacl, 0, &ace));
    const auto* label = static_cast<const SYSTEM_MANDATORY_LABEL_ACE*>(ace);
    EXPECT_EQ(SYSTEM_MANDATORY_LABEL_ACE_TYPE, label->Header.AceType);
    EXPECT_EQ(DWORD{SYSTEM_MANDATORY_LABEL_NO_WRITE_UP | SYSTEM_MANDATORY_LABEL_NO_READ_UP}, label->Mask);
    char* labelSid = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidA(const_cast<DWORD*>(&label->SidStart), &labelSid));
    const unique_hlocal labelSidOwner(labelSid);
    EXPECT_EQ("S-1-16-8192", std::string(labelSid)) << "medium integrity";
}

TEST_F(CommandPipe, BadRequestsGetAClearErrorAndTheServerGoesOnServing) {
    const struct {
        std::string request;
        std::string reply;
    } cases[] = {
        {"reboot", "end\tbad-request\tunknown request"},
        {"C:\\Windows\\System32\\cmd.exe", "end\tbad-request\tunknown request"},
        {std::string("\0\xff\x01\x02status", 10), "end\tbad-request\tunknown request"},
        {std::string(pipe_protocol::kMaxRequestSize + 1, 'b'), "end\tbad-request\trequest too long"},
        {std::string(100000, 'x'), "end\tbad-request\trequest too long"},
    };
    for (const auto& c : cases) {
        const unique_hfile pipe = OpenRaw(name);
        ASSERT_TRUE(pipe);
        DWORD written = 0;
        // A request longer than the pipe's buffer is still taken in whole by the system before the
        // server has read any of it; the server reads no more than its bound.
        ::WriteFile(pipe.get(), c.request.data(), static_cast<DWORD>(c.request.size()), &written, nullptr);
        EXPECT_EQ(c.reply, ReadMessage(pipe.get())) << c.request.size();
    }
    EXPECT_EQ(0, handler.answered.load()) << "no bad request reached the handler";
    EXPECT_EQ((std::vector<std::string>{"status\trun\tidle", "end\tdone\t"}), Ask(name, "status"));
}

TEST_F(CommandPipe, AClientThatStallsIsDroppedWhileOthersAreServed) {
    // Says nothing: dropped after the request timeout.
    const unique_hfile silent = OpenRaw(name);
    ASSERT_TRUE(silent);
    // Asks for a run's rows and never reads them.
    const unique_hfile deaf = OpenRaw(name);
    ASSERT_TRUE(deaf);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(deaf.get(), "restore", 7, &written, nullptr));

    const DWORD start = ::GetTickCount();
    EXPECT_EQ((std::vector<std::string>{"status\trun\tidle", "end\tdone\t"}), Ask(name, "status"));
    EXPECT_LT(::GetTickCount() - start, 1500u) << "served while the others stall";
    // Still connected then: the status did not wait for the silent client to be dropped.
    DWORD unread = 0;
    EXPECT_TRUE(::PeekNamedPipe(silent.get(), nullptr, 0, nullptr, &unread, nullptr)) << "the silent client is held";

    EXPECT_EQ("<broken>", ReadMessage(silent.get()));
    EXPECT_LT(::GetTickCount() - start, CommandPipeServer::kRequestTimeoutMs + 3000);
    // The rows were handed over without waiting for the client to take them.
    EXPECT_LT(handler.addingMs.load(), 3000u);
    // The deaf client gets at most what the pipe's buffer held, then the pipe breaks.
    std::string message;
    int taken = 0;
    while ((message = ReadMessage(deaf.get())) != "<broken>" && message.rfind("end\t", 0) != 0) ++taken;
    EXPECT_EQ("<broken>", message);
    EXPECT_LT(taken, 30000);
}

TEST_F(CommandPipe, TheClientTrustsOnlyTheExpectedServer) {
    CommandPipeClient client;
    EXPECT_EQ(PipeConnection::Untrusted, client.Connect(name, JoinPath(GetSystemFolder(), "notepad.exe"), 2000));
    EXPECT_EQ(PipeConnection::NotRunning, client.Connect(name + ".none", GetModuleFilePath(), 2000));
    EXPECT_EQ(PipeConnection::Connected, client.Connect(name, GetModuleFilePath(), 2000));
}

namespace {
// Keeps every request open, as a run that is still working does, and remembers the client thread
// that asked, to see whether it still runs.
class HoldingHandler final : public ICommandHandler {
public:
    void Answer(const PipeRequest&, std::shared_ptr<RunStream> stream) override {
        const std::scoped_lock lock(m_lock);
        m_streams.push_back(std::move(stream));
        m_threads.emplace_back(::OpenThread(SYNCHRONIZE, FALSE, ::GetCurrentThreadId()));
    }
    void OnListeningInterrupted(DWORD) override {}
    std::size_t Asked() {
        const std::scoped_lock lock(m_lock);
        return m_threads.size();
    }
    std::size_t ThreadsStillRunning() {
        const std::scoped_lock lock(m_lock);
        return std::count_if(m_threads.begin(), m_threads.end(), [](const unique_handle& thread) {
            return ::WaitForSingleObject(thread.get(), 0) != WAIT_OBJECT_0;
        });
    }

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<RunStream>> m_streams;
    std::vector<unique_handle> m_threads;
};
}  // namespace

// Stop ends the clients' waits and returns only once their threads have ended: the server, and
// the handler behind it, may go right after it. The server used to count its clients and let the
// last one out set an event, on which Stop returned while that thread was still on its way out.
TEST(CommandPipeServer, StopWaitsForEveryClientsThread) {
    const struct {
        const char* name;
        std::size_t clientsServed;
        bool ninthWaits;
    } cases[] = {
        {"a client connected, its run working", 1, false},
        {"every place taken and a ninth client at the door", CommandPipeServer::kMaxClients, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = TestPipeName(c.ninthWaits ? "stop.full" : "stop.one");
        HoldingHandler handler;
        auto server = std::make_unique<CommandPipeServer>(handler, name, CommandPipeSddl(OwnUserSid()));
        ASSERT_TRUE(server->Start());
        std::vector<unique_hfile> clients;
        for (std::size_t i = 0; i < c.clientsServed; ++i) {
            clients.push_back(OpenRaw(name));
            ASSERT_TRUE(clients.back());
            DWORD written = 0;
            ASSERT_TRUE(::WriteFile(clients.back().get(), "boost", 5, &written, nullptr));
        }
        for (int i = 0; i < 500 && handler.Asked() < c.clientsServed; ++i) ::Sleep(10);
        ASSERT_EQ(c.clientsServed, handler.Asked());
        if (c.ninthWaits) {
            clients.push_back(OpenRaw(name));
            ASSERT_TRUE(clients.back()) << "the ninth client finds the pipe";
        }

        server->Stop();
        EXPECT_EQ(0u, handler.ThreadsStillRunning()) << "Stop returned while a client's thread still ran";
        server.reset();
        for (const unique_hfile& client : clients) EXPECT_EQ("<broken>", ReadMessage(client.get()));
        // Every instance of the pipe is closed: a new server claims the name afresh.
        CommandPipeServer next(handler, name, CommandPipeSddl(OwnUserSid()));
        EXPECT_TRUE(next.Start());
    }
}

// The same executable serving the pipe is not enough: a copy started without administrator rights
// cannot name the Administrators group or SYSTEM as the pipe's owner, and the client believes no
// other. A server of this very exe whose pipe the current user owns stands in for it.
TEST(CommandPipeOwner, TheClientRefusesAPipeOwnedByTheUserAndTrustsAdministratorsAndSystem) {
    const struct {
        const char* test;
        std::string owner;
        PipeConnection expected;
    } cases[] = {
        {"user", OwnUserSid(), PipeConnection::Untrusted},
        {"administrators", "BA", PipeConnection::Connected},
        {"system", "SY", PipeConnection::Connected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const std::string pipeName = TestPipeName(c.test);
        std::string sddl = CommandPipeSddl(OwnUserSid());
        ASSERT_EQ(0u, sddl.rfind("O:BAD:", 0)) << sddl;  // the program's own pipe names the group
        sddl = "O:" + c.owner + sddl.substr(4);
        TestHandler handler;
        CommandPipeServer server(handler, pipeName, sddl);
        ASSERT_TRUE(server.Start());
        const unique_hfile raw = OpenRaw(pipeName);
        ASSERT_TRUE(raw);
        // What the client side reads as the owner is the one the server set.
        const std::string expectedOwner = c.owner == "BA"   ? kAdministratorsSid
                                          : c.owner == "SY" ? kLocalSystemSid
                                                            : c.owner;
        EXPECT_EQ(expectedOwner, ObjectOwnerSid(raw.get()));
        CommandPipeClient client;
        EXPECT_EQ(c.expected, client.Connect(pipeName, GetModuleFilePath(), 2000));
    }
}

TEST(CommandPipeServer, DoesNotStartOnANameCreatedFirst) {
    const std::string name = TestPipeName("squatted");
    const unique_hfile squatter(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE,
                                                   PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr));
    ASSERT_TRUE(squatter);
    {
        const unique_hfile probe(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                                    PIPE_TYPE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr));
        // Wine accepts the flag without acting on it; there the client's check of the server is
        // what stands (TheClientTrustsOnlyTheExpectedServer).
        if (probe) GTEST_SKIP() << "this system does not enforce FILE_FLAG_FIRST_PIPE_INSTANCE";
    }
    TestHandler handler;
    CommandPipeServer server(handler, name, CommandPipeSddl(OwnUserSid()));
    EXPECT_FALSE(server.Start());
}

TEST(CommandPipeName, IsOnePerSession) {
    EXPECT_EQ("\\\\.\\pipe\\Tarvelo.CommandLine.1", CommandPipeName(1));
    EXPECT_NE(CommandPipeName(1), CommandPipeName(2));
}
