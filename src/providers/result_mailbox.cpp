#include "providers/result_mailbox.h"

#include <utility>

void ResultMailbox::post(std::function<void()> apply) {
    const std::lock_guard lock(m_mutex);
    m_inbox.push_back(std::move(apply));
    // Asked with the lock held: the queued call that Qt allocates here is then ordered before the deliver()
    // that takes the lock next, also for ThreadSanitizer, which does not see inside Qt's event queue.
    if (!std::exchange(m_deliveryAsked, true))
        QMetaObject::invokeMethod(this, "deliverArrived", Qt::QueuedConnection);
}

bool ResultMailbox::deliver() {
    bool delivered = false;
    for (;;) {
        std::vector<std::function<void()>> arrived;
        {
            const std::lock_guard lock(m_mutex);
            arrived.swap(m_inbox);
            if (arrived.empty()) {
                m_deliveryAsked = false;
                return delivered;
            }
        }
        delivered = true;
        // What runs here may post again; that is delivered in this same round.
        for (std::function<void()>& apply : arrived)
            apply();
    }
}
