#pragma once
// What a boost reads of services and programs to match them against the lists. A service's
// configured command line is read only when a pattern needs it; an executable's version strings
// only when a product or company pattern needs them, and once per executable for the whole boost,
// however many processes run it and whichever phase asks.
#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "engine/system_control.h"
#include "lists/subject_match.h"

// The subjects in the order of a list entry's fields.
namespace service_subject {
inline constexpr std::size_t kName = 0;
inline constexpr std::size_t kDisplayName = 1;
inline constexpr std::size_t kBinaryPath = 2;
}  // namespace service_subject
namespace program_subject {
inline constexpr std::size_t kFileName = 0;
inline constexpr std::size_t kPath = 1;
inline constexpr std::size_t kProductName = 2;
inline constexpr std::size_t kCompanyName = 3;
}  // namespace program_subject

enum class SubjectReads {
    WhenNeeded,  // each text only when a pattern asks for it; version strings kept per executable
    AllAtOnce,   // every text of every service and process, each time: what the reads when needed must equal
};

class SubjectReader {
public:
    explicit SubjectReader(ISystemControl& system, SubjectReads reads = SubjectReads::WhenNeeded);
    SubjectReader(const SubjectReader&) = delete;
    SubjectReader& operator=(const SubjectReader&) = delete;

    // The subject texts of one service or process; the record must outlive them.
    SubjectTexts Service(const ServiceInfo& service);
    SubjectTexts Program(const ProcessInfo& process);

private:
    std::string VersionString(const char* key, const std::string& path);

    ISystemControl& m_system;
    SubjectReads m_reads;
    std::map<std::pair<std::string, std::string>, std::string> m_versionStrings;  // (key, path) -> text
};
