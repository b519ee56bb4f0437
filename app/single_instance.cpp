#include "app/single_instance.h"

#include <windows.h>
#include <sddl.h>

#include "app/object_owner.h"
#include "app/system_library.h"

namespace {

constexpr const char* kNamespaceAlias = "Tarvelo";
constexpr const char* kBoundaryName = "Tarvelo";
// Names tried in the global namespace where there is no private one: a squatter would have to take
// all of them to keep the program out, and then the program runs unprotected rather than not at all.
constexpr std::size_t kGlobalNames = 4;
// The namespace admits administrators and SYSTEM; the mutex likewise, and names the
// Administrators group as its owner, which a process without administrator rights cannot.
constexpr const char* kNamespaceSddl = "D:P(A;;GA;;;BA)(A;;GA;;;SY)";
constexpr const char* kMutexSddl = "O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)";

// The private-namespace calls, resolved at run time: a system without them (Wine) still runs.
// learn.microsoft.com: "Object Namespaces", "CreatePrivateNamespaceA function",
// "OpenPrivateNamespaceA function", "AddSIDToBoundaryDescriptor function".
struct NamespaceCalls {
    decltype(::CreateBoundaryDescriptorA)* createBoundary = nullptr;
    decltype(::AddSIDToBoundaryDescriptor)* addSid = nullptr;
    decltype(::DeleteBoundaryDescriptor)* deleteBoundary = nullptr;
    decltype(::CreatePrivateNamespaceA)* createNamespace = nullptr;
    decltype(::OpenPrivateNamespaceA)* openNamespace = nullptr;
    decltype(::ClosePrivateNamespace)* closeNamespace = nullptr;
    bool Complete() const {
        return createBoundary && addSid && deleteBoundary && createNamespace && openNamespace && closeNamespace;
    }
};

const NamespaceCalls& Namespaces() {
    static const SystemLibrary kernel("kernel32.dll");
    static const NamespaceCalls calls = {
        kernel.Find<decltype(::CreateBoundaryDescriptorA)>("CreateBoundaryDescriptorA"),
        kernel.Find<decltype(::AddSIDToBoundaryDescriptor)>("AddSIDToBoundaryDescriptor"),
        kernel.Find<decltype(::DeleteBoundaryDescriptor)>("DeleteBoundaryDescriptor"),
        kernel.Find<decltype(::CreatePrivateNamespaceA)>("CreatePrivateNamespaceA"),
        kernel.Find<decltype(::OpenPrivateNamespaceA)>("OpenPrivateNamespaceA"),
        kernel.Find<decltype(::ClosePrivateNamespace)>("ClosePrivateNamespace"),
    };
    return calls;
}

// The namespace whose boundary is the Administrators group: created, or opened when another copy
// made it. Null where there are no private namespaces or neither call succeeds.
HANDLE OpenAdministratorsNamespace() {
    const NamespaceCalls& calls = Namespaces();
    if (!calls.Complete()) return nullptr;
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    if (!::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)) return nullptr;
    HANDLE boundary = calls.createBoundary(kBoundaryName, 0);
    if (!boundary) return nullptr;
    HANDLE privateNamespace = nullptr;
    if (calls.addSid(&boundary, administrators)) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::ConvertStringSecurityDescriptorToSecurityDescriptorA(kNamespaceSddl, SDDL_REVISION_1, &descriptor,
                                                                   nullptr)) {
            const unique_hlocal descriptorOwner(descriptor);
            SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
            privateNamespace = calls.createNamespace(&attributes, boundary, kNamespaceAlias);
            if (!privateNamespace && ::GetLastError() == ERROR_ALREADY_EXISTS) {
                privateNamespace = calls.openNamespace(boundary, kNamespaceAlias);
            }
        }
    }
    calls.deleteBoundary(boundary);
    return privateNamespace;
}

bool Acquired(DWORD wait) {
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;  // abandoned: its copy ended without letting go
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) {
    m_namespace = OpenAdministratorsNamespace();
    if (m_namespace) {
        m_names.push_back(std::string(kNamespaceAlias) + "\\" + name);
    } else {
        const std::string first = "Global\\" + name;
        m_names.push_back(first);
        for (std::size_t index = 1; index < kGlobalNames; ++index)
            m_names.push_back(first + "." + std::to_string(index));
    }
    ClaimFirstFreeName();
}

