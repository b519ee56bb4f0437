#include "engine/subject_reader.h"

namespace {

constexpr const char* kProductNameKey = "ProductName";
constexpr const char* kCompanyNameKey = "CompanyName";

}  // namespace

SubjectReader::SubjectReader(ISystemControl& system, SubjectReads reads) : m_system(system), m_reads(reads) {}

SubjectTexts SubjectReader::Service(const ServiceInfo& service) {
    SubjectTexts texts(kServiceEntryFields, [this, &service](std::size_t subject) -> std::string {
        switch (subject) {
        case service_subject::kName: return service.name;
        case service_subject::kDisplayName: return service.displayName;
        default: return m_system.ServiceBinaryPath(service.name);
        }
    });
    if (m_reads == SubjectReads::AllAtOnce) texts.ReadAll();
    return texts;
}

SubjectTexts SubjectReader::Program(const ProcessInfo& process) {
    SubjectTexts texts(kProgramEntryFields, [this, &process](std::size_t subject) -> std::string {
        switch (subject) {
        case program_subject::kFileName: return process.fileName;
        case program_subject::kPath: return process.path;
        case program_subject::kProductName: return VersionString(kProductNameKey, process.path);
        default: return VersionString(kCompanyNameKey, process.path);
        }
    });
    if (m_reads == SubjectReads::AllAtOnce) texts.ReadAll();
    return texts;
}

std::string SubjectReader::VersionString(const char* key, const std::string& path) {
    if (m_reads == SubjectReads::AllAtOnce) return m_system.FileVersionString(key, path);
    const auto [found, added] = m_versionStrings.try_emplace({key, path});
    if (added) found->second = m_system.FileVersionString(key, path);
    return found->second;
}
