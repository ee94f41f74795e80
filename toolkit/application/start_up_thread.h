#pragma once

#include <atomic>
#include <cstdlib>
#include <thread>
#include <utility>

/// A thread of start-up that must never outlive the program: its owner ends it before its own end,
/// and should the process end with exit() instead, which leaves the owner's destructor out, an exit
/// hook runs the owner's finish step, so nothing of ours is left running or joinable.
///
/// `Owner` derives from it and has a public `finish()`, its own finish step, which ends with
/// `join()`; its destructor calls it. There is one running thread of each kind at a time.
template <class Owner> class StartUpThread
{
public:
    StartUpThread(const StartUpThread &) = delete;
    StartUpThread &operator=(const StartUpThread &) = delete;

protected:
    StartUpThread() = default;
    ~StartUpThread() { s_running = nullptr; }

    /// Starts `work` on the thread. Registers the exit hook first, once: exit hooks run in the
    /// reverse order of their registration, so whatever the owner sets up before its first start
    /// is taken down after this hook has run. Returns false, starting nothing, where no hook could
    /// be registered, since the thread could then outlive an exit().
    template <class Work> bool startThread(Work &&work)
    {
        static const bool hooked = std::atexit(finishAtExit) == 0;
        if (!hooked)
            return false;
        s_running = static_cast<Owner *>(this);
        m_thread = std::thread(std::forward<Work>(work));
        return true;
    }

    bool running() const { return m_thread.joinable(); }

    /// Waits for the thread to end, if it runs.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static void finishAtExit()
    {
        if (Owner *owner = s_running.exchange(nullptr))
            owner->finish();
    }

    // The owner whose thread may still run; the exit hook finishes it.
    static inline std::atomic<Owner *> s_running{nullptr};
    std::thread m_thread;
};
