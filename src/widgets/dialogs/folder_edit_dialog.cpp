/*
 * Builds the form that creates or edits a folder: name, icon, colour and optional protection with
 * a password. The two static openers differ in texts, start values and the callback that hands the
 * result to the notes provider. The choices live in m_selectedIcon, m_selectedColor and
 * m_isProtected; a change writes the member first and then calls refreshTint(), which brings
 * checked states and tints back in line. confirm() gathers the values, runs the callback at most
 * once and dismisses, while Cancel dismisses without it. WrapRow arranges the tiles and circles,
 * which paint themselves.
 */
#include "widgets/dialogs/folder_edit_dialog.h"

#include "main/app_scope.h"
#include "models/folder.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/dialogs/folder_dialog_button.h"
#include "widgets/dialogs/folder_dialog_colors.h"
#include "widgets/dialogs/folder_dialog_field.h"
#include "widgets/dialogs/folder_dialog_switch.h"
#include "widgets/shared/elided_label.h"
#include "widgets/shared/fitting_scroll_area.h"
#include "widgets/shared/folder_glyphs.h"
#include "widgets/shared/tamsel_glyph.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QScrollArea>

namespace {

constexpr int kChoiceGap = 8;
constexpr int kIconTile = 32;
constexpr int kColorCircle = 28;
// Room around a colour circle for its glow; half of the gap between two circles is this margin.
constexpr int kGlowRoom = kChoiceGap / 2;

QColor argb(qint64 value) {
    return QColor::fromRgba(folderRgba(value));
}

// Fixed-size choices in rows that wrap at the available width, `gap` apart.
class WrapRow final : public QWidget {
public:
    WrapRow(int gap, QWidget* parent) : QWidget(parent), m_gap(gap) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells the parent layout to ask heightForWidth(), since the number of rows depends on the
        // width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void add(QWidget* child) {
        child->setParent(this);
        m_items.append(child);
        // A new item may start another row, so the layout has to ask for the height again.
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same placement that resizeEvent() applies, so the height reported and the
    // rows laid out cannot disagree.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {FolderEditDialog::columnWidth, heightForWidth(FolderEditDialog::columnWidth)}; }
    // The zero width lets the row shrink below the column width; the items then wrap into more
    // rows.
    QSize minimumSizeHint() const override { return {0, heightForWidth(FolderEditDialog::columnWidth)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    // Walks the items from left to right and returns the height used; geometry is set only if
    // apply is true. Three 32 px tiles with a gap of 8 at width 100: the first two sit at x = 0
    // and 40, the third would end at 112 and wraps to y = 40, so the result is 72. Without items
    // it is 0.
    int place(int width, bool apply) const {
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (QWidget* item : m_items) {
            const QSize size = item->sizeHint();
            // The test for x > 0 keeps an item wider than the whole row in its own row, without an
            // empty row before it. The gap after an item does not count: three tiles still fit
            // into exactly 112.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + m_gap;
                rowHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + m_gap;
            rowHeight = qMax(rowHeight, size.height());
        }
        return y + rowHeight;
    }

    int m_gap;
    QList<QWidget*> m_items;
};

// One icon of the folder icon set, as a tile to pick.
class IconChoice final : public QAbstractButton {
public:
    IconChoice(const QString& key, QWidget* parent) : QAbstractButton(parent), m_key(key) {
        setObjectName(QStringLiteral("iconChoice_") + key);
        setAccessibleName(key);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    QString key() const { return m_key; }
    // The tint is the folder colour chosen in the form. refreshTint() passes it to every tile, so
    // that a tile already has it when it becomes checked.
    void setTint(const QColor& color) {
        m_tint = color;
        update();
    }
    QSize sizeHint() const override { return {kIconTile, kIconTile}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = TamselTheme::of(this).dark;
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor iconColor;
        if (isChecked()) {
            QColor fill = m_tint;
            fill.setAlphaF(0.15f);
            painter.setBrush(fill);
            painter.setPen(QPen(m_tint, 1.5));
            iconColor = m_tint;
        } else {
            painter.setBrush(TamselColors::raisedFill.color(dark));
            painter.setPen(Qt::NoPen);
            // The values are ARGB: white at about 70 % opacity on dark, black at about 87 % on
            // light.
            iconColor = QColor::fromRgba(dark ? 0xB3FFFFFF : 0xDE000000);
        }
        painter.drawRoundedRect(box, 8, 8);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(TamselTheme::of(this).accent(), 1, Qt::DotLine));
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 6, 6);
        }
        MaterialIcons::paint(painter, QRectF(rect()), folderGlyph(Folder::iconForKey(m_key)), 18, iconColor);
    }

private:
    QString m_key;
    QColor m_tint;
};

// One colour of the folder palette, as a filled circle to pick.
class ColorChoice final : public QAbstractButton {
public:
    ColorChoice(qint64 value, const char* name, QWidget* parent) : QAbstractButton(parent), m_value(value) {
        // The name carries the colour as eight hex digits padded with zeros, so an rgba of
        // 0xFF10B981 ends in "ff10b981". The cast to an unsigned type keeps the number positive.
        setObjectName(QStringLiteral("colorChoice_%1").arg(quint32(folderRgba(value)), 8, 16, QLatin1Char('0')));
        setAccessibleName(QString::fromLatin1(name));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    qint64 value() const { return m_value; }
    // 28 px for the circle and 4 px of glow room on each side make 36 px.
    QSize sizeHint() const override { return {kColorCircle + 2 * kGlowRoom, kColorCircle + 2 * kGlowRoom}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = argb(m_value);
        const QRectF circle(kGlowRoom, kGlowRoom, kColorCircle, kColorCircle);
        if (isChecked()) {
            // A soft glow of the circle's own colour at half opacity, blurred over a few pixels.
            for (int step = 4; step >= 1; --step) {
                QColor glow = color;
                glow.setAlphaF(0.5f * 0.22f * float(5 - step));
                painter.setPen(Qt::NoPen);
                painter.setBrush(glow);
                const qreal grow = 1 + step * 0.75;
                painter.drawEllipse(circle.adjusted(-grow, -grow, grow, grow));
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(circle);
        if (isChecked()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 2.5));
            // Moved in by half the pen width, so the white ring ends at the circle's edge instead
            // of covering the glow.
            painter.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
            MaterialIcons::paint(painter, circle, MaterialIcon::check, 16, Qt::white);
        }
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(TamselTheme::of(this).accent(), 1, Qt::DotLine));
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    qint64 m_value;
};

QLabel* caption(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    // The colour is left to restyle(), which sets it again on each palette change.
    label->setFont(AppFonts::inter(12, 600));
    return label;
}

} // namespace

// The colours a folder can take. They are stored in the data as they are and stay the same in both themes:
// the user's choice, not colours of the theme.
const QList<FolderEditDialog::ColorOption>& FolderEditDialog::colorPalette() {
    // The default colour is one of the entries, so a new folder opens with a circle already
    // chosen. The list is static, so the returned reference stays valid.
    static const QList<ColorOption> colors = {
        {kDefaultFolderColor, "Indigo"}, {0xFF10B981LL, "Emerald green"}, {0xFFF59E0BLL, "Amber"},
        {0xFFEF4444LL, "Red"},    {0xFF06B6D4LL, "Cyan"},          {0xFF8B5CF6LL, "Violet"},
        {0xFFEC4899LL, "Pink"},   {0xFF64748BLL, "Slate grey"},
    };
    return colors;
}

FolderEditDialog::FolderEditDialog(QWidget* anyWidgetInWindow, const LocaleTexts* locale, const QString& title,
                                   const QString& confirmLabel, const Initial& initial, SaveAction onSave)
    : ModalDialog(anyWidgetInWindow), m_locale(locale), m_onSave(std::move(onSave)),
      m_selectedIcon(initial.iconName.value_or(QStringLiteral("folder"))),
      m_selectedColor(initial.colorValue.value_or(kDefaultFolderColor)),
      m_isProtected(initial.isProtected.value_or(false)) {
    setObjectName(QStringLiteral("folderEditDialog"));
    panel()->setAccessibleName(title);

    auto* scroll = new FittingScrollArea(columnWidth, panel());
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("folderEditColumn"));
    column->setAutoFillBackground(false);
    scroll->setWidget(column);
    // Has to come after setWidget(), because QScrollArea::setWidget() turns automatic background
    // filling on.
    column->setAutoFillBackground(false); // the panel's colour shows through

