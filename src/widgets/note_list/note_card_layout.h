#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

// The actions a card offers as icon buttons.
enum class NoteCardAction { restore, deletePermanently, duplicate, favorite, pin, deleteNote };

// What a card's geometry depends on.
struct NoteCardState final {
    bool compact = false;
    bool trashView = false;
    bool hovered = false;
    bool selected = false;
    bool favorite = false;
    bool pinned = false;
    // Detailed style: whether the note has a text preview line.
    bool snippet = true;
    QStringList tags; // shown tags only (at most three)
};

// Where everything of one card lies inside its row of the list. The painting delegate and the list's
// pointer handling use the same layout, so a click lands where the picture shows a control.
struct NoteCardLayout final {
    struct Button {
        NoteCardAction action;
        QRect rect;
    };

    QRectF frame;
    QRect grip;    // empty when no handle is shown
    QRect content; // inside the frame's inner space
    QRect firstLine;
    QRect snippet; // detailed style only
    QRect bottomLine;
    QRect actionStrip; // the buttons' common box (compact: its rounded background)
    QList<Button> buttons;
    QList<QRect> tags;

    // Horizontal space of the list around the cards.
    static constexpr int listPaddingX = 8;
    static constexpr int listPaddingTop = 6;
    static constexpr int compactHeight = 28;
    // A detailed card with everything: the title line, two lines of preview and the line of tags and buttons.
    static constexpr int detailedHeight = 106;
    static constexpr int compactGap = 2;
    static constexpr int detailedGap = 6;

    // The tallest row of a style (a compact row is the only one).
    static int rowHeight(bool compact) {
        return compact ? compactHeight + compactGap : detailedHeight + detailedGap;
    }
    // A detailed card is as tall as what it shows: the preview and the bottom line (tags, buttons) take
    // room only when the card has them.
    static int cardHeight(const NoteCardState& state);
    static int rowHeight(const NoteCardState& state) {
        return cardHeight(state) + (state.compact ? compactGap : detailedGap);
    }
    static bool hasBottomLine(const NoteCardState& state);
    static int detailedRowHeight(bool snippet, bool bottomLine);
    static int buttonSize(bool compact) { return compact ? 13 : 14; }

    // Which buttons a card in this state shows, in order (none when it shows no buttons).
    static QList<NoteCardAction> visibleActions(const NoteCardState& state);
    static QString tooltip(NoteCardAction action, bool compact);
    // `row` is the item's whole row (card plus the space below it).
    static NoteCardLayout compute(const QRect& row, const NoteCardState& state);

    // The part of the card under a point: a button, a tag or the handle, or none (the body).
    const Button* buttonAt(const QPoint& pos) const;
    int tagAt(const QPoint& pos) const;
};
