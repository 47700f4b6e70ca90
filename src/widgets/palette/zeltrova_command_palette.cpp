/*
 * Shows the notes that match the typed text and lets the keyboard, the mouse or an assistive tool
 * pick one. rebuild() is the centre: it reads the field, asks the note store for ids, fills the
 * model, sizes the result area and ends by bringing the highlight into line. The highlighted row
 * lives in m_selectedIndex; the delegate's row and the list's selection are copies that
 * showHighlight() updates from it. Keyboard focus stays in the field, so eventFilter() takes the
 * keys meant for the list. Changes in the store go through scheduleRebuild(), while typing and a
 * change of language rebuild at once.
 */
#include "widgets/palette/zeltrova_command_palette.h"

#include "providers/locale_texts.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "shortcuts/app_intents.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/palette/palette_result_delegate.h"
#include "widgets/palette/palette_result_list.h"
#include "widgets/shared/dialog_panel_look.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_kbd_badge.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The command key glyph of the icon font: the palette's mark.
constexpr auto kPaletteMark = static_cast<MaterialIcon>(0xEAE7);
// With no match the list's height would come to 0, so the area needs a height of its own to show
// the message.
constexpr int kEmptyAreaHeight = 72;

// The small tinted square behind the palette mark.
class MarkBox final : public QWidget {
public:
    explicit MarkBox(QWidget* parent) : QWidget(parent) { setFixedSize(30, 30); }
    void setAccent(const QColor& accent) {
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The alpha is set on a copy, so m_accent stays as given. m_accent is invalid until
        // restyle() sets it, which the constructor does before the first paint.
        QColor fill = m_accent;
        fill.setAlphaF(0.15);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }

private:
    QColor m_accent;
};

} // namespace

