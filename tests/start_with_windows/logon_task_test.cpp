// The logon task's XML read back by an XML parser; each user's task registered, found and removed
// beside another user's, on a fake scheduler and on the Task Scheduler under Wine.
#include <gtest/gtest.h>
#include <windows.h>
#include <taskschd.h>
#include <xmllite.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/com_support.h"
#include "start_with_windows/logon_task.h"
#include "start_with_windows/logon_task_xml.h"
#include "start_with_windows/task_folder.h"

namespace {

// Element texts of an XML document keyed by their path below the root ("Actions/Exec/Command"),
// as a conforming parser decodes them; empty when the document is not well-formed.
std::map<std::wstring, std::wstring> ParseElementTexts(const std::string& xml) {
    using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    static const HMODULE library = ::LoadLibraryA("xmllite.dll");
    const auto create =
        reinterpret_cast<CreateReader>(reinterpret_cast<void*>(::GetProcAddress(library, "CreateXmlReader")));
    std::map<std::wstring, std::wstring> texts;
    if (!create) return texts;

    // The document travels as UTF-16, as the scheduler receives it.
    const std::wstring wide = L"\xFEFF" + WideFromAnsi(xml);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, wide.size() * sizeof(wchar_t));
    std::memcpy(::GlobalLock(memory), wide.data(), wide.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    com_ptr<IStream> stream;
    com_ptr<IXmlReader> reader;
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, stream.put())) ||
        FAILED(create(__uuidof(IXmlReader), reader.put_void(), nullptr)) || FAILED(reader->SetInput(stream.get()))) {
        return texts;
    }
    std::vector<std::wstring> path;  // element names from the root down
    const auto joined = [&path] {
        std::wstring key;
        for (size_t i = 1; i < path.size(); ++i) key += (i > 1 ? L"/" : L"") + path[i];
        return key;
    };
    XmlNodeType node;
    HRESULT result;
    while ((result = reader->Read(&node)) == S_OK) {
        const wchar_t* value = nullptr;
        if (node == XmlNodeType_Element) {
            reader->GetLocalName(&value, nullptr);
            path.push_back(value);
            texts[joined()];  // present even when empty
            if (reader->IsEmptyElement()) path.pop_back();
        } else if (node == XmlNodeType_EndElement) {
            path.pop_back();
        } else if (node == XmlNodeType_Text) {
            reader->GetValue(&value, nullptr);
            texts[joined()] += value;
        }
    }
    if (FAILED(result)) texts.clear();
    return texts;
}

struct XmlCase {
    const char* name;
    LogonTaskDefinition definition;
};

const XmlCase kXmlCases[] = {
    {"plain", {"HOST\\ann", 2026, 3, 7, "C:\\Tarvelo\\tarvelo.exe", "C:\\Tarvelo", ""}},
    {"spaces",
     {"HOST\\ann lee", 2025, 12, 31, "C:\\Program Files\\Tarvelo\\tarvelo.exe", "C:\\Program Files\\Tarvelo", ""}},
    {"ampersand and quotes",
     {"HOST\\o'neil", 2026, 1, 1, "D:\\Games & Tools\\\"Tar\" 'velo'\\tarvelo.exe", "D:\\Games & Tools\\\"Tar\" 'velo'",
      "-a & -b"}},
    {"angle brackets", {"HOST\\x", 2026, 10, 2, "C:\\<odd>\\tarvelo.exe", "C:\\<odd>", "</Command>"}},
    {"non-ASCII letters", {"ПК\\Jürgen", 2026, 6, 15, "C:\\Игры\\Größe 日本\\tarvelo.exe", "C:\\Игры\\Größe 日本", ""}},
};

