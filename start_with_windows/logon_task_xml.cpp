/*
 * Builds the logon task's XML definition from a LogonTaskDefinition, and reads the principal's
 * account back out of a definition the scheduler returns. Text values go through EscapeXmlText on
 * the way in, and the principal's user id goes through the matching decoder on the way out, so an
 * account name holding & or < comes back as it went in.
 */
#include "start_with_windows/logon_task_xml.h"

#include <cstdio>
#include <string_view>

std::string EscapeXmlText(const std::string& text) {
    std::string escaped;
    // Reserves at least the input's size, since each byte yields either one byte or one entity.
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

namespace {

std::string UnescapeXmlText(const std::string& text) {
    static constexpr struct {
        const char* entity;
        char character;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string plain;
    // A single left-to-right pass: "&amp;lt;" decodes to "&lt;", not to "<". Any other ampersand
    // sequence, a numeric reference included, is copied byte by byte.
    for (std::size_t at = 0; at < text.size();) {
        bool decoded = false;
        for (const auto& entity : kEntities) {
            if (text.compare(at, std::char_traits<char>::length(entity.entity), entity.entity) == 0) {
                plain += entity.character;
                at += std::char_traits<char>::length(entity.entity);
                decoded = true;
                break;
            }
        }
        if (!decoded) plain += text[at++];
    }
    return plain;
}

// Task Scheduler's default, 7, runs the program at below-normal priority class (with lower I/O and
// memory priority), and whatever it starts with it. 5 maps to the normal class with normal thread
// priority, as a program the user starts by hand.
constexpr int kNormalClassTaskPriority = 5;

std::string Element(const char* name, const std::string& text) {
    // Only the text is escaped; the element name is inserted as given.
    return std::string("<") + name + ">" + EscapeXmlText(text) + "</" + name + ">";
}

std::string StartBoundary(const LogonTaskDefinition& definition) {
    // 32 bytes hold the 19 characters of "YYYY-MM-DDT00:00:00" and its terminator. snprintf
    // truncates rather than overruns when a field is wider.
    char text[32] = {};
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT00:00:00", definition.startYear, definition.startMonth,
                  definition.startDay);
    return text;
}

}  // namespace

std::string PrincipalUserIdInXml(const std::string& xml) {
    const std::size_t principals = xml.find("<Principals>");
    if (principals == std::string::npos) return {};
    const std::size_t end = xml.find("</Principals>", principals);
    constexpr std::string_view kOpen = "<UserId>";
    // The search starts at <Principals>, so the trigger's UserId, which comes earlier in the
    // document, is passed over. A UserId found beyond </Principals> belongs to another section and
    // is rejected.
    const std::size_t open = xml.find(kOpen, principals);
    if (open == std::string::npos || open > end) return {};
    const std::size_t close = xml.find("</UserId>", open);
    if (close == std::string::npos || close > end) return {};
    // The text between the tags, for example "PC\alice" from <UserId>PC\alice</UserId>, is decoded
    // before it is returned.
    return UnescapeXmlText(xml.substr(open + kOpen.size(), close - open - kOpen.size()));
}

std::string BuildLogonTaskXml(const LogonTaskDefinition& definition) {
    // Registered as a UTF-16 string, so the declaration names UTF-16 whatever the 8-bit text was.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
        "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
        "  <Triggers>\n"
        "    <LogonTrigger>\n"
        "      " +
        Element("StartBoundary", StartBoundary(definition)) +
        "\n"
        "      " +
        Element("UserId", definition.userId) +
        "\n"
        "    </LogonTrigger>\n"
        "  </Triggers>\n"
        "  <Principals>\n"
        "    <Principal id=\"Author\">\n"
        "      " +
        Element("UserId", definition.userId) +
        "\n"
        "      <LogonType>InteractiveToken</LogonType>\n"
        "      <RunLevel>HighestAvailable</RunLevel>\n"
        "    </Principal>\n"
        "  </Principals>\n"
        "  <Settings>\n"
        "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
        "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
        "    <ExecutionTimeLimit>PT0S</ExecutionTimeLimit>\n"
        "    <Priority>" +
        std::to_string(kNormalClassTaskPriority) +
        "</Priority>\n"
        "  </Settings>\n"
        "  <Actions Context=\"Author\">\n"
        "    <Exec>\n"
        "      " +
        Element("Command", definition.applicationPath) + "\n";
    // Arguments is written only when there are parameters, while WorkingDirectory is always
    // written, empty or not.
    if (!definition.parameters.empty()) xml += "      " + Element("Arguments", definition.parameters) + "\n";
    xml += "      " + Element("WorkingDirectory", definition.workingDirectory) +
           "\n"
           "    </Exec>\n"
           "  </Actions>\n"
           "</Task>\n";
    return xml;
}
