/*
 * Builds a panel with one button per export format and runs the export the user picks. The
 * constructor creates the entries from a local table and ties each click to exportAs() with its
 * format key. exportAs() dismisses the dialog, lets SingleNoteExportService ask for the target and
 * write, and then reports the outcome twice: as a toast over the anchor's window and through
 * exportFinished(). The format keys "md", "txt" and "html" link the table, entry(), toastFor() and
 * the service, so a new format has to be added in each of them.
 */
#include "widgets/dialogs/export_note_dialog.h"

#include "providers/locale_texts.h"
#include "services/single_note_export_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/toast_host.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Entry {
    // The format key goes to the export service and also ends the button's object name. It must be
    // Latin-1, because it is read through QLatin1String.
    const char* format;
    MaterialIcon icon;
    QString title;
    QString subtitle;
    QColor color;
};

// One format entry: icon, title, and the subtitle below it, as one button.
QPushButton* entryButton(const Entry& entry, bool dark, QWidget* parent) {
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("exportEntry_") + QLatin1String(entry.format));
    button->setAccessibleName(entry.title);
    button->setAccessibleDescription(entry.subtitle);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(60);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 8px; "
                                         "text-align: left; } QPushButton:hover, QPushButton:focus { background: "
                                         "%1; }")
                              .arg(QColor::fromRgba(palette.hoverBackground).name()));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(16);
    auto* icon = new TamselGlyph(entry.icon, 24, button);
    icon->setColor(entry.color);
    // The glyph covers part of the button and would otherwise take the mouse events itself, so a
    // click on the icon would not reach the button. The two labels below get the same attribute
    // for the same reason.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(entry.title, button);
    title->setFont(AppFonts::inter(15, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(palette.textPrimary).name()));
    auto* subtitle = new QLabel(entry.subtitle, button);
    subtitle->setFont(AppFonts::inter(13));
    subtitle->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(palette.textSecondary).name()));
    for (QLabel* label : {title, subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return button;
}

} // namespace

// Any format other than "md" and "txt" gets the HTML wording, so a fourth format needs its own
// branch here.
QString ExportNoteDialog::toastFor(const QString& format, const QString& path) {
    if (format == u"md")
        return QStringLiteral("Exported Markdown note to ") + path;
    if (format == u"txt")
        return QStringLiteral("Exported Plain Text note to ") + path;
    return QStringLiteral("Exported Standalone HTML note to ") + path;
}

ExportNoteDialog::ExportNoteDialog(const QString& content, const QString& title, const LocaleTexts* locale,
                                   FileDialogs* dialogs, QWidget* anchor,
                                   QHash<QString, QString> linkedTitles)
    : ModalDialog(anchor), m_content(content), m_title(title), m_linkedTitles(std::move(linkedTitles)),
      m_dialogs(dialogs), m_anchor(anchor) {
    setObjectName(QStringLiteral("exportNoteDialog"));
    // The theme is read once, here. The colours below are fixed into style sheets and glyphs and
    // do not follow a theme change while the dialog is open.
    const bool dark = TamselTheme::of(anchor).dark;
    const QColor accent = TamselTheme::of(anchor).accent();
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QFrame* frame = panel();
    ToolDialogButtons::stylePanel(frame, dark, 10);
    const QString heading = locale ? locale->exportNoteTitle() : QStringLiteral("Export Single Note");
    frame->setAccessibleName(heading);
    frame->setFixedWidth(520);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    auto* share = new TamselGlyph(MaterialIcon::share, 20, frame);
    share->setColor(accent);
    titleRow->addWidget(share);
    titleRow->addSpacing(8);
    auto* titleLabel = new QLabel(heading, frame);
    titleLabel->setFont(AppFonts::inter(16, QFont::Bold));
    titleLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                                  .arg(QColor::fromRgba(palette.textPrimary).name()));
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);

    // The order counts: entry() finds a button by its position, so this table and the list of
    // formats there must match.
    const QList<Entry> entries = {
        {"md", MaterialIcon::description, QStringLiteral("Markdown (.md)"),
         locale ? locale->exportMdSubtitle() : QStringLiteral("Standard Markdown format with headings and formatting"),
         accent},
        {"txt", MaterialIcon::article, QStringLiteral("Plain Text (.txt)"),
         locale ? locale->exportTxtSubtitle() : QStringLiteral("Raw unformatted text file"),
         QColor::fromRgba(TamselPalette::successGreen)},
        {"html", MaterialIcon::html, QStringLiteral("Standalone HTML (.html)"),
         locale ? locale->exportHtmlSubtitle() : QStringLiteral("Styled webpage document for browsers and sharing"),
         QColor::fromRgba(TamselPalette::amber)},
    };
    for (const Entry& entry : entries) {
        QPushButton* button = entryButton(entry, dark, frame);
        // The key is copied into a QString that the lambda captures by value, since the table is
        // gone once the constructor returns.
        const QString format = QLatin1String(entry.format);
        connect(button, &QPushButton::clicked, this, [this, format] { exportAs(format); });
        m_entries.append(button);
        layout->addWidget(button);
        layout->addSpacing(4);
    }
    layout->addSpacing(12);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = ToolDialogButtons::make({ToolDialogButtons::Kind::text,
                                        locale ? locale->cancelBtn() : QStringLiteral("Cancel"), std::nullopt, 14, 14,
                                        12, 8, accent},
                                       dark, frame);
    m_cancel->setObjectName(QStringLiteral("exportCancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    actions->addWidget(m_cancel);
    layout->addLayout(actions);
}

QPushButton* ExportNoteDialog::entry(const QString& format) const {
    static const QStringList formats = {QStringLiteral("md"), QStringLiteral("txt"), QStringLiteral("html")};
    // Turns the key into a position, e.g. "txt" gives 1 and so the second button. An unknown key
    // gives -1, for which QList::value() returns a null pointer instead of asserting.
    return m_entries.value(formats.indexOf(format));
}

void ExportNoteDialog::exportAs(const QString& format) {
    // The dialog closes first; the save dialog and the write follow.
    dismiss();
    const std::optional<QString> path =
        SingleNoteExportService(m_dialogs).exportSingleNote(m_content, format, m_title, m_linkedTitles);
    // No path means nothing was written, and then no toast appears. The QPointer is tested before
    // use because the editor may have been closed in the meantime.
    if (path && m_anchor && m_anchor->isVisible())
        ToastHost::of(m_anchor)->showToast({toastFor(format, *path), Toast::defaultMs, {}, {}});
    // Emitted in both cases, so a listener can rely on it as the end of the attempt; an empty
    // string stands for "nothing written".
    emit exportFinished(path.value_or(QString()));
}
