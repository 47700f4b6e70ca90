/*
 * Decodes the pictures of a preview on a shared thread pool and keeps them within a memory budget.
 * A caller states which pictures are on screen and which are near; that replaces the wanted set
 * and the queue, and decodes start as slots become free. Each result is stored if it is still
 * wanted, and the least recently used unwanted ones make room. Painting only looks up what is held
 * and never starts a decode. Requests, lookups and painting must agree on path and pixel size,
 * since these two form the key.
 */
#include "widgets/preview/markdown_preview_images.h"

#include "theme/material_icons.h"
#include "theme/tamsel_colors.h"
#include "threading/handover.h"
#include "widgets/preview/markdown_document_builder.h"
#include "widgets/preview/markdown_preview_resources.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

namespace Res = MarkdownPreviewResources;

namespace {

// The threads that decode pictures, for every preview. They run at a lower scheduling priority than the
// interface thread: on a machine with few cores, decoding two photos at once would otherwise take the
// processor from the window for a good part of a second whenever it has work (measured on two cores: the
// interface thread's longest wait for a processor went from 324 ms to 11 ms while scrolling through photos).
class DecodePool final : public QThreadPool {
public:
    DecodePool() { setMaxThreadCount(MarkdownPreviewImages::parallelDecodes); }
};
// Created on first use and shared, so decodes of several previews compete for the same threads.
Q_GLOBAL_STATIC(DecodePool, decodePool)

void yieldToTheInterface() {
    // The flag is per thread, so the system call is made once on each pool thread. On Linux,
    // setpriority() with a thread id lowers that thread alone and leaves the interface thread as
    // it was.
    thread_local bool lowered = false;
    if (!std::exchange(lowered, true))
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
}

} // namespace

MarkdownPreviewImages::MarkdownPreviewImages(QObject* parent) : QObject(parent), m_results(this) {}

MarkdownPreviewImages::~MarkdownPreviewImages() = default;

// Pixel size to decode at, for a size in logical units; it is part of the cache key. At four bytes
// a pixel, a picture needing four times the limit is scaled by sqrt(1/4), so both sides are
// halved. Neither side goes below one pixel.
QSize MarkdownPreviewImages::decodeSize(QSizeF shown, qreal devicePixelRatio) {
    const QSizeF pixels = shown * devicePixelRatio;
    const qreal bytes = pixels.width() * pixels.height() * 4;
    if (bytes > maxPictureBytes) {
        const QSizeF coarser = pixels * std::sqrt(maxPictureBytes / bytes);
        return QSize(int(coarser.width()), int(coarser.height())).expandedTo(QSize(1, 1));
    }
    // The 0.01 absorbs rounding noise: 150.004 and 149.999 both give 150, while 150.5 gives 151.
    // Without it, tiny differences could produce another key and miss a held picture.
    return QSize(int(std::ceil(pixels.width() - 0.01)), int(std::ceil(pixels.height() - 0.01)))
        .expandedTo(QSize(1, 1));
}

// Expects the `onScreen` pictures first and the others by falling importance.
void MarkdownPreviewImages::want(const QList<Want>& near, qsizetype onScreen) {
    QSet<Key> wanted;
    QList<Queued> queue;
    qint64 planned = 0;
    for (qsizetype i = 0; i < near.size(); ++i) {
        Key key{near[i].path, decodeSize(near[i].shown, near[i].devicePixelRatio)};
        if (wanted.contains(key))
            continue;
        // Example with a budget of 100: two pictures of 60 on screen are both taken, making 120,
        // and a nearby one of 10 then ends the loop. It stops rather than skips, so a less
        // important picture never displaces a more important one.
        const qint64 bytes = qint64(key.pixels.width()) * key.pixels.height() * 4;
        // What is on screen is always shown; what is near it only while it fits beside that.
        if (i >= onScreen && planned + bytes > budgetBytes)
            break;
        planned += bytes;
        // A held picture is marked as used, and one being decoded is not queued a second time.
        if (const auto held = m_held.find(key); held != m_held.end())
            held->used = ++m_clock;
        else if (!m_running.contains(key))
            queue.append({key, near[i].shown});
        wanted.insert(std::move(key));
    }
    // The wanted set must be in place before shrinking, which spares what it contains. Requests
    // still queued from an earlier call are dropped here; decodes already running go on and are
    // judged in arrived().
    m_wanted = std::move(wanted);
    m_queue = std::move(queue);
    shrinkToBudget();
    startDecodes();
}

