#pragma once

// A thread a test starts and waits for. It is joined through the standard library, so ThreadSanitizer
// sees that what the thread did happens before what follows the wait (QThread::wait synchronises inside
// Qt, which is not built with ThreadSanitizer).

#include <chrono>
#include <functional>
#include <future>
#include <thread>

class TestThread final {
public:
    // Starts `body` at once.
    explicit TestThread(std::function<void()> body)
        : m_thread([body = std::move(body), done = std::move(m_promise)]() mutable {
              body();
              done.set_value();
          }) {}
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;
    ~TestThread() {
        if (m_thread.joinable())
            m_thread.join();
    }

    // True when the thread ended within `timeoutMs` (it is then joined).
    bool wait(int timeoutMs = 5000) {
        if (m_done.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
            return false;
        m_thread.join();
        return true;
    }

private:
    std::promise<void> m_promise;
    std::future<void> m_done = m_promise.get_future();
    std::thread m_thread;
};
