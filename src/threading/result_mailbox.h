#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Hands results from worker threads to the thread this object lives on, in the order they were posted.
//
// The results wait here under a lock of the standard library, and only a bare queued call of deliver()
// goes through Qt's event queue. A queued functor would carry the results inside Qt's own event, whose
// synchronisation ThreadSanitizer cannot see (Qt as shipped is not built with it): this way every handover
// is one it checks.
//
// Threads: post() from any thread while the mailbox lives; an Address from any thread at any time;
// deliver(), address() and the destructor on the mailbox's own thread.
class ResultMailbox final : public QObject {
    Q_OBJECT

public:
    // Where a worker that may outlive the mailbox posts: once the mailbox has gone, what is posted there is
    // dropped unrun (on the posting thread).
    class Address final {
    public:
        // True when `apply` was left in the mailbox.
        bool post(std::function<void()> apply);

    private:
        friend class ResultMailbox;
        std::mutex m_mutex;
        ResultMailbox* m_mailbox = nullptr;
    };

    explicit ResultMailbox(QObject* parent = nullptr);
    ~ResultMailbox() override;

    // Runs `apply` on this object's thread, after everything posted before. What is still here when the
    // mailbox goes is dropped unrun.
    void post(std::function<void()> apply);

    // The address of this mailbox, for work that may still run when it goes.
    std::shared_ptr<Address> address() const { return m_address; }

    // Runs what has arrived so far; true when there was anything. Also called directly by an owner that
    // waited for its workers and wants their results now.
    bool deliver();

private slots:
    // The queued call a post asks for. It takes and answers nothing, so that the call carries no data.
    void deliverArrived() { deliver(); }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_inbox;
    bool m_deliveryAsked = false;
    std::shared_ptr<Address> m_address;
};
