#pragma once

#include "threading/result_mailbox.h"
#include "widgets/preview/markdown_document_builder.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRgb>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextObjectInterface>

#include <memory>

// The local pictures of a preview: drawn into the document where the builder left room for them, decoded off
// the interface thread at the size they are shown, and only those on screen or near it.
//
// Memory: decoded pictures are held up to a budget of 64 MiB (a screen of pictures 700 pixels wide takes
// about 2 MiB at a pixel density of 1, 8 MiB at 2), the least recently shown given up first. A picture is
// decoded at most at 16 MiB (4 megapixels, a picture taller than that is drawn from a coarser decode). The
// pictures on screen are never given up while shown, so with a screen larger than the budget the held
// pictures exceed it by at most what that screen shows; those near the screen are asked for only while they
// fit.
class MarkdownPreviewImages final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr qint64 budgetBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxPictureBytes = 16 * 1024 * 1024;
    // Pictures decoded at once (each on a thread of the shared pool).
    static constexpr int parallelDecodes = 2;

    // A picture the view wants: its file, the size it is shown at (logical pixels) and the pixel density.
    struct Want {
        QString path;
        QSizeF shown;
        qreal devicePixelRatio = 1;
    };

    explicit MarkdownPreviewImages(QObject* parent = nullptr);
    ~MarkdownPreviewImages() override;

    // The device pixels a picture shown at `shown` logical pixels is decoded for.
    static QSize decodeSize(QSizeF shown, qreal devicePixelRatio);

    // The pictures on screen (the first `onScreen` of `near`) and near it, nearest first. Those not held are
    // decoded in that order; a picture asked for before and no longer wanted is not decoded.
    void want(const QList<Want>& near, qsizetype onScreen);
    // Asks for the pictures of a document (`images`, in document order) at positions from `near.first` to
    // `near.second`: those from `visible.first` to `visible.second` first, the others by their distance.
    void wantAround(const QList<PreviewImage>& images, std::pair<int, int> visible, std::pair<int, int> near,
                    qreal devicePixelRatio);

    qint64 heldBytes() const { return m_heldBytes; }
    qsizetype heldCount() const { return m_held.size(); }
    // Decodes waiting or running for what is wanted now.
    qsizetype pendingCount() const { return m_queue.size() + m_running.size(); }
    // Whether the picture is held (decoded, or found undecodable) for the size `shown`.
    bool holds(const QString& path, QSizeF shown, qreal devicePixelRatio) const;
    // The picture as held for the size `shown` (null when not held, or not decodable).
    QImage heldImage(const QString& path, QSizeF shown, qreal devicePixelRatio) const;
    // Decodes finished since this object was made.
    int decodeCount() const { return m_decodes; }

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

signals:
    // A picture arrived: what shows it should be painted again.
    void pictureReady();

private:
    struct Key {
        QString path;
        QSize pixels;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.path, key.pixels.width(), key.pixels.height());
    }
    struct Held {
        QImage image; // null when the file could not be decoded
        quint64 used = 0;
    };
    struct Queued {
        Key key;
        QSizeF shown;
    };

    void startDecodes();
    void arrived(const Key& key, const QImage& image);
    void shrinkToBudget();

    QHash<Key, Held> m_held;
    qint64 m_heldBytes = 0;
    quint64 m_clock = 0;
    QSet<Key> m_wanted;
    QList<Queued> m_queue;
    QSet<Key> m_running;
    int m_decodes = 0;
    // Where the decodes hand their pictures back; a decode still running when this object goes finds it
    // gone and drops its picture.
    ResultMailbox m_results;
};