TEST(LogonTaskXml, ParserReadsBackEveryValue) {
    for (const XmlCase& c : kXmlCases) {
        SCOPED_TRACE(c.name);
        const LogonTaskDefinition& d = c.definition;
        auto texts = ParseElementTexts(BuildLogonTaskXml(d));
        ASSERT_FALSE(texts.empty()) << "well-formed:\n" << BuildLogonTaskXml(d);
        EXPECT_EQ(WideFromAnsi(d.applicationPath), texts[L"Actions/Exec/Command"]);
        EXPECT_EQ(WideFromAnsi(d.workingDirectory), texts[L"Actions/Exec/WorkingDirectory"]);
        EXPECT_EQ(WideFromAnsi(d.userId), texts[L"Triggers/LogonTrigger/UserId"]);
        EXPECT_EQ(WideFromAnsi(d.userId), texts[L"Principals/Principal/UserId"]);
        EXPECT_EQ(d.parameters.empty(), texts.count(L"Actions/Exec/Arguments") == 0)
            << "no Arguments element without parameters";
        EXPECT_EQ(WideFromAnsi(d.parameters), texts[L"Actions/Exec/Arguments"]);
        char boundary[32];
        std::snprintf(boundary, sizeof boundary, "%04d-%02d-%02dT00:00:00", d.startYear, d.startMonth, d.startDay);
        EXPECT_EQ(WideFromAnsi(boundary), texts[L"Triggers/LogonTrigger/StartBoundary"]);
        EXPECT_EQ(L"InteractiveToken", texts[L"Principals/Principal/LogonType"]);
        EXPECT_EQ(L"HighestAvailable", texts[L"Principals/Principal/RunLevel"]);
        EXPECT_EQ(L"false", texts[L"Settings/DisallowStartIfOnBatteries"]);
        EXPECT_EQ(L"false", texts[L"Settings/StopIfGoingOnBatteries"]);
        EXPECT_EQ(L"PT0S", texts[L"Settings/ExecutionTimeLimit"]);
        // 4 to 6 run the program in the normal priority class; without the element the
        // scheduler's 7 would make it below normal.
        const int priority = std::stoi(texts[L"Settings/Priority"].empty() ? L"7" : texts[L"Settings/Priority"]);
        EXPECT_GE(priority, 4);
        EXPECT_LE(priority, 6);
    }
}

TEST(LogonTaskXml, EscapesEveryMarkupCharacter) {
    EXPECT_EQ("a&amp;b&lt;c&gt;d&quot;e&apos;f Ü", EscapeXmlText("a&b<c>d\"e'f Ü"));
}

// The scheduler's root folder as a table of tasks, for what Wine cannot show: several users, and the
// account a task runs as. A registered task runs as the account its XML names, and gives that XML
// back.
class FakeTaskFolder final : public TaskFolder {
public:
    bool Contains(const std::string& name) override { return m_tasks.count(name) != 0; }
    bool Register(const std::string& name, const std::string& xml) override {
        if (ParseElementTexts(xml).empty()) return false;  // the scheduler refuses what it cannot read
        m_tasks[name] = xml;
        return true;
    }
    bool Remove(const std::string& name) override { return m_tasks.erase(name) != 0; }
    std::string Xml(const std::string& name) override { return Contains(name) ? m_tasks[name] : std::string(); }
    std::map<std::string, std::string> m_tasks;  // name to definition
};

const TaskUser kAnn = {"S-1-5-21-1004336348-1177238915-682003330-1001", "PC\\ann"};
const TaskUser kBob = {"S-1-5-21-1004336348-1177238915-682003330-1002", "PC\\bob"};
const TaskUser kNoSid = {"", "PC\\carl"};

FakeTaskFolder PcOfAnnAndBob() {
    return FakeTaskFolder();
}

LogonTaskDefinition TarveloIn(const std::string& folder) {
    return {"", 2026, 5, 4, folder + "\\tarvelo.exe", folder, ""};
}

// A task as an earlier version registered it: the PC's one shared name, running as the given account.
void RegisterSharedTask(TaskFolder& folder, const std::string& accountName) {
    LogonTaskDefinition definition = TarveloIn("C:\\Program Files\\Tarvelo");
    definition.userId = accountName;
    ASSERT_TRUE(folder.Register(kLogonTaskBaseName, BuildLogonTaskXml(definition)));
}

