/*
 * Asks for confirmation before the trash is emptied, but deletes nothing itself: the confirm
 * button emits confirmed() and whoever is connected does the work. The constructor lays out the
 * texts and buttons, and restyle() colours them, once at the end of construction and again on each
 * palette change.
 */
#include "widgets/dialogs/empty_trash_dialog.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

EmptyTrashDialog::EmptyTrashDialog(QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_title(new QLabel(QStringLiteral("Empty Trash?"), panel())),
      m_message(new QLabel(
          QStringLiteral("All items in the trash will be permanently deleted. This action cannot be undone."),
          panel())),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), panel())),
      m_confirm(new QPushButton(QStringLiteral("Empty Trash"), panel())) {
    setObjectName(QStringLiteral("emptyTrashDialog"));
    m_title->setObjectName(QStringLiteral("emptyTrashTitle"));
    m_title->setFont(AppFonts::inter(17, 600));
    m_message->setObjectName(QStringLiteral("emptyTrashMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(AppFonts::inter(13));
    m_cancel->setObjectName(QStringLiteral("emptyTrashCancel"));
    m_confirm->setObjectName(QStringLiteral("emptyTrashConfirm"));
    for (QPushButton* button : {m_cancel, m_confirm}) {
        button->setFont(AppFonts::inter(13, 600));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(button->text());
    }
    // With the 24 pixel margins on both sides this leaves 332 pixels for the message, which wraps
    // and grows in height.
    panel()->setFixedWidth(380);

    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    // Comes on top of the layout's spacing of 12, so the buttons sit 18 pixels below the message.
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Emitted before dismiss(), so directly connected slots have run by the time the dialog
        // starts to close. Cancel goes straight to dismiss() and emits nothing.
        emit confirmed();
        dismiss();
    });
    // Needs the labels and buttons to exist, hence last.
    restyle();
}

// Rebuilds each style sheet from the theme the parent widget draws with. QColor::name() writes
// #rrggbb without alpha: an accent of 0xFF5E6AD2 becomes #5e6ad2. The sheets are set on the
// children, not on the dialog, so this does not bring another palette change back to changeEvent.
void EmptyTrashDialog::restyle() {
    const TamselPalette& palette = TamselTheme::of(parentWidget()).palette();
    const QColor accent = TamselTheme::of(parentWidget()).accent();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(palette.textPrimary).name()));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(palette.textSecondary).name()));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: %1; "
                                           "background: transparent; border-radius: 6px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(accent.name(), QColor::fromRgba(palette.hoverBackground).name()));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: white; "
                                            "background: %1; border-radius: 6px; }")
                                 .arg(QColor::fromRgba(TamselPalette::destructiveRed).name()));
}

void EmptyTrashDialog::changeEvent(QEvent* event) {
    // A theme's palette follows it to the widgets, so this event is the cue that the colours in
    // the sheets may be out of date.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    ModalDialog::changeEvent(event);
}
