/*
 * Turns the interactive parts of a preview into accessible children of its viewport. A walk over
 * the text document yields a list of places sorted by position, which is kept until the document
 * or its revision changes. Child interfaces are made on request and remembered by kind and index,
 * not by position. Their callbacks look the place up afresh and pass actions on to the preview's
 * own methods. A part made before a rebuild therefore goes on answering for the part of the same
 * kind and index in the new document, or describes nothing when there is none.
 */
#include "widgets/preview/markdown_preview_accessible.h"

#include "widgets/preview/markdown_preview.h"
#include "widgets/shared/painted_part_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

using Kind = MarkdownPreviewDocument::AnchorKind;

// A part of the shown document, found by its anchor (a code block by its first block).
struct PartPlace final {
    Kind kind = Kind::none; // none: a code block's copy control
    int index = 0;
    // Absolute position in the document; the list of parts is sorted by it.
    int position = 0;
    // Characters up to the end of the part's last fragment; 0 for a copy control.
    int length = 0;
    QString text; // of a link: its words
};

// The index alone would not do, since each kind counts in its own list: link 0 and image 0 are
// different parts. The key always holds a colon, so it is never empty, and indexOfChild() relies
// on that.
QString partKey(const PartPlace& place) {
    return QStringLiteral("%1:%2").arg(int(place.kind)).arg(place.index);
}

// Every interactive part of the document in document order.
QList<PartPlace> findParts(const MarkdownPreview& preview) {
    QList<PartPlace> parts;
    const QTextDocument* document = preview.document();
    if (!document)
        return parts;
    // A part split over several fragments (a link with emphasis inside) is one part.
    QHash<QString, qsizetype> seen;
    // Blocks and fragments come in document order, so the list grows sorted by position, which the
    // binary search for the code blocks further down needs.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor())
                continue;
            const auto anchor = MarkdownPreviewDocument::anchorFor(QUrl(format.anchorHref()));
            if (anchor.kind == Kind::none)
                continue;
            const PartPlace place{anchor.kind, anchor.index, fragment.position(), fragment.length(),
                                  fragment.text()};
            const QString key = partKey(place);
            // A later fragment of a known part extends it. With "see " at 10 and an emphasised
            // "this" at 14, the text becomes "see this" and the length 14 + 4 - 10 = 8. The
            // indexes in `seen` hold because parts are only appended during this walk; code blocks
            // are inserted after it.
            if (const auto it = seen.constFind(key); it != seen.cend()) {
                PartPlace& first = parts[*it];
                first.text += fragment.text();
                first.length = fragment.position() + fragment.length() - first.position;
                continue;
            }
            seen.insert(key, parts.size());
            parts.append(place);
        }
    }
    const MarkdownPreviewDocument& shown = preview.shown();
    for (int i = 0; i < shown.codeBlocks.size(); ++i) {
        const PartPlace copy{Kind::none, i, shown.codeBlocks[i].firstPosition, 0, {}};
        // A copy control goes behind parts that start at the same position: with parts at 10, 40
        // and 55, a block starting at 40 lands between 40 and 55. The list stays sorted for the
        // next search.
        const auto at =
            std::upper_bound(parts.begin(), parts.end(), copy.position,
                             [](int position, const PartPlace& part) { return position < part.position; });
        parts.insert(at, copy);
    }
    return parts;
}

// The words of a task's item: the rest of the box's block after the box and its state mark.
QString taskText(const MarkdownPreview& preview, int position) {
    const QTextBlock block = preview.document()->findBlock(position);
    // The box takes up one character, hence the + 1: with the block starting at 100 and the box at
    // 100, reading begins at offset 1.
    QString text = block.text().mid(position - block.position() + 1);
    // The ballot box marks are dropped from the name because the state is reported through
    // `checked`.
    while (!text.isEmpty() && (text[0] == u'\u2610' || text[0] == u'\u2611'))
        text.remove(0, 1);
    return text.trimmed();
}

// Viewport rectangle of a stretch of text, measured with cursors at its two ends. When the end is
// on another line, the answer covers the first line alone, from the start of the text to the
// viewport's right edge.
QRect textRect(const MarkdownPreview& preview, int position, int length) {
    QTextCursor cursor(preview.document());
    cursor.setPosition(position);
    const QRect start = preview.cursorRect(cursor);
    cursor.setPosition(position + length);
    const QRect end = preview.cursorRect(cursor);
    if (end.top() != start.top())
        return QRect(start.left(), start.top(), qMax(1, preview.viewport()->width() - start.left()),
                     start.height());
    // The larger of the two x values keeps the rectangle from turning inside out when the end lies
    // left of the start, as it can in right-to-left text.
    return QRect(start.topLeft(), QPoint(qMax(start.left(), end.left()), start.bottom()));
}

// The list and the id map are mutable because the accessibility queries are const, yet fill them
// on first use.
class PreviewPartsAccessible final : public QAccessibleWidget {
public:
    PreviewPartsAccessible(QWidget* viewport, MarkdownPreview* preview)
        : QAccessibleWidget(viewport, QAccessible::Client), m_preview(preview) {}
    // The parts' callbacks hold a plain pointer to this object, so they must not be asked anything
    // once it is gone.
    ~PreviewPartsAccessible() override { deletePaintedParts(m_parts.values()); }

