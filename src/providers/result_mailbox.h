#pragma once

#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

// Hands results from worker threads to the thread this object lives on, in the order they were posted.
//
// The results wait here under a lock of the standard library, and only a bare queued call of deliver()
// goes through Qt's event queue. A queued functor would carry the results inside Qt's own event, whose
// synchronisation ThreadSanitizer cannot see (Qt as shipped is not built with it): this way every handover
// is one it checks.
class ResultMailbox final : public QObject {
    Q_OBJECT

public:
    explicit ResultMailbox(QObject* parent = nullptr) : QObject(parent) {}

    // From any thread: runs `apply` on this object's thread, after everything posted before. What is still
    // here when the mailbox goes is dropped unrun.
    void post(std::function<void()> apply);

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
};
