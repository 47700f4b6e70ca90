/*
 * Builds the accessibility tree of the note list: the list, its cards, and the tags and buttons in
 * each card. Cards are made on request and cached by note id, not by row, so an entry stays with
 * its note when rows move. The caches hold accessibility ids, and the interfaces behind them are
 * looked up again at each use. Descriptions and presses go through callbacks that ask the view for
 * the note's current row and state, so nothing about a card's looks is stored here.
 */
#include "widgets/note_list/note_list_accessible.h"

#include "providers/note_provider.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_view.h"
#include "widgets/shared/painted_part_accessible.h"

#include <QAccessibleWidget>
#include <QHash>

namespace {

// The badges and buttons of a card in the state it shows them while hovered (a screen reader has no
// pointer to hover with), from the left.
QStringList partKeys(const NoteListView& view, const QString& noteId) {
    NoteCardState state = view.cardDelegate()->stateOf(noteId);
    state.hovered = true;
    // Only the badges the card shows beside its buttons: one that gives way is no control then.
    const int row = view.noteModel()->rowOf(noteId);
    // A note without a row has no rectangle to lay out, so all its tags are counted. A compact
    // layout places no tags, so such a card offers only buttons.
    const qsizetype tags =
        row >= 0 ? NoteCardLayout::compute(view.rowRect(row), state).tags.size() : state.tags.size();
    QStringList keys;
    for (int i = 0; i < tags; ++i)
        keys.append(QStringLiteral("tag:%1").arg(i));
    // The enum's number goes into the key and makePart turns it back. A detailed card with two
    // fitting tags outside the trash gives tag:0, tag:1, action:2, action:3, action:4 and
    // action:5.
    for (NoteCardAction action : NoteCardLayout::visibleActions(state))
        keys.append(QStringLiteral("action:%1").arg(int(action)));
    return keys;
}

// Forces hover just as partKeys does, so each part listed there also has a rectangle here.
NoteCardLayout hoveredLayout(const NoteListView& view, int row, const QString& noteId) {
    NoteCardState state = view.cardDelegate()->stateOf(noteId);
    state.hovered = true;
    return NoteCardLayout::compute(view.rowRect(row), state);
}

// One card as a list item whose press opens the note. It keeps the note's id and finds the row
// anew each time; the guarded view pointer turns null when the view is destroyed, after which a
// press does nothing.
class NoteCardAccessible final : public PaintedPartAccessible {
public:
    NoteCardAccessible(NoteListView* view, QAccessible::Id list, const QString& noteId)
        : PaintedPartAccessible(view->viewport(), list, describeCard(view, noteId),
                                [view = QPointer(view), noteId] {
                                    if (view)
                                        view->activateNote(noteId);
                                }),
          m_view(view), m_noteId(noteId) {}

    QString noteId() const { return m_noteId; }

protected:
    void updateChildren() const override {
        if (!m_view)
            return;
        const QStringList keys = partKeys(*m_view, m_noteId);
        QList<QAccessible::Id> ids;
        for (const QString& key : keys) {
            auto it = m_parts.find(key);
            // A known id is reused so that a part keeps its identity between updates; if its
            // interface has been deleted meanwhile, a new one takes over the key.
            if (it == m_parts.end() || !QAccessible::accessibleInterface(*it))
                it = m_parts.insert(key, registerPaintedPart(makePart(key)));
            ids.append(*it);
        }
        // Parts the card no longer shows (a tag removed, the trash left) go.
        for (auto it = m_parts.begin(); it != m_parts.end();) {
            if (keys.contains(it.key())) {
                ++it;
            } else {
                // The interface is deleted while the iterator still gives its id; erase then
                // returns the next entry, so the loop must not advance again.
                deletePaintedParts({*it});
                it = m_parts.erase(it);
            }
        }
        m_children = ids;
    }

private:
    // Static, and given the view and id as arguments, because the constructor calls it for the
    // base class before m_view and m_noteId are set.
    static Describe describeCard(NoteListView* view, const QString& noteId) {
        return [view = QPointer(view), noteId]() -> std::optional<PaintedPart> {
            const int row = view ? view->noteModel()->rowOf(noteId) : -1;
            if (row < 0)
                return std::nullopt;
            PaintedPart part;
            part.role = QAccessible::ListItem;
            part.name =
                view->noteModel()->data(view->noteModel()->index(row, 0), Qt::AccessibleTextRole).toString();
            part.rect = view->cardLayout(row).frame.toRect();
            part.selectable = true;
            part.selected = noteId == view->context().selectedId;
            part.focused = view->hasFocus() && view->currentIndex().row() == row;
            return part;
        };
    }

