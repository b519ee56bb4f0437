// The logon task's XML read back by an XML parser, and the task registered, found, read back and
// removed through the Task Scheduler under Wine.
#include <gtest/gtest.h>
#include <windows.h>
#include <taskschd.h>
#include <xmllite.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/com_support.h"
#include "start_with_windows/logon_task.h"
#include "start_with_windows/logon_task_xml.h"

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

// Wine keeps a registered task's name and settings but drops its triggers, principal and actions,
// so the values that reach the scheduler are checked through the parser above, and here that the
// scheduler took the definition (its run-time limit differs from the default of 72 hours).
TEST(LogonTask, RegisterFindRemoveByName) {
    const ComApartmentGuard apartment;
    const std::string name = "TarveloTest Größe & Co";
    const std::string folder = "C:\\Program Files\\Игры & Co";
    RemoveLogonTask(name);  // left over from an aborted run
    ASSERT_FALSE(IsLogonTaskRegistered(name));

    RegisterLogonTask(name, folder + "\\tarvelo.exe", folder, "");
    EXPECT_TRUE(IsLogonTaskRegistered(name));
    EXPECT_FALSE(IsLogonTaskRegistered(name + " other")) << "found by its own name only";
    EXPECT_NE(std::wstring::npos, RegisteredTaskXml(name).find(L"<ExecutionTimeLimit>PT0S</ExecutionTimeLimit>"))
        << "the scheduler read the task's definition";
    EXPECT_NE(std::wstring::npos, RegisteredTaskXml(name).find(L"<Priority>5</Priority>"));

    EXPECT_TRUE(RemoveLogonTask(name));
    EXPECT_FALSE(IsLogonTaskRegistered(name));
    EXPECT_FALSE(RemoveLogonTask(name)) << "nothing left to remove";
}

TEST(LogonTask, TheProgramsTaskName) {
    EXPECT_STREQ("TarveloTrayIcon", kLogonTaskName);
}

}  // namespace
