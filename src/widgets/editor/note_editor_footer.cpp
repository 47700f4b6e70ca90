/*
 * Paints the strip under the editor and fills its labels, button and dot from values pushed in
 * through the show methods. Counts and time live in their labels alone, while the save status and
 * the linked notes are also kept as members, because their look or wording has to be rebuilt
 * later. A language change replays those two. A palette change runs restyle(), which recolours the
 * children and ends in showSaveStatus(), where the status colours are chosen. Choosing an entry in
 * the mentions menu goes out as linkedNoteChosen; the footer opens no note itself.
 */
#include "widgets/editor/note_editor_footer.h"

#include "models/note.h"
#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr QRgb kFailedRed = TamselColors::failureRed;

// The indicator's dot: a filled circle 6 pixels across.
class StatusDot final : public QWidget {
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent) { setFixedSize(6, 6); }
    // A plain field: setting it repaints nothing, so the caller has to follow with update(), as
    // showSaveStatus() does.
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, 6, 6));
    }
};

} // namespace

// The dot is held as a plain QWidget pointer but must be created as a StatusDot here, since
// showSaveStatus() casts it back without a check.
NoteEditorFooter::NoteEditorFooter(const LocaleTexts* locale, QWidget* parent)
    : QWidget(parent), m_locale(locale), m_counts(new QLabel(this)), m_mentions(new QToolButton(this)),
      m_dot(new StatusDot(this)), m_statusLabel(new QLabel(this)), m_updated(new QLabel(this)) {
    setObjectName(QStringLiteral("editorFooter"));
    m_counts->setObjectName(QStringLiteral("footerCounts"));
    m_statusLabel->setObjectName(QStringLiteral("footerSaveStatus"));
    m_updated->setObjectName(QStringLiteral("footerUpdated"));
    m_dot->setObjectName(QStringLiteral("footerSaveDot"));
    for (QLabel* label : {m_counts, m_statusLabel, m_updated})
        label->setTextFormat(Qt::PlainText);
    m_mentions->setObjectName(QStringLiteral("footerLinkedMentions"));
    m_mentions->setAutoRaise(true);
    m_mentions->setCursor(Qt::PointingHandCursor);
    m_mentions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Stays hidden until showLinkedMentions() brings a list that is not empty, and that call also
    // writes the button's first text.
    m_mentions->hide();
    connect(m_mentions, &QToolButton::clicked, this, &NoteEditorFooter::openMentionsMenu);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 7, 20, 7);
    layout->setSpacing(0);
    layout->addWidget(m_counts);
    layout->addSpacing(10);
    layout->addWidget(m_mentions, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addSpacing(5);
    layout->addWidget(m_statusLabel);
    layout->addSpacing(12);
    layout->addWidget(m_updated);

    // Replaying the stored status matters for the failed text, which comes from the locale. Counts
    // and time are fixed English, so they need no refresh here.
    connect(locale->change(), &LocaleChange::changed, this, [this] {
        showSaveStatus(m_statusValue);
        retextMentions();
    });
    restyle();
    showSaveStatus(AutoSaveStatus::idle);
}

// Numbers are written without digit grouping: 1200 and 6400 give "1200 words  •  6400 characters".
QString NoteEditorFooter::countsFor(int words, int characters) {
    return QString::number(words) + QStringLiteral(" words  \u2022  ") + QString::number(characters) +
           QStringLiteral(" characters");
}

// The stored time is converted to the computer's local zone first. The explicit locale keeps month
// names English, with an unpadded day and a 24-hour clock.
QString NoteEditorFooter::updatedFor(const Note& note) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Updated ") +
           english.toString(note.updatedAt.toLocalDateTime(), QStringLiteral("MMM d, yyyy  HH:mm"));
}

// Can be called freely with unchanged numbers: the label is touched only when the finished text
// differs.
void NoteEditorFooter::showCounts(int words, int characters) {
    const QString text = countsFor(words, characters);
    if (m_counts->text() != text)
        m_counts->setText(text);
}

void NoteEditorFooter::showUpdatedAt(const Note& note) {
    const QString text = updatedFor(note);
    if (m_updated->text() != text)
        m_updated->setText(text);
}

