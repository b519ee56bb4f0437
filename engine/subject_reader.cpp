#include "engine/subject_reader.h"

#include <memory>
#include <optional>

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
    // The path serves the path pattern and both version strings: read once for all three, and only
    // when one of them is asked for. Kept per process, not per id: an ended program's id may pass
    // to a new one before the next phase.
    auto path = std::make_shared<std::optional<std::string>>(process.path);
    auto pathOf = [this, path, id = process.id]() -> const std::string& {
        if (!*path) *path = m_system.ProcessImagePath(id);
        return **path;
    };
    SubjectTexts texts(kProgramEntryFields, [this, &process, pathOf](std::size_t subject) -> std::string {
        switch (subject) {
        case program_subject::kFileName: return process.fileName;
        case program_subject::kPath: return pathOf();
        case program_subject::kProductName: return VersionString(kProductNameKey, pathOf());
        default: return VersionString(kCompanyNameKey, pathOf());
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
