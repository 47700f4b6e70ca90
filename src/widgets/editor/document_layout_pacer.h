#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextDocument;

// Lays a shown document out to its end in short slices on the user-interface thread.
//
// A text view lays out only what is on screen at once and the rest on a timer whose steps double up to
// 200,000 characters; on a note of a megabyte one such step holds the thread for a large part of a second.
// The pacer takes those timer steps over: it swallows the layout's own step timer and lays the document out
// a few thousand characters at a time, within a small time budget per turn of the event loop, so input and
// painting are served between slices. What the view needs at once (the screen, a scroll position) is still
// laid out on demand by the view itself.
class DocumentLayoutPacer final : public QObject {
    Q_OBJECT

public:
    explicit DocumentLayoutPacer(QObject* parent = nullptr);

    // Paces `document`'s layout from now on (after it has been given to its view, which starts the layout).
    void attach(QTextDocument* document);
    // True once the attached document is laid out to its end.
    bool isFinished() const { return !m_timer.isActive(); }

    // The longest slice of work, in milliseconds, and the characters laid out in one step of a slice.
    static constexpr int sliceBudgetMs = 8;
    static constexpr int charactersPerStep = 2048;

signals:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slice();

    QPointer<QTextDocument> m_document;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    QTimer m_timer;
    int m_position = 0;
};
