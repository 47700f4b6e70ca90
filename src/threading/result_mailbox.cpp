#include "threading/result_mailbox.h"

#include <utility>

bool ResultMailbox::Address::post(std::function<void()> apply) {
    const std::lock_guard lock(m_mutex);
    if (!m_mailbox)
        return false;
    m_mailbox->post(std::move(apply));
    return true;
}

ResultMailbox::ResultMailbox(QObject* parent) : QObject(parent), m_address(std::make_shared<Address>()) {
    m_address->m_mailbox = this;
}

ResultMailbox::~ResultMailbox() {
    const std::lock_guard lock(m_address->m_mutex);
    m_address->m_mailbox = nullptr;
}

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