    m_title = new QLabel(title, column);
    m_title->setObjectName(QStringLiteral("folderDialogTitle"));
    m_title->setFont(AppFonts::inter(17, 700));

    m_name = new FolderDialogField(column);
    m_name->setObjectName(QStringLiteral("folderNameField"));
    m_name->setLabel(QStringLiteral("Folder Name (フォルダ名)"));
    m_name->setHint(QStringLiteral("Enter folder name..."));
    m_name->lineEdit()->setText(initial.name.value_or(QString()));

    m_iconCaption = caption(column, QStringLiteral("Select Icon (アイコンを選択)"));
    auto* icons = new WrapRow(kChoiceGap, column);
    for (const char* key : kFolderIconKeys) {
        auto* choice = new IconChoice(QString::fromLatin1(key), icons);
        icons->add(choice);
        m_iconChoices.append(choice);
        // Toggled, not clicked, so that an assistive tool's toggle action chooses too; the chosen one
        // stays checked.
        connect(choice, &QAbstractButton::toggled, this, [this, choice](bool checked) {
            // Choosing B while A is chosen: B reports true, selectIcon() stores B, and
            // refreshTint() unchecks A, whose report of false matches neither branch. Clicking A
            // while it is chosen reports false, and the second branch checks it again. This ends
            // because setChecked() emits nothing when the state is unchanged.
            if (checked)
                selectIcon(choice->key());
            else if (choice->key() == m_selectedIcon)
                choice->setChecked(true);
        });
    }

