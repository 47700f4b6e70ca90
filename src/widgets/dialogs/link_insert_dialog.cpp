/*
 * Shows a modal dialog that turns two text fields into one Markdown link, and offers a blocking
 * call that returns it. The picker buttons only write into the fields, so the field texts are the
 * single input that submit() reads. submit() passes them to resultFor(), stores the answer, emits
 * linkComposed when there is a link and then dismisses. ask() picks the link up from that signal
 * in a local event loop, so the signal has to come before the close.
 */
#include "widgets/dialogs/link_insert_dialog.h"

#include "services/markdown_text.h"
#include "services/platform.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {


// The color reaches the style sheet through QColor::name(), which gives #rrggbb, so an alpha part
// of the given color is dropped.
QLabel* fieldLabel(const QString& text, QRgb color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(AppFonts::inter(12, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                             .arg(QColor::fromRgba(color).name()));
    return label;
}

QLineEdit* field(const QString& hint, const QString& name, bool dark, QWidget* parent) {
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(name);
    edit->setFont(AppFonts::inter(14));
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: 1px solid %2; "
                                       "border-radius: 4px; padding: 10px 12px; } QLineEdit:focus { border: 1px "
                                       "solid %3; }")
                            .arg(QColor::fromRgba(palette.textPrimary).name(),
                                 QColor::fromRgba(palette.border).name(), QColor::fromRgba(TamselTheme::defaultAccent).name()));
    // The style sheet above sets no color for the hint text; that comes from a palette role,
    // changed on a copy and then set back.
    QPalette hintPalette = edit->palette();
    hintPalette.setColor(QPalette::PlaceholderText, QColor::fromRgba(palette.hintGrey));
    edit->setPalette(hintPalette);
    return edit;
}

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned:
// "docs/plan.md" gives "plan.md" and "plan.md" stays as it is. A path that ends in a slash gives
// an empty text.
QString afterLastSlash(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// For example, " Docs " with " plan.md " gives [Docs](plan.md), and a blank display gives
// [plan.md](plan.md).
std::optional<QString> LinkInsertDialog::resultFor(const QString& display, const QString& target) {
    // Trimmed before the test, so a target of nothing but spaces counts as missing.
    const QString trimmedTarget = MarkdownText::trimmed(target);
    if (trimmedTarget.isEmpty())
        return std::nullopt;
    const QString trimmedDisplay = MarkdownText::trimmed(display);
    return u'[' + (trimmedDisplay.isEmpty() ? trimmedTarget : trimmedDisplay) + QStringLiteral("](") + trimmedTarget +
           u')';
}

// A relative path is resolved against the working directory first, since a file URI needs an
// absolute one. Full encoding turns "my plan.md" into "my%20plan.md"; a bare space would end the
// link target in Markdown.
QString LinkInsertDialog::fileUriOf(const QString& path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// Builds the rows from top to bottom and connects the buttons last, when all of them exist. The
// file dialogs are kept as a plain pointer and not owned, so they have to outlive this dialog.
// Brightness is read once from the given widget and handed to each helper.
LinkInsertDialog::LinkInsertDialog(const QString& initialText, FileDialogs* dialogs, QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("linkInsertDialog"));
    const bool dark = TamselTheme::of(anyWidgetInWindow).dark;
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QFrame* frame = panel();
    ToolDialogButtons::stylePanel(frame, dark, 10);
    frame->setAccessibleName(QStringLiteral("Insert & Embed Link (リンク設定)"));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(0);

    auto* title = new QHBoxLayout;
    title->setSpacing(0);
    auto* icon = new TamselGlyph(MaterialIcon::link, 20, frame);
    icon->setColor(QColor::fromRgba(TamselTheme::defaultAccent));
    title->addWidget(icon);
    title->addSpacing(8);
    auto* heading = new QLabel(QStringLiteral("Insert & Embed Link (リンク設定)"), frame);
    heading->setFont(AppFonts::inter(16, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                               .arg(QColor::fromRgba(palette.textPrimary).name()));
    title->addWidget(heading, 1);
    layout->addLayout(title);
    layout->addSpacing(20);

    auto* content = new QWidget(frame);
    // The fixed width decides how wide the panel is at least: 480 plus the margins of 24 on both
    // sides makes 528.
    content->setFixedWidth(480);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // One text serves as the visible caption and as the field's accessible name, so the two cannot
    // drift apart.
    const QString displayLabel = QStringLiteral("Link Display Text (表示する文字列)");
    column->addWidget(fieldLabel(displayLabel, palette.textSecondary, content));
    column->addSpacing(6);
    m_display = field(QStringLiteral("e.g. Google Search / Project Docs / Work Folder"), displayLabel, dark, content);
    m_display->setObjectName(QStringLiteral("linkDisplayField"));
    // A text given here also stops useChosenPath() from filling in a file name, because the field
    // is then not empty.
    m_display->setText(initialText);
    column->addWidget(m_display);
    column->addSpacing(16);
    const QString targetLabel = QStringLiteral("Link Target (Web URL / File / Folder)");
    column->addWidget(fieldLabel(targetLabel, palette.textSecondary, content));
    column->addSpacing(6);
    m_target = field(QStringLiteral("https://... or file:///C:/..."), targetLabel, dark, content);
    m_target->setObjectName(QStringLiteral("linkTargetField"));
    column->addWidget(m_target);
    column->addSpacing(12);

    const QColor indigo = QColor::fromRgba(TamselTheme::defaultAccent);
    // Captures by reference, which holds because the lambda is only called inside this
    // constructor.
    auto compact = [&](const QString& text, MaterialIcon glyph) {
        return ToolDialogButtons::make({ToolDialogButtons::Kind::outlined, text, glyph, 14, 11, 10, 6, indigo}, dark,
                                       content);
    };
    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(8);
    m_web = compact(QStringLiteral("Web URL"), MaterialIcon::publicIcon);
    m_file = compact(QStringLiteral("File (ファイル)"), MaterialIcon::insertDriveFile);
    m_folder = compact(QStringLiteral("Folder (フォルダ)"), MaterialIcon::folderOpen);
    m_web->setObjectName(QStringLiteral("linkWebUrlButton"));
    m_file->setObjectName(QStringLiteral("linkFileButton"));
    m_folder->setObjectName(QStringLiteral("linkFolderButton"));
    pickers->addWidget(m_web);
    pickers->addWidget(m_file);
    pickers->addWidget(m_folder);
    // Takes up the spare width, so the three buttons keep their own size at the start of the row.
    pickers->addStretch(1);
    column->addLayout(pickers);
    layout->addWidget(content);
    layout->addSpacing(24);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_cancel = ToolDialogButtons::make({ToolDialogButtons::Kind::text, QStringLiteral("Cancel"), std::nullopt, 14, 14,
                                        12, 8, indigo},
                                       dark, frame);
    m_insert = ToolDialogButtons::make({ToolDialogButtons::Kind::filled, QStringLiteral("Insert Link"), std::nullopt,
                                        14, 14, 16, 8, indigo},
                                       dark, frame);
    m_cancel->setObjectName(QStringLiteral("linkCancelButton"));
    m_insert->setObjectName(QStringLiteral("linkInsertButton"));
    // Enter in a field inserts nothing: only a click (or Space on the focused button) does.
    m_insert->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    actions->addWidget(m_cancel);
    actions->addWidget(m_insert);
    layout->addLayout(actions);

    // A target that already starts with "http" is left alone, so a typed address is not lost.
    // Anything else, including a file URI from a picker, is replaced by the bare prefix.
    connect(m_web, &QPushButton::clicked, this, [this] {
        if (!m_target->text().startsWith(QLatin1String("http")))
            m_target->setText(QStringLiteral("https://"));
    });
    connect(m_file, &QPushButton::clicked, this, &LinkInsertDialog::pickFile);
    connect(m_folder, &QPushButton::clicked, this, &LinkInsertDialog::pickFolder);
    // Cancel skips submit(), so m_result stays empty and linkComposed is not emitted.
    connect(m_cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(m_insert, &QPushButton::clicked, this, &LinkInsertDialog::submit);
}

void LinkInsertDialog::pickFile() {
    if (!m_dialogs)
        return;
    // Events can be processed while the file dialog is open, and this dialog may be destroyed in
    // that time. The guarded pointer then turns null, and it is tested before any member is used.
    QPointer<LinkInsertDialog> alive(this);
    const std::optional<QString> path = m_dialogs->openFile({});
    if (alive && path && !path->isEmpty())
        useChosenPath(*path);
}

// Works like pickFile() with the folder chooser; the folder also ends up as a file URI, through
// the same useChosenPath().
void LinkInsertDialog::pickFolder() {
    if (!m_dialogs)
        return;
    QPointer<LinkInsertDialog> alive(this);
    const std::optional<QString> path = m_dialogs->pickFolder();
    if (alive && path && !path->isEmpty())
        useChosenPath(*path);
}

// The target is overwritten on every pick, the display text only when it is empty. Picking
// "/docs/plan.md" with both fields empty gives its URI as the target and "plan.md" as the display;
// a second pick changes only the target.
void LinkInsertDialog::useChosenPath(const QString& path) {
    m_target->setText(fileUriOf(path));
    if (m_display->text().isEmpty())
        m_display->setText(afterLastSlash(path));
}

// A blank target closes the dialog as well, with an empty m_result and no signal.
void LinkInsertDialog::submit() {
    m_result = resultFor(m_display->text(), m_target->text());
    if (m_result)
        emit linkComposed(*m_result);
    dismiss();
}

std::optional<QString> LinkInsertDialog::ask(QWidget* anyWidgetInWindow, const QString& initialText,
                                             FileDialogs* dialogs) {
    auto* dialog = new LinkInsertDialog(initialText, dialogs, anyWidgetInWindow);
    std::optional<QString> result;
    QEventLoop loop;
    // The loop is the context of both connections and is destroyed before `result`, which was
    // declared earlier, so the lambda cannot write to a variable that is gone.
    connect(dialog, &LinkInsertDialog::linkComposed, &loop, [&result](const QString& link) { result = link; });
    connect(dialog, &ModalDialog::closed, &loop, &QEventLoop::quit);
    dialog->open();
    // If the dialog has already closed during open(), its closed signal has passed and exec()
    // would wait for a quit that no longer comes.
    if (dialog->isOpen())
        loop.exec();
    return result;
}
