/*
 * Builds a modal question with a cancel and a proceed button and reports the choice once through
 * answered(). The constructor picks the wording, fills the panel, then leads both buttons and
 * ModalDialog::closed into one guarded lambda. Passing an Overwrite swaps in the second question,
 * with its note counts. Text and button colours are read once during construction, while the
 * panel's fill and border are asked for at each paint.
 */
#include "widgets/settings/storage_switch_confirm_dialog.h"

#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/dialog_panel_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StorageSwitchConfirmDialog::StorageSwitchConfirmDialog(const LocaleTexts* locale, const QColor& accent,
                                                       QWidget* anyWidgetInWindow,
                                                       std::optional<Overwrite> overwrite)
    : ModalDialog(anyWidgetInWindow), m_cancel(new QPushButton(panel())), m_proceed(new QPushButton(panel())),
      m_overwrite(overwrite.has_value()) {
    setObjectName(overwrite ? QStringLiteral("storageOverwriteConfirm")
                            : QStringLiteral("storageSwitchConfirm"));
    const bool dark = TamselTheme::of(anyWidgetInWindow).dark;
    const bool japanese = locale->isJapanese();
    panel()->setFixedWidth(420);
    // The object makes itself a child of the panel, which deletes it, so no pointer is kept. The
    // lambda reads the brightness again on each call instead of using the `dark` above.
    new DialogPanelLook(panel(), [this] {
        const bool darkNow = TamselTheme::of(this).dark;
        return DialogPanelLook::Look{TamselColors::confirmPanel.color(darkNow),
                                     QColor::fromRgba(TamselPalette::forBrightness(darkNow).border), 1.0, 10};
    });

    auto* title = new QLabel(japanese ? QStringLiteral("保存場所モードの切り替え")
                                      : QStringLiteral("Switch Storage Location Mode"),
                             panel());
    title->setObjectName(QStringLiteral("confirmTitle"));
    title->setFont(AppFonts::inter(15, 700));
    auto* text = new QLabel(
        japanese ? QStringLiteral("保存先フォルダを変更します。現在のノートデータ、画像、バックアップ設定が新しい保存場所へ全"
                                  "自動で同期・移動されます。\n続行しますか？")
                 : QStringLiteral("All existing notes, folders, attached media, and backups will be automatically "
                                  "migrated to the new storage location.\nDo you want to proceed?"),
        panel());
    // Replaces the wording set above. Both counts have the same type, so swapping the arguments
    // would still compile: the notes at the target come first, the moved ones second.
    if (overwrite) {
        title->setText(locale->storageOverwriteTitle());
        text->setText(locale->storageOverwriteText(overwrite->targetNotes, overwrite->movedNotes));
    }
    text->setObjectName(QStringLiteral("confirmText"));
    text->setFont(AppFonts::inter(12));
    text->setWordWrap(true);
    // Plain text keeps the \n before the closing question as a line break.
    text->setTextFormat(Qt::PlainText);
    const TamselPalette& colors = TamselPalette::forBrightness(dark);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, QColor::fromRgba(colors.textPrimary));
    title->setPalette(titlePalette);
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, QColor::fromRgba(colors.textSecondary));
    text->setPalette(textPalette);

    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_cancel->setText(locale->cancelBtn());
    m_cancel->setFont(AppFonts::inter(13, 500));
    m_cancel->setCursor(Qt::PointingHandCursor);
    // Both colours go into one arg() call, which fills %1 and %2 together. name() yields #RRGGBB,
    // so any alpha is dropped.
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; "
                                           "padding: 8px 14px; border-radius: 6px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(accent.name(), QColor::fromRgba(colors.hoverBackground).name()));
    // The locale's label gets its ampersands doubled in code, so "A & B" becomes "A && B", while
    // the English literal already carries two. replace() changes a string in place, hence the
    // QString copy.
    m_proceed->setObjectName(QStringLiteral("confirmProceed"));
    // A button takes "&" as the mark of its shortcut letter; "&&" shows the ampersand itself.
    m_proceed->setText(overwrite
                           ? QString(locale->storageOverwriteProceed()).replace(u'&', QStringLiteral("&&"))
                       : japanese ? QStringLiteral("移動して切り替え")
                                  : QStringLiteral("Migrate && Switch"));
    m_proceed->setFont(AppFonts::inter(13, 600));
    m_proceed->setCursor(Qt::PointingHandCursor);
    // lighter(112) multiplies the colour's HSV value by 1.12 for the hover state: a value of 200
    // becomes 224.
    m_proceed->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; color: white; "
                                            "padding: 8px 16px; border-radius: 6px; }"
                                            "QPushButton:hover { background: %2; }")
                                 .arg(accent.name(), accent.lighter(112).name()));

    auto* buttons = new QHBoxLayout;
    // The stretch in front pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(8);
    buttons->addWidget(m_proceed);
    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(14);
    layout->addWidget(text);
    layout->addSpacing(22);
    layout->addLayout(buttons);

    // Lets only the first answer out. The copies held by the three connections share the flag
    // through `this`. It is set before the signal goes out, so a receiver that closes the dialog
    // from its slot cannot cause a second answer.
    const auto answer = [this](bool proceed) {
        if (m_answered)
            return;
        m_answered = true;
        emit answered(proceed);
    };
    connect(m_cancel, &QPushButton::clicked, this, [this, answer] {
        answer(false);
        dismiss();
    });
    // The answer must come before dismiss(): should closing emit closed() first, the handler below
    // would report false for a click on proceed. In this order its false finds the flag set and is
    // dropped.
    connect(m_proceed, &QPushButton::clicked, this, [this, answer] {
        answer(true);
        dismiss();
    });
    // Escape or a click outside.
    connect(this, &ModalDialog::closed, this, [answer] { answer(false); });
}
