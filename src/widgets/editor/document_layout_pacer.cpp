#include "widgets/editor/document_layout_pacer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>

DocumentLayoutPacer::DocumentLayoutPacer(QObject* parent) : QObject(parent) {
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &DocumentLayoutPacer::slice);
}

void DocumentLayoutPacer::attach(QTextDocument* document) {
    if (m_layout)
        m_layout->removeEventFilter(this);
    m_document = document;
    m_layout = document ? document->documentLayout() : nullptr;
    m_position = 0;
    if (!m_layout) {
        m_timer.stop();
        return;
    }
    m_layout->installEventFilter(this);
    m_timer.start();
}

bool DocumentLayoutPacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_layout || event->type() != QEvent::Timer)
        return QObject::eventFilter(watched, event);
    // The layout runs two timers: a zero-interval one that reports the growing size (let through) and the
    // step timer of its lazy layout (taken over here). They are told apart by their interval.
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return false;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(watched)) {
        if (timer.timerId == id && timer.interval > 0) {
            // An edit may have set the layout back: go over the document again from its start (what is laid
            // out already costs nothing).
            if (!m_timer.isActive()) {
                m_position = 0;
                m_timer.start();
            }
            return true;
        }
    }
    return false;
}

void DocumentLayoutPacer::slice() {
    if (!m_document || !m_layout) {
        m_timer.stop();
        emit finished();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int end = m_document->characterCount();
    while (m_position < end) {
        m_position = qMin(end, m_position + charactersPerStep);
        // Asking where a block is lays the document out as far as that block.
        m_layout->blockBoundingRect(m_document->findBlock(qMax(0, m_position - 1)));
        if (clock.elapsed() >= sliceBudgetMs)
            return;
    }
    m_timer.stop();
    emit finished();
}
