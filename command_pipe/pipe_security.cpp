#include "command_pipe/pipe_security.h"

#include <sddl.h>

#include "app/program_accounts.h"

namespace {

// Read and write, but not FILE_CREATE_PIPE_INSTANCE (the bit FILE_APPEND_DATA shares): a client
// may talk over the pipe, never serve it. FILE_GENERIC_READ | FILE_GENERIC_WRITE less that bit.
constexpr const char* kClientAccess = "0x12019b";

}  // namespace

std::string DesktopUserSid() {
    return ReadProgramAccounts().desktop.sid;
}

// O:BA the owner: the Administrators group rather than the token's default owner, so that the
//      client can tell this pipe from one that a process without administrator rights serves.
// D:P  a protected DACL: nothing is inherited, only these entries count.
// S:   the mandatory label: medium, no write-up and no read-up.
std::string CommandPipeSddl(const std::string& userSid) {
    // Without a user, only administrators and SYSTEM are let in.
    const std::string user = userSid.empty() ? "" : "(A;;" + std::string(kClientAccess) + ";;;" + userSid + ")";
    return "O:BAD:P" + user + "(A;;FA;;;BA)(A;;FA;;;SY)S:(ML;;NWNR;;;ME)";
}

PipeSecurity::PipeSecurity(const std::string& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return;
    }
    m_descriptor.reset(descriptor);
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = descriptor;
    m_attributes.bInheritHandle = FALSE;
}