    m_colorCaption = caption(column, QStringLiteral("Select Color (カラーを選択)"));
    // The circles carry their own glow room, which also makes the gap between two of them.
    auto* colors = new WrapRow(0, column);
    for (const ColorOption& option : colorPalette()) {
        auto* choice = new ColorChoice(option.value, option.name, colors);
        colors->add(choice);
        m_colorChoices.append(choice);
        connect(choice, &QAbstractButton::toggled, this, [this, choice](bool checked) {
            // Works like the icon tiles: the stored value decides, and a click on the chosen
            // circle cannot clear it.
            if (checked)
                selectColor(choice->value());
            else if (choice->value() == m_selectedColor)
                choice->setChecked(true);
        });
    }

    auto* protectionRow = new QWidget(column);
    m_protectionIcon = new TamselGlyph(MaterialIcon::lockOutline, 18, protectionRow);
    m_protectionLabel = new QLabel(protectionRow);
    m_protectionLabel->setObjectName(QStringLiteral("protectionLabel"));
    m_protectionLabel->setFont(AppFonts::inter(14, 500));
    m_protectionSwitch = new FolderDialogSwitch(protectionRow);
    m_protectionSwitch->setObjectName(QStringLiteral("protectionSwitch"));
    // Set before the signal is connected. Otherwise a protected folder would run setProtection()
    // here, while m_password does not exist yet.
    m_protectionSwitch->setChecked(m_isProtected);
    auto* protectionLayout = new QHBoxLayout(protectionRow);
    protectionLayout->setContentsMargins(0, 0, 0, 0);
    protectionLayout->setSpacing(10);
    protectionLayout->addWidget(m_protectionIcon);
    protectionLayout->addWidget(m_protectionLabel, 1);
    protectionLayout->addWidget(m_protectionSwitch);
    connect(m_protectionSwitch, &QAbstractButton::toggled, this, &FolderEditDialog::setProtection);