    // Makes the tag or button named by a key from partKeys. It dereferences m_view unchecked, so
    // the caller must have tested it, as updateChildren does.
    PaintedPartAccessible* makePart(const QString& key) const {
        const QPointer<NoteListView> view = m_view;
        const QString noteId = m_noteId;
        const bool isTag = key.startsWith(QStringLiteral("tag:"));
        // For a tag this is its index, for a button its enum value: action:3 gives 3, which is
        // favorite.
        const int number = key.section(u':', 1).toInt();
        const auto describe = [view, noteId, key, isTag, number]() -> std::optional<PaintedPart> {
            const int row = view ? view->noteModel()->rowOf(noteId) : -1;
            // The card may have lost this tag or button since the part was made; an empty result
            // then stands for a part that is gone.
            if (row < 0 || !partKeys(*view, noteId).contains(key))
                return std::nullopt;
            const NoteCardLayout layout = hoveredLayout(*view, row, noteId);
            PaintedPart part;
            if (isTag) {
                part.role = QAccessible::Link;
                part.name = QLatin1Char('#') + view->cardDelegate()->stateOf(noteId).tags.value(number);
                part.rect = layout.tags.value(number);
                return part;
            }
            const auto action = NoteCardAction(number);
            part.name = NoteCardLayout::tooltip(action, view->isCompact());
            for (const NoteCardLayout::Button& button : layout.buttons) {
                if (button.action == action)
                    part.rect = button.rect;
            }
            // These two are toggles, so their on or off state is reported as well.
            if (action == NoteCardAction::favorite || action == NoteCardAction::pin) {
                const NoteCardState state = view->cardDelegate()->stateOf(noteId);
                part.checkable = true;
                part.checked = action == NoteCardAction::favorite ? state.favorite : state.pinned;
            }
            return part;
        };
        const auto act = [view, noteId, isTag, number] {
            if (!view)
                return;
            if (!isTag)
                return view->activateAction(noteId, NoteCardAction(number));
            const QStringList tags = view->cardDelegate()->stateOf(noteId).tags;
            // The tags may have become fewer since the part was made, so the index is tested
            // against the current list.
            if (number < tags.size())
                view->activateTag(tags[number]);
        };
        return new PaintedPartAccessible(m_view->viewport(), id(), describe, act);
    }

    QPointer<NoteListView> m_view;
    QString m_noteId;
    mutable QHash<QString, QAccessible::Id> m_parts;
};

// The list itself, with one child per model row. It owns the card interfaces it registers and
// deletes them with itself.
class NoteListAccessible final : public QAccessibleWidget {
public:
    explicit NoteListAccessible(NoteListView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~NoteListAccessible() override { deletePaintedParts(m_cards.values()); }

    int childCount() const override { return view() ? view()->noteModel()->rowCount() : 0; }

    QAccessibleInterface* child(int index) const override {
        if (!view())
            return nullptr;
        const QString noteId = view()->noteModel()->noteIdAt(index);
        if (noteId.isEmpty())
            return nullptr;
        // Cards of notes that left the view stay cached until they exceed the row count by more
        // than 64, so with 10 rows the sweep starts at 75 entries. The slack avoids checking every
        // card on each call.
        if (m_cards.size() > childCount() + 64)
            forgetGoneCards();
        QAccessibleInterface* card = QAccessible::accessibleInterface(m_cards.value(noteId));
        if (!card) {
            // The card refers to its parent by id, and uniqueId takes a non-const pointer, hence
            // the cast.
            auto* made = new NoteCardAccessible(
                view(), QAccessible::uniqueId(const_cast<NoteListAccessible*>(this)), noteId);
            m_cards.insert(noteId, registerPaintedPart(made));
            card = made;
        }
        return card;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // An interface that is not one of these cards fails the cast and gives -1.
        const auto* card = dynamic_cast<const NoteCardAccessible*>(child);
        return card && view() ? view()->noteModel()->rowOf(card->noteId()) : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        if (!view())
            return nullptr;
        // Screen readers ask in screen coordinates, while indexAt expects those of the viewport.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    NoteListView* view() const { return static_cast<NoteListView*>(widget()); }

    // Needs a living view, which child has checked before calling.
    void forgetGoneCards() const {
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            if (view()->noteModel()->rowOf(it.key()) >= 0) {
                ++it;
            } else {
                deletePaintedParts({*it});
                it = m_cards.erase(it);
            }
        }
    }

    mutable QHash<QString, QAccessible::Id> m_cards;
};

} // namespace

// Returns null for any object that is not a NoteListView; otherwise the caller receives a newly
// allocated interface.
QAccessibleInterface* makeNoteListAccessible(QObject* noteListView) {
    auto* view = qobject_cast<NoteListView*>(noteListView);
    return view ? new NoteListAccessible(view) : nullptr;
}