// Stores the status before drawing it, so that a later language or palette change can call this
// again with m_statusValue. It sets dot, text, font and text colour together; a new status needs
// its own case, or the text stays empty and the dot fully transparent.
void NoteEditorFooter::showSaveStatus(AutoSaveStatus status) {
    m_statusValue = status;
    QString text;
    QRgb dot = 0;
    const TamselPalette& palette = TamselTheme::of(this).palette();
    switch (status) {
    case AutoSaveStatus::idle:
        text = QStringLiteral("Saved locally");
        // Idle takes its dot colour from the current theme, unlike the other cases, which is one
        // reason restyle() has to come back through here.
        dot = palette.hintGrey;
        break;
    case AutoSaveStatus::saving:
        text = QStringLiteral("Saving...");
        dot = TamselPalette::amber;
        break;
    case AutoSaveStatus::saved:
        text = QStringLiteral("Saved locally just now");
        dot = TamselPalette::successGreen;
        break;
    case AutoSaveStatus::failed:
        text = m_locale->saveFailedStatus();
        dot = kFailedRed;
        break;
    }
    m_dotColor = QColor::fromRgba(dot);
    static_cast<StatusDot*>(m_dot)->color = m_dotColor;
    m_dot->update();
    QFont font = AppFonts::inter(11, status == AutoSaveStatus::saving ? 600 : 400);
    m_statusLabel->setFont(font);
    m_statusLabel->setText(text);
    // Set along with the text, so that a screen reader does not announce the previous status.
    m_statusLabel->setAccessibleName(text);
    QPalette p = m_statusLabel->palette();
    p.setColor(QPalette::WindowText,
               QColor::fromRgba(status == AutoSaveStatus::failed ? kFailedRed : palette.textMuted));
    m_statusLabel->setPalette(p);
}

// Returns early only if the list is the same and the button's visibility already fits it. An empty
// list on a fresh footer changes nothing, as the button starts hidden. isHidden() is asked rather
// than isVisible(), which would also be false while the footer's window is not shown yet.
void NoteEditorFooter::showLinkedMentions(const QList<std::pair<QString, QString>>& notes) {
    if (notes == m_mentionNotes && m_mentions->isHidden() == notes.isEmpty())
        return;
    m_mentionNotes = notes;
    retextMentions();
    m_mentions->setVisible(!notes.isEmpty());
}

void NoteEditorFooter::retextMentions() {
    if (!m_locale)
        return;
    const QString text = QStringLiteral("\u2197 ") + m_locale->linkedMentions(int(m_mentionNotes.size()));
    m_mentions->setText(text);
    // Leaves out the arrow, which is decoration and would otherwise be part of the spoken name.
    m_mentions->setAccessibleName(m_locale->linkedMentions(int(m_mentionNotes.size())));
}

// Builds a new menu from the current list at each opening; the menu deletes itself on closing, so
// no pointer to it is kept.
void NoteEditorFooter::openMentionsMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("linkedMentionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& [id, title] : std::as_const(m_mentionNotes)) {
        QString shown = title.isEmpty() ? QStringLiteral("Untitled") : title;
        // A "&" in a title is text, not a keyboard mark.
        shown.replace(u'&', QStringLiteral("&&"));
        // The id is captured by value, so the action still names the right note if
        // showLinkedMentions() replaces the list while the menu is open.
        menu->addAction(shown, this, [this, id] { emit linkedNoteChosen(id); });
    }
    // Opens upwards, the menu's bottom edge on the button's top: with the button at y 700 and a
    // menu 120 high, it starts at 580. popup() returns at once, and the choice arrives later
    // through the action.
    menu->popup(m_mentions->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
}

QString NoteEditorFooter::countsText() const {
    return m_counts->text();
}

QString NoteEditorFooter::saveStatusText() const {
    return m_statusLabel->text();
}

QString NoteEditorFooter::updatedText() const {
    return m_updated->text();
}

void NoteEditorFooter::paintEvent(QPaintEvent*) {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(palette.editorArea));
    painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(palette.border));
}

void NoteEditorFooter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// Sets palettes on the children, not on the footer, so the PaletteChange that leads here is not
// raised again for the footer. The status label is left to showSaveStatus(), because its colour
// depends on the status.
void NoteEditorFooter::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    for (QLabel* label : {m_counts, m_updated}) {
        label->setFont(AppFonts::inter(11));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(palette.textMuted));
        label->setPalette(p);
    }
    m_mentions->setFont(AppFonts::inter(11, 500));
    QPalette mentions = m_mentions->palette();
    mentions.setColor(QPalette::ButtonText, TamselTheme::of(this).accent());
    mentions.setColor(QPalette::WindowText, TamselTheme::of(this).accent());
    m_mentions->setPalette(mentions);
    if (m_locale)
        showSaveStatus(m_statusValue);
}