    int childCount() const override { return int(places().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<PartPlace>& all = places();
        if (index < 0 || index >= all.size())
            return nullptr;
        const QString key = partKey(all[index]);
        // The lookup gives null both for an id that is no longer registered and for the 0 that
        // value() returns for an unknown key. In either case a new part is made and its id takes
        // the key's place in the map.
        QAccessibleInterface* part = QAccessible::accessibleInterface(m_parts.value(key));
        if (!part) {
            PaintedPartAccessible* made = makePart(all[index]);
            m_parts.insert(key, registerPaintedPart(made));
            part = made;
        }
        return part;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // A reverse search by id; an empty key means that the interface is not one of the parts
        // made here. A known part that the present document lacks also gets -1, from the loop's
        // end.
        const QString key = m_parts.key(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
        if (key.isEmpty())
            return -1;
        const QList<PartPlace>& all = places();
        for (int i = 0; i < all.size(); ++i) {
            if (partKey(all[i]) == key)
                return i;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // Tests the parts in document order, so the first one containing the point wins. Going
        // through child() makes the interfaces that do not exist yet.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* part = child(i);
            if (part && part->rect().contains(x, y))
                return part;
        }
        return nullptr;
    }

private:
    // Found again when the preview shows another document or changes the one it shows.
    const QList<PartPlace>& places() const {
        // A preview that is gone counts as no document with revision -1, which empties the list.
        // The returned reference is to the cached list, whose contents a later call may replace,
        // so don't keep places from it across calls.
        const QTextDocument* document = m_preview ? m_preview->document() : nullptr;
        const int revision = document ? document->revision() : -1;
        if (document != m_placesDocument || revision != m_placesRevision) {
            m_places = m_preview ? findParts(*m_preview) : QList<PartPlace>();
            m_placesDocument = document;
            m_placesRevision = revision;
        }
        return m_places;
    }

    PaintedPartAccessible* makePart(const PartPlace& place) const {
        const QPointer<MarkdownPreview> preview = m_preview;
        const Kind kind = place.kind;
        const int index = place.index;
        // Looked up again on every question: the same part of a rebuilt document answers for it.
        const auto current = [this, kind, index]() -> std::optional<PartPlace> {
            for (const PartPlace& place : places()) {
                if (place.kind == kind && place.index == index)
                    return place;
            }
            return std::nullopt;
        };
        const auto describe = [preview, current, kind, index]() -> std::optional<PaintedPart> {
            // The preview is tested first, because current() goes on to search its document. No
            // value means that the part does not exist at present.
            const auto place = preview ? current() : std::nullopt;
            if (!place)
                return std::nullopt;
            const MarkdownPreviewDocument& shown = preview->shown();
            PaintedPart part;
            switch (kind) {
            case Kind::task:
                // The place comes from the document's anchors, the state from a separate list, so
                // the index is checked against that list before it is used.
                if (index >= shown.tasks.size())
                    return std::nullopt;
                part.role = QAccessible::CheckBox;
                part.name = taskText(*preview, place->position);
                part.rect = preview->taskBoxRect(index);
                part.checkable = true;
                part.checked = shown.tasks[index].checked;
                break;
            case Kind::image:
                if (index >= shown.images.size())
                    return std::nullopt;
                part.role = QAccessible::Graphic;
                part.name = shown.images[index].description;
                part.description = shown.images[index].path;
                part.rect = preview->imageRect(index);
                break;
            case Kind::link:
                part.role = QAccessible::Link;
                part.name = place->text;
                part.description = shown.links.value(index);
                part.rect = textRect(*preview, place->position, place->length);
                break;
            case Kind::noteLink:
                part.role = QAccessible::Link;
                part.name = place->text;
                part.description = shown.noteLinks.value(index);
                part.rect = textRect(*preview, place->position, place->length);
                break;
            // In this list `none` stands for a copy control; findParts() leaves out anchors of
            // that kind, so the two cannot be confused.
            case Kind::none:
                if (index >= shown.codeBlocks.size())
                    return std::nullopt;
                part.role = QAccessible::Button;
                part.name = preview->copyControlText();
                part.description = shown.codeBlocks[index].label;
                part.rect = preview->copyControlRect(index);
                break;
            }
            return part;
        };
        // Goes by kind and index alone, without looking up the place, and does nothing once the
        // preview is gone.
        const auto act = [preview, kind, index] {
            if (!preview)
                return;
            switch (kind) {
            case Kind::task:
                return preview->toggleTask(index);
            case Kind::image:
                return preview->activateImage(index);
            case Kind::link:
                return preview->activateLink(index);
            case Kind::noteLink:
                return preview->activateNoteLink(index);
            case Kind::none:
                return preview->copyCode(index);
            }
        };
        return new PaintedPartAccessible(m_preview->viewport(),
                                         QAccessible::uniqueId(const_cast<PreviewPartsAccessible*>(this)),
                                         describe, act);
    }

    QPointer<MarkdownPreview> m_preview;
    mutable QHash<QString, QAccessible::Id> m_parts;
    mutable QList<PartPlace> m_places;
    mutable const QTextDocument* m_placesDocument = nullptr;
    mutable int m_placesRevision = -1;
};

} // namespace

QAccessibleInterface* makeMarkdownPreviewPartsAccessible(QObject* viewport) {
    auto* widget = qobject_cast<QWidget*>(viewport);
    auto* preview = widget ? qobject_cast<MarkdownPreview*>(widget->parentWidget()) : nullptr;
    // Other child widgets of the preview have the same parent, so the parent's type is not enough:
    // the widget must be the viewport itself.
    if (!preview || preview->viewport() != widget)
        return nullptr;
    return new PreviewPartsAccessible(widget, preview);
}
