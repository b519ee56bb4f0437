#include "engine/record_users.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameSid(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool IsServiceAccountSid(std::string_view sid) {
    return SameSid(sid, "S-1-5-18") || SameSid(sid, "S-1-5-19") || SameSid(sid, "S-1-5-20");
}

bool RestoreTakesEndedProgram(std::string_view recordUserSid, std::string_view restoringUserSid) {
    // A record without a user is restored as it always was, by whoever restores.
    if (recordUserSid.empty() || IsServiceAccountSid(recordUserSid)) return true;
    // Not knowing who is at the desktop, the restore cannot tell the record is theirs.
    if (restoringUserSid.empty()) return false;
    return SameSid(recordUserSid, restoringUserSid);
}
