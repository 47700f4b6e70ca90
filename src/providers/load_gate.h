#pragma once

#include <functional>
#include <utility>
#include <vector>

// The rule every store keeps before its saved state is in force: an operation asked for meanwhile waits,
// and runs right after the load has been applied, in call order.
//
// Threads: the store's own (the user-interface thread) only.
class LoadGate final {
public:
    bool isOpen() const { return m_open; }
    bool hasWaiting() const { return !m_waiting.empty(); }

    // While the gate is closed keeps `operation` for its opening and answers true; answers false when it is
    // open (the caller then goes on itself).
    bool defer(std::function<void()> operation) {
        if (m_open)
            return false;
        m_waiting.push_back(std::move(operation));
        return true;
    }

    // Opens the gate, runs `first` (what the store does on being loaded), then what waited. Operations asked
    // for from there on run at once.
    void open(const std::function<void()>& first = {}) {
        m_open = true;
        if (first)
            first();
        const std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
        for (const std::function<void()>& operation : waiting)
            operation();
    }

private:
    bool m_open = false;
    std::vector<std::function<void()>> m_waiting;
};