SingleInstance::~SingleInstance() {
    if (m_claim == InstanceClaim::Claimed) ::ReleaseMutex(m_mutex.get());
    m_mutex.reset();
    if (m_namespace) Namespaces().closeNamespace(m_namespace, 0);
}

void SingleInstance::ClaimFirstFreeName() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(kMutexSddl, SDDL_REVISION_1, &descriptor, nullptr)) {
        return;
    }
    const unique_hlocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    for (std::size_t index = 0; index < m_names.size(); ++index) {
        unique_handle mutex(::CreateMutexA(&attributes, FALSE, m_names[index].c_str()));
        // Not opened (a squatter's that shuts administrators out) or owned by anyone but the
        // Administrators group: someone else's object, passed over.
        if (!mutex || !IsOwnedByAdministrators(ObjectOwnerSid(mutex.get()))) continue;
        if (!Acquired(::WaitForSingleObject(mutex.get(), 0))) {
            m_mutex = std::move(mutex);
            m_index = index;
            m_claim = InstanceClaim::HeldByAnotherCopy;
            return;
        }
        // A copy that claimed another name while this one was a squatter's still runs.
        if (unique_handle held = FindHeldName(index, m_index)) {
            ::ReleaseMutex(mutex.get());
            m_mutex = std::move(held);
            m_claim = InstanceClaim::HeldByAnotherCopy;
            return;
        }
        m_mutex = std::move(mutex);
        m_index = index;
        m_claim = InstanceClaim::Claimed;
        return;
    }
    m_claim = InstanceClaim::Unprotected;
}

unique_handle SingleInstance::FindHeldName(std::size_t except, std::size_t& heldIndex) const {
    for (std::size_t index = 0; index < m_names.size(); ++index) {
        if (index == except) continue;
        unique_handle mutex(
            ::OpenMutexA(SYNCHRONIZE | READ_CONTROL | MUTEX_MODIFY_STATE, FALSE, m_names[index].c_str()));
        if (!mutex || !IsOwnedByAdministrators(ObjectOwnerSid(mutex.get()))) continue;
        if (!Acquired(::WaitForSingleObject(mutex.get(), 0))) {
            heldIndex = index;
            return mutex;
        }
        ::ReleaseMutex(mutex.get());  // nobody holds it: it only looked
    }
    return {};
}

bool SingleInstance::WaitAndClaim() {
    while (m_claim == InstanceClaim::HeldByAnotherCopy) {
        const HANDLE mutex = m_mutex.get();
        const DWORD wait = ::MsgWaitForMultipleObjects(1, &mutex, FALSE, INFINITE, QS_ALLINPUT);
        if (Acquired(wait)) {
            if (unique_handle held = FindHeldName(m_index, m_index)) {
                ::ReleaseMutex(mutex);
                m_mutex = std::move(held);
                continue;
            }
            m_claim = InstanceClaim::Claimed;
            return true;
        }
        if (wait != WAIT_OBJECT_0 + 1) return false;
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    return m_claim == InstanceClaim::Claimed;
}

StartAction DecideStart(bool administratorRights, InstanceClaim claim, bool copyWindowHere) {
    // Without the rights nothing can be claimed, and nothing is restored: a start-up restore could
    // start no service and would drop the records of those it could not start.
    if (!administratorRights) return copyWindowHere ? StartAction::ShowRunningCopy : StartAction::RefuseWithoutRights;
    switch (claim) {
    case InstanceClaim::Claimed: return StartAction::Run;
    case InstanceClaim::HeldByAnotherCopy:
        return copyWindowHere ? StartAction::ShowRunningCopy : StartAction::WaitForOtherUsersCopy;
    // Nothing to tell a running copy from a squatter's window by: running beats being kept out.
    case InstanceClaim::Unprotected: return StartAction::Run;
    }
    return StartAction::Run;
}
