// The service half of Win32SystemControl: listing, reading configurations, stopping and starting
// through the service control manager. Every manager, service handle and buffer is released on every path.
#include <windows.h>
#include <winsvc.h>

#include "app/handles.h"
#include "engine/win32_system_control.h"

namespace {

// The binary path of a service opened for SERVICE_QUERY_CONFIG, or "".
std::string ReadBinaryPath(SC_HANDLE service) {
    DWORD needed = 0;
    ::QueryServiceConfigA(service, nullptr, 0, &needed);  // fails by design: it only tells the size
    if (needed == 0) return {};
    const unique_hlocal buffer(::LocalAlloc(LPTR, needed));
    if (!buffer) return {};
    auto* config = static_cast<QUERY_SERVICE_CONFIGA*>(buffer.get());
    if (!::QueryServiceConfigA(service, config, needed, &needed) || !config->lpBinaryPathName) return {};
    return config->lpBinaryPathName;
}

// The service opened with full access for a stop or start request. The service control manager
// itself refuses a stop to a stopped service and a start to one that is not stopped, so no status
// is asked first: that would cost a round trip per service. Nothing waits for the state to change.
unique_schandle OpenForRequest(SC_HANDLE manager, const std::string& name) {
    return unique_schandle(manager ? ::OpenServiceA(manager, name.c_str(), SERVICE_ALL_ACCESS) : nullptr);
}

}  // namespace

void Win32SystemControl::OpenServiceConnection() {
    // Full access covers listing, configuration, status, stop and start alike. Should it be refused,
    // each call connects on its own with the access it needs, as without a shared connection.
    m_serviceConnection.reset(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    m_connectionThread = ::GetCurrentThreadId();
}

void Win32SystemControl::CloseServiceConnection() {
    if (m_connectionThread != ::GetCurrentThreadId()) return;
    m_connectionThread = 0;
    m_serviceConnection.reset();
}

// The shared connection serves only the thread that opened it (a run's worker): another thread
// (the preview, the game watch) never meets a handle that the run closes under it.
SC_HANDLE Win32SystemControl::ServiceManager(unique_schandle& fresh, DWORD access) {
    if (m_connectionThread == ::GetCurrentThreadId() && m_serviceConnection) return m_serviceConnection.get();
    fresh.reset(::OpenSCManagerA(nullptr, nullptr, access));
    return fresh.get();
}

std::vector<ServiceInfo> Win32SystemControl::EnumerateServices() {
    std::vector<ServiceInfo> services;
    unique_schandle fresh;
    const SC_HANDLE manager = ServiceManager(fresh, SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager) return services;

    DWORD needed = 0;
    DWORD count = 0;
    // The first call fails by design: it only tells the size of the listing.
    ::EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_ACTIVE, nullptr, 0, &needed, &count, nullptr);
    const unique_hlocal buffer(::LocalAlloc(LPTR, needed));
    if (!buffer) return services;
    auto* entries = static_cast<ENUM_SERVICE_STATUSA*>(buffer.get());
    if (!::EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_ACTIVE, entries, needed, &needed, &count, nullptr)) {
        return services;
    }

    services.reserve(count);
    for (DWORD i = 0; i < count; ++i) services.push_back({entries[i].lpServiceName, entries[i].lpDisplayName});
    return services;
}

std::string Win32SystemControl::ServiceBinaryPath(const std::string& name) {
    unique_schandle fresh;
    const SC_HANDLE manager = ServiceManager(fresh, SC_MANAGER_CONNECT);
    if (!manager) return {};
    const unique_schandle service(::OpenServiceA(manager, name.c_str(), SERVICE_QUERY_CONFIG));
    return service ? ReadBinaryPath(service.get()) : std::string();
}

std::string Win32SystemControl::ServiceDisplayName(const std::string& name) {
    unique_schandle fresh;
    const SC_HANDLE manager = ServiceManager(fresh, SC_MANAGER_CONNECT);
    if (!manager) return {};
    // A display name is at most 256 characters; in UTF-8 up to three bytes each.
    char displayName[1024] = {};
    DWORD size = sizeof(displayName);
    if (!::GetServiceDisplayNameA(manager, name.c_str(), displayName, &size)) return {};
    return displayName;
}

StopRequestAnswer Win32SystemControl::StopActiveService(const std::string& name) {
    unique_schandle fresh;
    const unique_schandle service = OpenForRequest(ServiceManager(fresh, SC_MANAGER_ALL_ACCESS), name);
    SERVICE_STATUS status{};
    if (service && ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) return {};
    return {::GetLastError()};
}

bool Win32SystemControl::StartStoppedService(const std::string& name) {
    unique_schandle fresh;
    const unique_schandle service = OpenForRequest(ServiceManager(fresh, SC_MANAGER_ALL_ACCESS), name);
    return service && ::StartServiceA(service.get(), 0, nullptr);
}

ServiceStatus Win32SystemControl::QueryServiceStatus(const std::string& name) {
    unique_schandle fresh;
    const SC_HANDLE manager = ServiceManager(fresh, SC_MANAGER_CONNECT);
    if (!manager) return {};
    const unique_schandle service(::OpenServiceA(manager, name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS status{};
    if (!service || !::QueryServiceStatus(service.get(), &status)) return {};
    switch (status.dwCurrentState) {
    case SERVICE_STOPPED: return {ServiceCondition::Stopped, 0};
    case SERVICE_STOP_PENDING: return {ServiceCondition::StopPending, status.dwWaitHint};
    default: return {ServiceCondition::Active, status.dwWaitHint};
    }
}
