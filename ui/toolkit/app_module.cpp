/*
 * Keeps the instance handle and a table of message loops keyed by thread id, so each lookup
 * answers for the calling thread alone.
 */
#include "ui/toolkit/app_module.h"

#include <algorithm>

CAppModule g_appModule;

void CAppModule::Init(HINSTANCE instance) {
    m_instance = instance;
}

HINSTANCE CAppModule::GetModuleInstance() const {
    return m_instance ? m_instance : ::GetModuleHandleA(nullptr);
}

void CAppModule::Term() {
    m_loops.clear();
    m_instance = nullptr;
}

bool CAppModule::AddMessageLoop(CMessageLoop* loop) {
    // At most one loop per thread: a second registration from the same thread is refused and the
    // first stays in place.
    if (GetMessageLoop()) return false;
    m_loops.emplace_back(::GetCurrentThreadId(), loop);
    return true;
}

void CAppModule::RemoveMessageLoop() {
    const DWORD thread = ::GetCurrentThreadId();
    // Drops the calling thread's entry; a thread that registered none changes nothing.
    std::erase_if(m_loops, [thread](const auto& entry) { return entry.first == thread; });
}

CMessageLoop* CAppModule::GetMessageLoop() const {
    const DWORD thread = ::GetCurrentThreadId();
    const auto found =
        std::find_if(m_loops.begin(), m_loops.end(), [thread](const auto& entry) { return entry.first == thread; });
    return found == m_loops.end() ? nullptr : found->second;
}