    m_password = new FolderDialogField(column);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setLeadingIcon(MaterialIcon::key);
    m_password->setPasswordMode(true);
    // The start state is applied directly, as the switch was set without a signal reaching
    // setProtection().
    m_password->setVisible(m_isProtected);

    m_cancel = new FolderDialogButton(QStringLiteral("Cancel"), column);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm = new FolderDialogButton(confirmLabel, column);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    connect(m_cancel, &QAbstractButton::clicked, this, &ModalDialog::dismiss);
    connect(m_confirm, &QAbstractButton::clicked, this, &FolderEditDialog::confirm);
    // Return in the name field takes the same path as the confirm button, including the check for
    // an empty name.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &FolderEditDialog::confirm);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(18);
    layout->addWidget(m_name);
    layout->addSpacing(18);
    layout->addWidget(m_iconCaption);
    layout->addSpacing(10);
    layout->addWidget(icons);
    layout->addSpacing(18);
    layout->addWidget(m_colorCaption);
    layout->addSpacing(6);
    layout->addWidget(colors);
    layout->addSpacing(16);
    layout->addWidget(protectionRow);
    layout->addSpacing(12);
    layout->addWidget(m_password);
    layout->addSpacing(20);
    layout->addLayout(buttons);

    auto* outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 22, 24, 20);
    outer->addWidget(scroll);

    // Without a locale there is nothing to follow. With one, the texts taken from it change while
    // the form is open.
    if (m_locale)
        connect(m_locale->change(), &LocaleChange::changed, this, &FolderEditDialog::retext);
    retext();
    // Must run after all widgets exist: restyle() ends in refreshTint(), which touches the
    // choices, the switch, both fields and the confirm button. This first pass also checks the
    // start icon and colour, and their toggled signals lead back into refreshTint() without
    // changing anything further.
    restyle();
    // Tab goes from the name straight to the first icon tile. first() needs a non-empty list, so
    // there must be at least one icon key.
    setTabOrder(m_name->lineEdit(), m_iconChoices.first());
}

FolderEditDialog* FolderEditDialog::openCreateForm(QWidget* anyWidgetInWindow, AppScope* scope) {
    auto* dialog = new FolderEditDialog(anyWidgetInWindow, &scope->locale(),
                                        QStringLiteral("New Folder (新規フォルダ作成)"), QStringLiteral("Create"),
                                        Initial{}, [scope](const Values& values) {
                                            scope->notes().createFolder(values.name, values.iconName,
                                                                        values.colorValue, values.isProtected,
                                                                        values.password);
                                        });
    dialog->open();
    return dialog;
}

FolderEditDialog* FolderEditDialog::openEditForm(QWidget* anyWidgetInWindow, AppScope* scope,
                                                 const Folder& folder) {
    // The values are positional and must follow the order of the members in Initial. The folder's
    // password is not among them, so the password field starts empty when editing.
    const Initial initial{folder.name, folder.iconName, folder.colorValue, folder.isProtected};
    // Copied for the callback, which runs long after this function has returned and the folder
    // reference may be gone.
    const QString id = folder.id;
    auto* dialog = new FolderEditDialog(anyWidgetInWindow, &scope->locale(),
                                        QStringLiteral("Edit Folder (フォルダ設定の編集)"), QStringLiteral("Save"),
                                        initial, [scope, id](const Values& values) {
                                            scope->notes().updateFolderDetails(id, values.name, values.iconName,
                                                                               values.colorValue,
                                                                               values.isProtected, values.password);
                                        });
    dialog->open();
    return dialog;
}

