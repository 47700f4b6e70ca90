/*
 * Keeps a hover and a selection fade per card in transition, keyed by note id. start sets their
 * targets, and every change of either fade goes through settle, which announces the card and drops
 * the pair once both have arrived. levels reads a running pair, or else gives plain 0 or 1 from
 * the state.
 */
#include "widgets/note_list/note_card_fader.h"

#include "widgets/shared/fade.h"

#include <QSignalBlocker>

NoteCardFader::NoteCardFader(QObject* parent) : QObject(parent) {}

void NoteCardFader::start(const QString& noteId, bool wasHovered, bool wasSelected, bool hovered, bool selected) {
    if (noteId.isEmpty())
        return;
    auto it = m_fades.find(noteId);
    if (it == m_fades.end()) {
        // The old state matters only for a new pair; a running pair keeps its fades and merely
        // gets new targets.
        CardFades fades{new Fade(durationMs, this), new Fade(durationMs, this)};
        fades.hover->moveTo(wasHovered ? 1.0 : 0.0, false);
        fades.selected->moveTo(wasSelected ? 1.0 : 0.0, false);
        for (Fade* fade : {fades.hover, fades.selected})
            connect(fade, &Fade::changed, this, [this, noteId] { settle(noteId); });
        it = m_fades.insert(noteId, fades);
    }
    const CardFades fades = *it;
    {
        // Both targets are set before either fade can count as arrived.
        const QSignalBlocker hoverQuiet(fades.hover);
        const QSignalBlocker selectedQuiet(fades.selected);
        fades.hover->moveTo(hovered ? 1.0 : 0.0);
        fades.selected->moveTo(selected ? 1.0 : 0.0);
    }
    // The blocked signals reached nobody, so settle runs by hand; it also drops a pair that is
    // already at its targets.
    settle(noteId);
}

std::pair<qreal, qreal> NoteCardFader::levels(const QString& noteId, bool hovered, bool selected) const {
    const auto it = m_fades.constFind(noteId);
    if (it == m_fades.constEnd())
        return {hovered ? 1.0 : 0.0, selected ? 1.0 : 0.0};
    return {it->hover->level(), it->selected->level()};
}

// Repaints the card, and forgets its fades once both have arrived.
void NoteCardFader::settle(const QString& noteId) {
    const auto it = m_fades.constFind(noteId);
    if (it == m_fades.constEnd())
        return;
    const CardFades fades = *it;
    const auto arrived = [](const Fade* fade) { return fade->level() == fade->target(); };
    if (arrived(fades.hover) && arrived(fades.selected)) {
        m_fades.remove(noteId);
        // settle may be running inside this fade's own signal, so deletion waits for the event
        // loop.
        fades.hover->deleteLater();
        fades.selected->deleteLater();
    }
    emit frameNeeded({noteId});
}
