/*
 * Builds a row of icon buttons above the note text and turns each click into a signal, without
 * touching any text itself. Two tables describe the Markdown commands, and the constructor makes
 * their buttons from them; link and image are members with their own signals. Colours come from
 * the theme through restyle(), which runs again on a palette change and whenever the link button
 * is enabled or disabled.
 */
#include "widgets/editor/note_editor_toolbar.h"

#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// An empty suffix marks a line command. Bold emits formatRequested("**", "**"), while Quote emits
// formatRequested("> ", "").
struct FormatCommand {
    MaterialIcon icon;
    const char* objectName;
    const char* tooltip;
    const char* prefix;
    const char* suffix;
};

// Two groups, a separator between them.
const FormatCommand kWrapCommands[] = {
    {MaterialIcon::formatBold, "formatBold", "Bold (Ctrl+B)", "**", "**"},
    {MaterialIcon::formatItalic, "formatItalic", "Italic (Ctrl+I)", "*", "*"},
    {MaterialIcon::code, "formatCode", "Code (Ctrl+Shift+C)", "`", "`"},
};
const FormatCommand kLineCommands[] = {
    {MaterialIcon::title, "formatHeader", "Header (#)", "# ", ""},
    {MaterialIcon::formatListBulleted, "formatList", "List (-)", "- ", ""},
    {MaterialIcon::checkBox, "formatTask", "Task List (- [ ])", "- [ ] ", ""},
    {MaterialIcon::formatQuote, "formatQuote", "Quote (>)", "> ", ""},
};

class Separator final : public QWidget {
public:
    // The 9 pixel width is the 1 pixel line at x = 4 with 4 blank pixels on either side.
    explicit Separator(QWidget* parent) : QWidget(parent) { setFixedSize(9, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(4, 0, 1, 16), QColor::fromRgba(TamselTheme::of(this).palette().border));
    }
};

} // namespace

NoteEditorToolbar::NoteEditorToolbar(QWidget* parent)
    : QWidget(parent), m_link(new TamselIconButton(MaterialIcon::link, 18, this)),
      m_image(new TamselIconButton(MaterialIcon::image, 18, this)) {
    setObjectName(QStringLiteral("formattingToolbar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 3, 14, 4);
    layout->setSpacing(2);

    // The tables have three and four entries and so are different array types: the generic
    // reference parameter keeps each length for the loop, where a pointer would lose it.
    const auto addCommands = [&](const auto& commands) {
        for (const FormatCommand& command : commands) {
            auto* button = new TamselIconButton(command.icon, 18, this);
            button->setObjectName(QLatin1String(command.objectName));
            button->setTooltipText(QString::fromUtf8(command.tooltip));
            const QString prefix = QString::fromUtf8(command.prefix);
            const QString suffix = QString::fromUtf8(command.suffix);
            // Prefix and suffix are captured by value, since both locals are gone by the time a
            // click arrives.
            connect(button, &QAbstractButton::clicked, this,
                    [this, prefix, suffix] { emit formatRequested(prefix, suffix); });
            layout->addWidget(button);
        }
    };
    addCommands(kWrapCommands);
    layout->addWidget(new Separator(this));
    addCommands(kLineCommands);
    layout->addWidget(new Separator(this));

    m_link->setObjectName(QStringLiteral("insertLink"));
    m_link->setTooltipText(QStringLiteral("Insert / Embed Link (Web/File/Folder)"));
    m_image->setObjectName(QStringLiteral("insertImage"));
    m_image->setTooltipText(QStringLiteral("Insert Screenshot / Image"));
    connect(m_link, &QAbstractButton::clicked, this, &NoteEditorToolbar::insertLinkRequested);
    connect(m_image, &QAbstractButton::clicked, this, &NoteEditorToolbar::insertImageRequested);
    layout->addWidget(m_link);
    layout->addWidget(m_image);
    layout->addStretch(1);
    setLinkEnabled(false);
    restyle();
}

// The button's state has to change before restyle(), which reads it to choose the link colour.
void NoteEditorToolbar::setLinkEnabled(bool enabled) {
    m_link->setEnabled(enabled);
    restyle();
}

void NoteEditorToolbar::paintEvent(QPaintEvent*) {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(palette.sidePanel));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(palette.border));
}

void NoteEditorToolbar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// The image button takes the accent before its alpha is lowered: the same variable then colours
// the link, so the other order would dim both.
void NoteEditorToolbar::restyle() {
    QColor accent = TamselTheme::of(this).accent();
    m_image->setColor(accent);
    // A disabled button keeps its place but reads as unavailable.
    if (!m_link->isEnabled())
        accent.setAlphaF(0.35f);
    m_link->setColor(accent);
}