TEST(LogonTaskName, OneNamePerUserFromTheSid) {
    const struct {
        std::string sid;
        std::string name;
    } cases[] = {
        {kAnn.sid, "TarveloTrayIcon S-1-5-21-1004336348-1177238915-682003330-1001"},
        {"S-1-5-18", "TarveloTrayIcon S-1-5-18"},
        {"S-1-5\\x*?\"<>|:/é", "TarveloTrayIcon S-1-5_x__________"},  // never a folder, never a refused name
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.name, LogonTaskName({c.sid, "PC\\x"})) << c.sid;
    EXPECT_NE(LogonTaskName(kAnn), LogonTaskName(kBob));
}

TEST(LogonTaskOfEachUser, TwoUsersNeverSeeOrChangeEachOthersTask) {
    FakeTaskFolder pc = PcOfAnnAndBob();
    ASSERT_TRUE(RegisterUserLogonTask(pc, kAnn, TarveloIn("C:\\Program Files\\Tarvelo")));
    EXPECT_TRUE(IsLogonTaskOn(pc, kAnn));
    EXPECT_FALSE(IsLogonTaskOn(pc, kBob)) << "Ann's task is not Bob's";

    ASSERT_TRUE(RegisterUserLogonTask(pc, kBob, TarveloIn("C:\\Program Files\\Tarvelo")));
    ASSERT_EQ(2u, pc.m_tasks.size()) << "Bob's task does not replace Ann's";
    for (const TaskUser* user : {&kAnn, &kBob}) {
        SCOPED_TRACE(user->accountName);
        EXPECT_TRUE(IsLogonTaskOn(pc, *user));
        auto texts = ParseElementTexts(pc.m_tasks[LogonTaskName(*user)]);
        EXPECT_EQ(WideFromAnsi(user->accountName), texts[L"Triggers/LogonTrigger/UserId"])
            << "started at their sign-in";
        EXPECT_EQ(WideFromAnsi(user->accountName), texts[L"Principals/Principal/UserId"]) << "running as them";
        EXPECT_EQ(L"C:\\Program Files\\Tarvelo\\tarvelo.exe", texts[L"Actions/Exec/Command"]);
    }

    EXPECT_TRUE(RemoveUserLogonTask(pc, kBob));
    EXPECT_FALSE(IsLogonTaskOn(pc, kBob));
    EXPECT_TRUE(IsLogonTaskOn(pc, kAnn)) << "Bob switching off leaves Ann's task";
    EXPECT_EQ(1u, pc.m_tasks.count(LogonTaskName(kAnn)));
    EXPECT_FALSE(RemoveUserLogonTask(pc, kBob)) << "nothing of Bob's left to remove";
    EXPECT_EQ(1u, pc.m_tasks.size());
}

