// The worker slot on real threads: one run of a kind at a time, the entry gets its argument, and the
// slot is free again once the run has ended, however short it was.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "app/handles.h"
#include "runs/worker_slot.h"

namespace {
struct ShortRun {
    LONG calls = 0;
    void* argumentSeen = nullptr;
};

// Returns at once: the shortest run a slot can get.
DWORD WINAPI ShortEntry(LPVOID run) {
    auto* shortRun = static_cast<ShortRun*>(run);
    shortRun->argumentSeen = run;
    ::InterlockedIncrement(&shortRun->calls);
    return 0;
}

// Holds its slot until the event it is given is set.
DWORD WINAPI BlockingEntry(LPVOID release) {
    ::WaitForSingleObject(static_cast<HANDLE>(release), INFINITE);
    return 0;
}

// Polls until the slot's thread has marked it free; false when that has not happened after a
// minute, which only a slot left busy for ever takes.
bool BecomesFree(const WorkerSlot& slot) {
    for (int i = 0; i < 60000 && slot.IsRunning(); ++i) ::Sleep(1);
    return !slot.IsRunning();
}
}  // namespace

TEST(WorkerSlot, StartsOneRunOfItsKindAtATimeAndIsFreeAgainWhenItEnds) {
    enum class Before { Free, Busy, Finished };
    struct Case {
        const char* name;
        Before before;
        bool withEntry;
        BOOL started;
    } cases[] = {
        {"a free slot runs a very short entry", Before::Free, true, TRUE},
        {"without an entry no thread is made", Before::Free, false, FALSE},
        {"a busy slot refuses a second run", Before::Busy, true, FALSE},
        {"a slot whose run has ended runs again", Before::Finished, true, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerSlot slot;
        unique_handle release(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(release);
        if (c.before != Before::Free) {
            ASSERT_TRUE(slot.Start(BlockingEntry, release.get()));
            EXPECT_TRUE(slot.IsRunning());
        }
        if (c.before == Before::Finished) {
            ::SetEvent(release.get());
            ASSERT_TRUE(BecomesFree(slot));
        }

        ShortRun run;
        EXPECT_EQ(c.started, slot.Start(c.withEntry ? ShortEntry : nullptr, &run));
        ::SetEvent(release.get());
        EXPECT_TRUE(BecomesFree(slot)) << "the slot stays busy after its run";
        EXPECT_EQ(c.started ? 1 : 0, run.calls);
        EXPECT_EQ(c.started ? &run : nullptr, run.argumentSeen);
    }
}

namespace {
DWORD WINAPI EntryReturningSeven(LPVOID) {
    return 7;
}

struct MessageOnlyWindow {
    HWND handle = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~MessageOnlyWindow() { ::DestroyWindow(handle); }
};
}  // namespace

// The owner hears of the end only once the slot is free, so that it can start the next run right
// there; the message carries the entry's result.
TEST(WorkerSlot, PostsTheEntrysResultOnceTheSlotIsFree) {
    const MessageOnlyWindow window;
    ASSERT_TRUE(window.handle);
    constexpr UINT kFreed = WM_APP + 7;
    WorkerSlot slot;
    slot.NotifyWhenFree(window.handle, kFreed, 42);
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(slot.Start(EntryReturningSeven, nullptr));
        MSG message = {};
        ASSERT_GT(::GetMessageA(&message, window.handle, kFreed, kFreed), 0);
        EXPECT_FALSE(slot.IsRunning()) << "the slot was still busy when its end arrived";
        EXPECT_EQ(42u, message.wParam);
        EXPECT_EQ(7, message.lParam);
    }
}

namespace {
struct LateRun {
    std::atomic<bool> finished{false};
};

// Takes its time, then writes to what it was given: a slot that let its thread outlive it would
// let this write land in freed memory.
DWORD WINAPI SlowEntry(LPVOID run) {
    ::Sleep(200);
    static_cast<LateRun*>(run)->finished = true;
    return 0;
}
}  // namespace

// The slot owns its thread: Join, and the slot going away, wait for the thread to end.
TEST(WorkerSlot, JoinsItsThreadBeforeItGoes) {
    LateRun joined;
    {
        WorkerSlot slot;
        ASSERT_TRUE(slot.Start(SlowEntry, &joined));
        slot.Join();
        EXPECT_TRUE(joined.finished) << "Join returned while the thread still worked";
        EXPECT_FALSE(slot.IsRunning());
    }
    LateRun destroyed;
    {
        WorkerSlot slot;
        ASSERT_TRUE(slot.Start(SlowEntry, &destroyed));
    }
    EXPECT_TRUE(destroyed.finished) << "the slot went while its thread still worked";
}