// Members are initialised in the order the header declares them, not the order written here.
// m_markBox must stay declared before m_mark, m_resultArea before m_list and m_empty, and m_list
// before m_delegate, because the later ones are built from the earlier.
ZeltrovaCommandPalette::ZeltrovaCommandPalette(NoteProvider* notes, ThemeProvider* theme, const LocaleTexts* locale,
                                               QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_notes(notes), m_theme(theme), m_locale(locale),
      m_markBox(new MarkBox(panel())), m_mark(new TamselGlyph(kPaletteMark, 16, m_markBox)),
      m_field(new QLineEdit(panel())), m_escBadge(new TamselKbdBadge(QStringLiteral("ESC"), panel())),
      m_divider(new QWidget(panel())), m_section(new QLabel(panel())), m_resultArea(new QStackedWidget(panel())),
      m_list(new QListView(m_resultArea)), m_empty(new QLabel(m_resultArea)),
      m_model(new PaletteResultModel(notes, this)), m_delegate(new PaletteResultDelegate(m_list->viewport())) {
    setObjectName(QStringLiteral("commandPalette"));
    setPanelTop(panelTop);
    panel()->setFixedWidth(panelWidth);
    // The colours are worked out inside the function, not captured, so each call gives those in
    // force at that moment.
    new DialogPanelLook(panel(), [this] {
        const bool dark = TamselTheme::of(this).dark;
        return DialogPanelLook::Look{QColor::fromRgba(TamselPalette::forBrightness(dark).panel),
                                     QColor::fromRgba(m_theme->accentColor()), 1.5, 12};
    });

    // (30 - 16) / 2 = 7 centres the 16-pixel glyph in the 30-pixel box.
    m_mark->move(7, 7);
    m_field->setObjectName(QStringLiteral("paletteSearchField"));
    m_field->setFrame(false);
    m_field->setFont(AppFonts::inter(15));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The filter sees the field's keys before the field does, so arrows and Enter can act on the
    // list while the text cursor stays where it is.
    m_field->installEventFilter(this);
    m_escBadge->setObjectName(QStringLiteral("paletteEscBadge"));
    m_escBadge->setAccessibleName(QStringLiteral("ESC"));
    m_divider->setFixedHeight(1);
    // A plain widget paints nothing by itself; with this it fills with the Window colour that
    // restyle() sets.
    m_divider->setAutoFillBackground(true);
    m_section->setObjectName(QStringLiteral("paletteSectionLabel"));
    QFont sectionFont = AppFonts::inter(11, 700);
    sectionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_section->setFont(sectionFont);

    m_list->setObjectName(QStringLiteral("paletteResults"));
    // Must come before the connection to selectionModel() below: setModel() gives the view a new
    // selection model, and a connection to an earlier one would hear nothing.
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(PaletteResultDelegate::rowSpacing / 2); // around each entry: half a gap each side
    m_list->setFrameShape(QFrame::NoFrame);
    // A click on the list must not take the focus from the field, or keys would stop reaching
    // eventFilter().
    m_list->setFocusPolicy(Qt::NoFocus);
    // The highlighted entry is the list's selected one, so that assistive tools read it as selected and can
    // move it (the delegate draws the highlight itself).
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_empty->setObjectName(QStringLiteral("paletteNoResults"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(AppFonts::inter(13));
    m_resultArea->addWidget(m_list);
    m_resultArea->addWidget(m_empty);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->setSpacing(12);
    header->addWidget(m_markBox);
    header->addWidget(m_field, 1);
    header->addWidget(m_escBadge);
    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(2, 2, 2, 10);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_divider);
    layout->addSpacing(10);
    auto* sectionRow = new QHBoxLayout;
    sectionRow->setContentsMargins(16, 0, 16, 6);
    sectionRow->addWidget(m_section);
    layout->addLayout(sectionRow);
    auto* results = new QHBoxLayout;
    results->setContentsMargins(10, 0, 10, 0);
    results->addWidget(m_resultArea);
    layout->addLayout(results);

    // textEdited comes only from the user's typing; text set by setText() does not rebuild the
    // list. A new query puts the highlight back on the first result.
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_selectedIndex = 0;
        rebuild();
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    // An entry selected by an assistive tool takes the highlight. The selection emptied (the tool unselects,
    // or clears before it selects) comes back to the highlighted entry once the tool is done.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& added) {
                if (!added.isEmpty()) {
                    const int row = added.indexes().constLast().row();
                    // showHighlight() sets m_selectedIndex's row as the selection, which comes
                    // back here; the rows are then equal and the round ends.
                    if (row != m_selectedIndex) {
                        m_selectedIndex = row;
                        showHighlight(true);
                    }
                } else if (!m_list->selectionModel()->hasSelection()) {
                    QTimer::singleShot(0, this, [this] {
                        if (!m_list->selectionModel()->hasSelection())
                            showHighlight(false);
                    });
                }
            });
    // What the list shows depends on the notes, the folders and their locks, not on the save status.
    connect(m_notes, &NoteProvider::noteChanged, this, &ZeltrovaCommandPalette::scheduleRebuild);
    connect(m_notes, &NoteProvider::viewChanged, this, &ZeltrovaCommandPalette::scheduleRebuild);
    connect(m_notes, &NoteProvider::foldersChanged, this, &ZeltrovaCommandPalette::scheduleRebuild);
    connect(m_theme, &ThemeProvider::changed, this, &ZeltrovaCommandPalette::restyle);
    // The section label is written by rebuild(), not by retext(), so a change of language needs
    // both.
    connect(m_locale->change(), &LocaleChange::changed, this, [this] {
        retext();
        rebuild();
    });

    // These come last because they use the widgets, the model and the delegate set up above. With
    // the field still empty, rebuild() lists the recent notes.
    retext();
    restyle();
    rebuild();
}

QStringList ZeltrovaCommandPalette::resultIds() const {
    return m_model->ids();
}

QString ZeltrovaCommandPalette::sectionLabel() const {
    return m_section->text();
}

void ZeltrovaCommandPalette::retext() {
    m_field->setPlaceholderText(m_locale->commandSearchHint());
    // A field without a visible label is known by its hint.
    m_field->setAccessibleName(m_locale->commandSearchHint());
    m_empty->setText(m_locale->noNotesFound());
    m_empty->setAccessibleName(m_empty->text());
}

// Runs from the constructor, on a theme change and on a palette change. It starts from each
// child's present palette and replaces only the roles named, so the others stay.
void ZeltrovaCommandPalette::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    const TamselPalette& colors = TamselPalette::forBrightness(dark);
    const QColor accent = QColor::fromRgba(m_theme->accentColor());
    static_cast<MarkBox*>(m_markBox)->setAccent(accent);
    m_mark->setColor(accent);

    QPalette field = m_field->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, QColor::fromRgba(colors.textPrimary));
    field.setColor(QPalette::PlaceholderText, QColor::fromRgba(colors.hintGrey));
    m_field->setPalette(field);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));

    QPalette divider = m_divider->palette();
    divider.setColor(QPalette::Window, QColor::fromRgba(colors.border));
    m_divider->setPalette(divider);
    QPalette section = m_section->palette();
    section.setColor(QPalette::WindowText, QColor::fromRgba(colors.textMuted));
    m_section->setPalette(section);
    QPalette empty = m_empty->palette();
    empty.setColor(QPalette::WindowText, QColor::fromRgba(colors.textSecondary));
    m_empty->setPalette(empty);

    applyThinScrollBar(m_list, dark);
    m_delegate->setDark(dark);
    m_delegate->setAccent(accent);
    m_list->viewport()->update();
    panel()->update();
}