void FolderEditDialog::confirm() {
    // Guards against a second confirmation, such as Return followed by a click, which would
    // otherwise create the folder twice.
    if (m_saved || !isOpen())
        return;
    const QString name = m_name->text().trimmed();
    // A name of nothing but spaces is trimmed to empty too. The form then stays open and saves
    // nothing.
    if (name.isEmpty())
        return;
    Values values;
    values.name = name;
    values.iconName = m_selectedIcon;
    values.colorValue = m_selectedColor;
    values.isProtected = m_isProtected;
    // Text typed before protection was switched off remains in the hidden field, so it is taken
    // over only while protection is on. Otherwise the password keeps its default.
    if (m_isProtected)
        values.password = m_password->text().trimmed();
    // Set before the callback, so that a confirmation arriving while it runs is already refused.
    m_saved = true;
    if (m_onSave)
        m_onSave(values);
    dismiss();
}

void FolderEditDialog::selectIcon(const QString& key) {
    // Stored before refreshTint(), because the toggled handlers compare against this member. In
    // the reverse order the old tile would check itself again.
    m_selectedIcon = key;
    refreshTint();
}

void FolderEditDialog::selectColor(qint64 value) {
    m_selectedColor = value;
    refreshTint();
}

// Reached through the switch's toggled signal. Hiding the password field does not clear it, so
// switching protection off and on again brings the typed text back.
void FolderEditDialog::setProtection(bool on) {
    m_isProtected = on;
    m_password->setVisible(on);
    refreshTint();
}

// Renews the texts that come from the locale; title, captions and buttons keep the wording from
// construction. Without a locale the protection label stays empty.
void FolderEditDialog::retext() {
    if (!m_locale)
        return;
    m_protectionLabel->setText(m_locale->passwordProtectionLabel());
    m_protectionSwitch->setAccessibleName(m_locale->passwordProtectionLabel());
    m_password->setLabel(m_locale->enterPasswordHint());
}

// Brings the widgets in line with the three stored choices. It can be repeated freely, since
// setChecked() emits only on a real change, and it may be entered again through the toggled
// handlers while it runs.
void FolderEditDialog::refreshTint() {
    const QColor chosen = argb(m_selectedColor);
    for (QWidget* widget : m_iconChoices) {
        // The cast is valid because the constructor appends nothing but IconChoice objects to this
        // list; the same holds for ColorChoice below.
        auto* choice = static_cast<IconChoice*>(widget);
        choice->setChecked(choice->key() == m_selectedIcon);
        choice->setTint(chosen);
    }
    // A stored colour outside the palette leaves every circle unchosen.
    for (QWidget* widget : m_colorChoices) {
        auto* choice = static_cast<ColorChoice*>(widget);
        choice->setChecked(choice->value() == m_selectedColor);
    }
    // The lock and its label take the folder's colour while protection is on and a fixed grey
    // otherwise. The switch gets the chosen colour in both cases, as it uses it for the focus ring
    // too.
    const QColor rowColor = m_isProtected ? chosen : QColor::fromRgba(TamselColors::slateGrey);
    m_protectionIcon->setColor(rowColor);
    QPalette labelPalette = m_protectionLabel->palette();
    labelPalette.setColor(QPalette::WindowText, rowColor);
    m_protectionLabel->setPalette(labelPalette);
    m_protectionSwitch->setTrackColor(chosen);
    m_name->setFocusColor(chosen);
    m_password->setFocusColor(chosen);
    m_confirm->setFillColor(chosen);
}

void FolderEditDialog::restyle() {
    for (QLabel* label : {m_title, m_iconCaption, m_colorCaption}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label == m_title ? FolderDialogColors::text(this)
                                                                : FolderDialogColors::muted(this));
        label->setPalette(palette);
    }
    // The row colour and the tints are applied again together with the label colours, so one call
    // covers the whole form.
    refreshTint();
}

void FolderEditDialog::changeEvent(QEvent* event) {
    // restyle() sets palettes on child widgets and not on the dialog, so it does not trigger this
    // branch again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    ModalDialog::changeEvent(event);
}