void MarkdownPreviewImages::wantAround(const QList<PreviewImage>& images, std::pair<int, int> visible,
                                       std::pair<int, int> near, qreal devicePixelRatio) {
    QList<Want> wanted;
    qsizetype onScreen = 0;
    QList<std::pair<int, qsizetype>> further; // distance from the screen in positions, image
    // The binary search needs `images` sorted by position. Pictures outside `near` are not found,
    // even if they lie within `visible`.
    const auto first =
        std::lower_bound(images.cbegin(), images.cend(), near.first,
                         [](const PreviewImage& image, int position) { return image.position < position; });
    for (auto it = first; it != images.cend() && it->position <= near.second; ++it) {
        if (!it->loaded)
            continue;
        if (it->position >= visible.first && it->position <= visible.second) {
            wanted.append({it->path, it->shownSize, devicePixelRatio});
            ++onScreen;
        } else {
            // With 100 to 200 visible, a picture at 90 has distance 10 and one at 230 has 30, so
            // the one at 90 is asked for first.
            const int distance =
                it->position < visible.first ? visible.first - it->position : it->position - visible.second;
            further.append({distance, it - images.cbegin()});
        }
    }
    std::sort(further.begin(), further.end());
    for (const auto& [distance, index] : std::as_const(further))
        wanted.append({images[index].path, images[index].shownSize, devicePixelRatio});
    want(wanted, onScreen);
}

// Also true for a picture whose decode gave a null image, since that result is held too.
bool MarkdownPreviewImages::holds(const QString& path, QSizeF shown, qreal devicePixelRatio) const {
    return m_held.contains(Key{path, decodeSize(shown, devicePixelRatio)});
}

QImage MarkdownPreviewImages::heldImage(const QString& path, QSizeF shown, qreal devicePixelRatio) const {
    return m_held.value(Key{path, decodeSize(shown, devicePixelRatio)}).image;
}

void MarkdownPreviewImages::startDecodes() {
    // Requests beyond the limit wait in this queue and not in the pool, so that the next want()
    // can still replace them.
    while (m_running.size() < parallelDecodes && !m_queue.isEmpty()) {
        Queued next = m_queue.takeFirst();
        m_running.insert(next.key);
        // The decode works on a copy of the request and touches no member of this object; the
        // bookkeeping is left to arrived().
        handoff::runThen(
            *decodePool(), m_results,
            [next] {
                yieldToTheInterface();
                return Res::roundedPicture(next.key.path, next.shown, next.key.pixels);
            },
            [this, key = next.key](const QImage& image) { arrived(key, image); });
    }
}

void MarkdownPreviewImages::arrived(const Key& key, const QImage& image) {
    // Frees the slot first, whatever becomes of the image, so that startDecodes() at the end can
    // fill it.
    m_running.remove(key);
    ++m_decodes;
    // A picture scrolled away while it was decoded is not kept: it would only push out one that is wanted.
    if (m_wanted.contains(key)) {
        Held& held = m_held[key];
        // Adds the difference, so replacing an image under the same key is not counted twice; a
        // new entry starts with a null image of 0 bytes. A null result is stored as well, which
        // keeps want() from queuing the same picture again while it is held.
        m_heldBytes += image.sizeInBytes() - held.image.sizeInBytes();
        held.image = image;
        held.used = ++m_clock;
        shrinkToBudget();
        emit pictureReady();
    }
    startDecodes();
}

// Each round drops the unwanted entry with the lowest `used` value. The total may stay above the
// budget when the wanted pictures alone exceed it.
void MarkdownPreviewImages::shrinkToBudget() {
    while (m_heldBytes > budgetBytes) {
        auto oldest = m_held.end();
        for (auto it = m_held.begin(); it != m_held.end(); ++it) {
            if (!m_wanted.contains(it.key()) && (oldest == m_held.end() || it->used < oldest->used))
                oldest = it;
        }
        if (oldest == m_held.end())
            return; // everything held is wanted now
        m_heldBytes -= oldest->image.sizeInBytes();
        m_held.erase(oldest);
    }
}

// The size comes from the format, not from the decoded image, so a picture's arrival does not move
// the text.
QSizeF MarkdownPreviewImages::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return QSizeF(format.doubleProperty(QTextFormat::ImageWidth),
                  format.doubleProperty(QTextFormat::ImageHeight));
}

void MarkdownPreviewImages::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                       const QTextFormat& format) {
    const QString path = format.stringProperty(MarkdownPreviewDocument::picturePathProperty);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The key is worked out from the painted rectangle and the device's pixel ratio; a picture
    // held for another size or ratio is not found.
    const auto held = m_held.find(Key{path, decodeSize(rect.size(), ratio)});
    if (held != m_held.end() && !held->image.isNull()) {
        held->used = ++m_clock;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, held->image);
        painter->restore();
    } else {
        // Until it arrives (or when the file turned out not to decode) the picture's place is shown empty.
        const QColor fill = format.colorProperty(MarkdownPreviewDocument::pictureFillProperty);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect, 8, 8);
        painter->fillPath(shape, fill);
        painter->restore();
        // The icon marks a decode that ended without an image; while one is awaited, the plain
        // fill stands alone. At the minimum of 32, the centred 24-unit icon keeps a margin of 4 on
        // every side.
        if (held != m_held.end() && rect.width() >= 32 && rect.height() >= 32) {
            MaterialIcons::paint(*painter, QRectF(rect.center() - QPointF(12, 12), QSizeF(24, 24)),
                                 MaterialIcon::image, 24, QColor::fromRgba(TamselColors::mutedGrey));
        }
    }
    // Drawn last in both cases, so the frame lies over the picture or the fill.
    Res::paintPictureFrame(*painter, rect,
                           format.colorProperty(MarkdownPreviewDocument::pictureBorderProperty).rgba());
}
