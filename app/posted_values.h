#pragma once
// Values handed from any thread to a window's thread. A window message can carry a pointer, but a
// message still queued when its window goes is dropped, and the value with it would leak; so the
// values wait here, owned, and the message only says that one has come. The receiver takes one
// value per message, in the order they were posted; whatever is left goes with the receiver.
#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

template <typename T>
class PostedValues {
public:
    PostedValues() = default;
    PostedValues(const PostedValues&) = delete;
    PostedValues& operator=(const PostedValues&) = delete;

    // Queues value and posts message to window. False, with value freed, when the message could
    // not be posted (the window is gone or its queue is full).
    bool Post(HWND window, UINT message, std::unique_ptr<T> value) {
        const std::scoped_lock lock(m_lock);
        m_values.push_back(std::move(value));
        if (::PostMessageA(window, message, 0, 0)) return true;
        m_values.pop_back();
        return false;
    }

    // On the window's thread, once per message: the oldest value, or null when none waits.
    std::unique_ptr<T> Take() {
        const std::scoped_lock lock(m_lock);
        if (m_values.empty()) return nullptr;
        std::unique_ptr<T> value = std::move(m_values.front());
        m_values.pop_front();
        return value;
    }

private:
    std::mutex m_lock;
    std::deque<std::unique_ptr<T>> m_values;
};