// The shared task of an earlier version belongs to the account it runs as; the scheduler says which.
TEST(LogonTaskOfEachUser, SharedTaskOfAnEarlierVersionIsItsOwners) {
    const struct {
        const char* name;
        std::string runsAs;   // the account in the shared task's XML
        bool annsOn, bobsOn;  // what each user's menu shows
    } cases[] = {
        {"Ann's", "PC\\ann", true, false},
        {"Bob's", "PC\\bob", false, true},
        {"an account the scheduler does not say", "PC\\gone", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTaskFolder pc = PcOfAnnAndBob();
        RegisterSharedTask(pc, c.runsAs);
        EXPECT_EQ(c.annsOn, IsLogonTaskOn(pc, kAnn));
        EXPECT_EQ(c.bobsOn, IsLogonTaskOn(pc, kBob));

        // Each switches off: only the owner's switch removes it.
        for (const TaskUser* user : {&kAnn, &kBob}) {
            const bool owner = user == &kAnn ? c.annsOn : c.bobsOn;
            EXPECT_EQ(owner, RemoveUserLogonTask(pc, *user)) << user->accountName;
            EXPECT_EQ(!owner && pc.Contains(kLogonTaskBaseName), pc.Contains(kLogonTaskBaseName));
            EXPECT_FALSE(IsLogonTaskOn(pc, *user));
        }
        EXPECT_EQ(!c.annsOn && !c.bobsOn, pc.Contains(kLogonTaskBaseName)) << "an unknown owner's task is left alone";

        // Switching on beside another's shared task adds the user's own and keeps the shared one.
        FakeTaskFolder again = PcOfAnnAndBob();
        RegisterSharedTask(again, c.runsAs);
        ASSERT_TRUE(RegisterUserLogonTask(again, kBob, TarveloIn("C:\\Tarvelo")));
        EXPECT_TRUE(again.Contains(kLogonTaskBaseName));
        EXPECT_TRUE(IsLogonTaskOn(again, kBob));
    }
}

// A task's definition names the account it runs as; the scheduler gives it back as the registration
// named it.
TEST(LogonTaskOwnership, IsTheAccountTheDefinitionRunsAs) {
    const auto runningAs = [](const std::string& userId) {
        LogonTaskDefinition definition = TarveloIn("C:\\Program Files\\Tarvelo");
        definition.userId = userId;
        return BuildLogonTaskXml(definition);
    };
    std::string noPrincipal = runningAs("PC\\ann");  // as Wine's scheduler gives a task back
    noPrincipal.erase(noPrincipal.find("  <Principals>"),
                      noPrincipal.find("</Principals>\n") + 14 - noPrincipal.find("  <Principals>"));
    ASSERT_EQ(std::string::npos, noPrincipal.find("<Principals>"));
    const struct {
        std::string xml;
        TaskOwnership forAnn;
    } cases[] = {
        {runningAs("PC\\ann"), TaskOwnership::Users},
        {runningAs("pc\\ANN"), TaskOwnership::Users},  // account names ignore case
        {runningAs("ann"), TaskOwnership::Users},      // an account of this PC by its bare name
        {runningAs(kAnn.sid), TaskOwnership::Users},
        {runningAs("s-1-5-21-1004336348-1177238915-682003330-1001"), TaskOwnership::Users},
        {runningAs("PC\\bob"), TaskOwnership::Others},
        {runningAs("bob"), TaskOwnership::Others},
        {runningAs("OTHERPC\\ann"), TaskOwnership::Others},  // another machine's or domain's Ann
        {runningAs(kBob.sid), TaskOwnership::Others},
        {runningAs("PC\\ann & co"), TaskOwnership::Others},
        {noPrincipal, TaskOwnership::Unknown},
        {"", TaskOwnership::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.forAnn, TaskOwnershipOf(c.xml, kAnn)) << c.xml;
    }
    EXPECT_EQ("PC\\ann & co", PrincipalUserIdInXml(runningAs("PC\\ann & co"))) << "entities decoded";
}

// A task under the user's name counts as theirs only when it runs as them; one whose definition
// names no account (Wine's scheduler keeps none) goes by its name.
TEST(LogonTaskOfEachUser, ATaskUnderTheUsersNameThatRunsAsAnotherIsNotTheirs) {
    FakeTaskFolder pc = PcOfAnnAndBob();
    LogonTaskDefinition bobs = TarveloIn("C:\\Program Files\\Tarvelo");
    bobs.userId = kBob.accountName;
    ASSERT_TRUE(pc.Register(LogonTaskName(kAnn), BuildLogonTaskXml(bobs)));
    EXPECT_FALSE(IsLogonTaskOn(pc, kAnn)) << "it would start at Bob's sign-in, not Ann's";

    ASSERT_TRUE(RegisterUserLogonTask(pc, kAnn, TarveloIn("C:\\Program Files\\Tarvelo")));
    EXPECT_TRUE(IsLogonTaskOn(pc, kAnn)) << "turning it on makes it Ann's";

    std::string nameOnly = pc.m_tasks[LogonTaskName(kAnn)];
    nameOnly.erase(nameOnly.find("  <Principals>"),
                   nameOnly.find("</Principals>\n") + 14 - nameOnly.find("  <Principals>"));
    pc.m_tasks[LogonTaskName(kAnn)] = nameOnly;
    EXPECT_TRUE(IsLogonTaskOn(pc, kAnn));
    EXPECT_FALSE(IsLogonTaskOn(pc, kBob));
}

TEST(LogonTaskOfEachUser, NoTaskWithoutTheUsersSidOrName) {
    FakeTaskFolder pc = PcOfAnnAndBob();
    EXPECT_FALSE(RegisterUserLogonTask(pc, kNoSid, TarveloIn("C:\\Tarvelo")));
    EXPECT_FALSE(RegisterUserLogonTask(pc, {kAnn.sid, ""}, TarveloIn("C:\\Tarvelo")))
        << "a trigger without a user would start it at everyone's sign-in";
    EXPECT_TRUE(pc.m_tasks.empty());
    RegisterSharedTask(pc, "PC\\ann");
    EXPECT_FALSE(IsLogonTaskOn(pc, kNoSid));
    EXPECT_FALSE(RemoveUserLogonTask(pc, kNoSid));
    EXPECT_TRUE(pc.Contains(kLogonTaskBaseName));
}

// The definition of a registered task as the scheduler gives it back, or "" when none is found.
std::wstring RegisteredTaskXml(const std::string& name) {
    com_ptr<ITaskService> service;
    const unique_variant none;
    com_ptr<ITaskFolder> folder;
    com_ptr<IRegisteredTask> task;
    const unique_bstr root = BstrFromAnsi("\\");
    const unique_bstr taskName = BstrFromAnsi(name);
    BSTR xml = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                  service.put_void())) ||
        FAILED(service->Connect(none.value(), none.value(), none.value(), none.value())) ||
        FAILED(service->GetFolder(root.get(), folder.put())) || FAILED(folder->GetTask(taskName.get(), task.put())) ||
        FAILED(task->get_Xml(&xml))) {
        return L"";
    }
    const unique_bstr owned(xml);
    return xml ? std::wstring(xml) : std::wstring();
}