// The first notification starts a timer of 0 ms and sets the flag; the ones that follow before the
// event loop runs it return early. Three signals in a row thus give one rebuild.
void ZeltrovaCommandPalette::scheduleRebuild() {
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // One rebuild for the several notifications of one change.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so that a notification raised during it can schedule the
        // next one.
        m_rebuildPending = false;
        rebuild();
    });
}

void ZeltrovaCommandPalette::rebuild() {
    // A field with only spaces counts as empty and shows the recent notes; " Foo " searches for
    // "foo".
    const QString query = m_field->text().trimmed().toLower();
    QStringList ids = m_notes->liveNoteIdsContaining(query, query.isEmpty() ? emptyQueryCount : -1);
    // Read before the move below, after which ids must not be used for its size.
    const int count = int(ids.size());
    m_model->setIds(std::move(ids));
    // A list that shrinks from 5 to 3 moves a highlight on row 4 to row 2. With no results the
    // index keeps its value, and showHighlight() and choose() stop at a row the model does not
    // have.
    if (m_selectedIndex >= count && count > 0)
        m_selectedIndex = count - 1;

    if (query.isEmpty())
        m_section->setText(m_locale->isJapanese() ? QStringLiteral("最近のメモ")
                                                  : QStringLiteral("RECENT KNOWLEDGE NOTES"));
    else
        m_section->setText(QStringLiteral("%1 (%2)").arg(m_locale->notesCategory()).arg(count));
    m_section->setAccessibleName(m_section->text());

    m_resultArea->setCurrentWidget(count > 0 ? static_cast<QWidget*>(m_list) : m_empty);
    // The list puts half of rowSpacing on each side of an entry, so an entry takes rowHeight +
    // rowSpacing. Past maxResultsHeight the area stops growing and the list scrolls.
    const int step = PaletteResultDelegate::rowHeight + PaletteResultDelegate::rowSpacing;
    const int listHeight = count * step + 2 * m_list->frameWidth();
    m_resultArea->setFixedHeight(count > 0 ? qMin(maxResultsHeight, listHeight) : kEmptyAreaHeight);
    // No animation here, since the rows themselves may have changed. The placement is updated
    // after the new height is set.
    showHighlight(false);
    updatePlacement();
}

void ZeltrovaCommandPalette::showHighlight(bool animate) {
    m_delegate->setHighlightedRow(m_selectedIndex, animate);
    if (m_selectedIndex >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(m_selectedIndex);
    // Both are tested because a row can be selected without being the current one. When both
    // already agree, the selection model is left alone.
    if (!m_list->selectionModel()->isSelected(index) || m_list->currentIndex() != index)
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ZeltrovaCommandPalette::moveHighlight(int step) {
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    // Adding count keeps the remainder from going negative: with 5 rows, up from row 0 gives (0 -
    // 1 + 5) % 5 = 4, and down from row 4 gives 10 % 5 = 0.
    m_selectedIndex = (m_selectedIndex + step + count) % count;
    showHighlight(true);
}

void ZeltrovaCommandPalette::choose(int row) {
    // Enter passes m_selectedIndex, which lies outside the model when there are no results; the
    // palette then stays open.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString id = m_model->ids().at(row);
    m_notes->selectNote(id);
    dismiss();
}

bool ZeltrovaCommandPalette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        // With a modifier held, as in Shift+Up, the key is not one of the palette's own and goes
        // on to the key binding test below.
        const bool handled = key->modifiers() == Qt::NoModifier &&
                             (code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_Return ||
                              code == Qt::Key_Escape);
        if (handled) {
            // The repeat is consumed rather than passed on, so neither the field nor the base
            // class acts on it.
            if (key->isAutoRepeat())
                return true; // a held key counts once
            if (code == Qt::Key_Up)
                moveHighlight(-1);
            else if (code == Qt::Key_Down)
                moveHighlight(1);
            else if (code == Qt::Key_Return)
                choose(m_selectedIndex);
            else
                dismiss();
            return true;
        }
        // The window's own key combinations do nothing here (Ctrl+K again would otherwise cut the text).
        if (matchKeyBinding(code, key->modifiers()))
            return true;
    }
    return ModalDialog::eventFilter(watched, event);
}

// restyle() sets colours on the children one by one, so they have to be set again when this
// widget's palette changes.
void ZeltrovaCommandPalette::changeEvent(QEvent* event) {
    ModalDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}
