#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace vesk {

// The life of an object whose work finishes on other threads. Its handlers keep a Watch. On a
// worker thread a handler runs its step through `whileAlive`, which runs it only while the
// owner lives; the owner's end waits for a step under way. So a late answer never touches an
// owner, or anything the owner borrowed, that is gone. The owner ends it first thing in its
// destructor, before any of its members goes, whatever their order.
class OwnerLifetime {
    struct State {
        std::mutex mutex;
        std::atomic<bool> alive = true;
    };

public:
    class Watch {
    public:
        // Runs `step` (on any thread) unless the owner has ended; the owner cannot end meanwhile.
        template<typename Step>
        bool whileAlive(Step&& step) const
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->alive)
                return false;
            std::forward<Step>(step)();
            return true;
        }

        // For the owner's own thread, where it cannot end while the caller runs.
        [[nodiscard]] bool alive() const { return m_state->alive; }

    private:
        friend class OwnerLifetime;
        explicit Watch(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {}
        std::shared_ptr<State> m_state;
    };

    OwnerLifetime() = default;
    ~OwnerLifetime() { end(); }
    OwnerLifetime(const OwnerLifetime&) = delete;
    OwnerLifetime& operator=(const OwnerLifetime&) = delete;

    [[nodiscard]] Watch watch() const { return Watch(m_state); }

    // Ends the owner's life now: a step under way finishes first, no step runs after.
    void end()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->alive = false;
    }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace vesk