// The same operations on the scheduler itself, for two made-up users (the tray menu's own task,
// named after the user running the tests, is left to the end-to-end test). Wine keeps a registered
// task's name and settings but drops its triggers, principal and actions, so the values that reach
// the scheduler are checked through the parser above, and here that the scheduler took the
// definition (its run-time limit differs from the default of 72 hours).
TEST(LogonTaskOfEachUser, TheSchedulerHoldsOneTaskPerUser) {
    const ComApartmentGuard apartment;
    const TaskUser users[] = {{"S-1-5-21-7-7-7-3001", "HOST\\Größe & Co"}, {"S-1-5-21-7-7-7-3002", "HOST\\o'neil"}};
    const std::string folder = "C:\\Program Files\\Игры & Co";
    const std::unique_ptr<TaskFolder> scheduler = OpenSchedulerRootFolder();
    for (const TaskUser& user : users) scheduler->Remove(LogonTaskName(user));  // left over from an aborted run
    ASSERT_FALSE(IsLogonTaskOn(*scheduler, users[0]));

    ASSERT_TRUE(RegisterUserLogonTask(*scheduler, users[0], TarveloIn(folder)));
    EXPECT_TRUE(scheduler->Contains(LogonTaskName(users[0])));
    EXPECT_TRUE(IsLogonTaskOn(*scheduler, users[0]));
    EXPECT_FALSE(IsLogonTaskOn(*scheduler, users[1]));
    EXPECT_NE(std::wstring::npos,
              RegisteredTaskXml(LogonTaskName(users[0])).find(L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"))
        << "the scheduler read the task's definition";
    EXPECT_NE(std::wstring::npos, RegisteredTaskXml(LogonTaskName(users[0])).find(L"<Priority>5</Priority>"));

    ASSERT_TRUE(RegisterUserLogonTask(*scheduler, users[1], TarveloIn(folder)));
    EXPECT_TRUE(RemoveUserLogonTask(*scheduler, users[0]));
    EXPECT_FALSE(IsLogonTaskOn(*scheduler, users[0]));
    EXPECT_TRUE(IsLogonTaskOn(*scheduler, users[1])) << "the other user's task stays";
    EXPECT_FALSE(RemoveUserLogonTask(*scheduler, users[0])) << "nothing left to remove";
    EXPECT_TRUE(RemoveUserLogonTask(*scheduler, users[1]));
    EXPECT_FALSE(scheduler->Contains(LogonTaskName(users[1])));
}

TEST(LogonTaskOfEachUser, TheDesktopUserHasASidAndAName) {
    const TaskUser user = DesktopTaskUser(ReadProgramAccounts());
    EXPECT_EQ(0u, user.sid.rfind("S-1-5-", 0)) << user.sid;
    EXPECT_NE(std::string::npos, user.accountName.find('\\')) << user.accountName;
}

}  // namespace
