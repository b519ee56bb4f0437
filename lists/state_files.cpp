#include "lists/state_files.h"

#include <windows.h>

#include "app/settings.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

bool StateFile::WriteLine(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteFile(m_file.get(), data, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        left -= written;
    }
    // On disk before the next change is made: a crash mid-boost must not lose this record.
    return ::FlushFileBuffers(m_file.get()) != FALSE;
}

std::unique_ptr<StateFile> CreateStateFile(const std::string& folder, const std::string& fileName) {
    unique_hfile file(::CreateFileA(JoinPath(folder, fileName).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return nullptr;
    return std::make_unique<StateFile>(std::move(file));
}

void WriteStateLine(StateFile& file, std::string_view text) {
    file.WriteLine(text);  // a failed write is not detected by the phases; nothing more to do
}

std::string PriorityStateLine(std::string_view path, long priorityClass) {
    std::string line(path);
    line += kPrioritySeparator;
    line += std::to_string(priorityClass);
    return line;
}
