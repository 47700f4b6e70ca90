/*
 * Checks an icon button, a search field, a key badge and a pair of pin icons against exact sizes,
 * ARGB colours and pixel counts. Widget tests set the theme with useAppStyle() before they build
 * anything, and the colour tests run once with a dark and once with a light row. Results are read
 * through the widgets' getters and, for painted colours, from a grabbed image. hover() and
 * hand-made help events take the place of a real pointer, while the QTRY macros run the event loop
 * until an animated or delayed change has arrived.
 */
#include "ui_sandbox.h"

#include "theme/material_icons.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/tamsel_kbd_badge.h"
#include "widgets/shared/tamsel_search_input.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. The
// class has no fields, so widgets live within one test; what carries over is application-wide,
// such as the style and the tooltip.
class TamselUiComponentsTest final : public QObject {
    Q_OBJECT

private slots:
    void iconButton_colorsFollowThemeAndHover_data();
    void iconButton_colorsFollowThemeAndHover();
    void iconButton_fixedColorStaysWhileHovered();
    void iconButton_boxPadsIconAndClickRunsAction();
    void iconButton_tooltipOnlyWhenGiven();
    void searchInput_boxAndColors_data();
    void searchInput_boxAndColors();
    void searchInput_clearButtonFollowsText();
    void searchInput_clearReportsEmptyTextThenCleared();
    void searchInput_everyEditReportsFullText();
    void kbdBadge_drawsFillBorderAndLabel_data();
    void kbdBadge_drawsFillBorderAndLabel();
    void outlinedPin_isTheFilledPinsContour();
};

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is. sendEvent() returns after the widget has handled the event, and callers can
// check the hover state on the next line.
static void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

// Colours are ARGB, with the alpha in the top byte. The light hovered colour 0xDD000000 is
// therefore a translucent black, and comparing the full rgba() value covers its opacity as well.
void TamselUiComponentsTest::iconButton_colorsFollowThemeAndHover_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("idle");
    QTest::addColumn<uint>("hovered");
    QTest::addColumn<uint>("background");
    QTest::newRow("dark") << true << 0xFF9CA3AFu << 0xFFFFFFFFu << 0xFF262831u;
    QTest::newRow("light") << false << 0xFF6B7280u << 0xDD000000u << 0xFFE5E7EBu;
}

void TamselUiComponentsTest::iconButton_colorsFollowThemeAndHover() {
    QFETCH(bool, dark);
    QFETCH(uint, idle);
    QFETCH(uint, hovered);
    QFETCH(uint, background);
    useAppStyle(dark);
    TamselIconButton button(MaterialIcon::settings, 14);
    button.show();
    QVERIFY(!button.isHovered());
    QCOMPARE(button.effectiveIconColor().rgba(), idle);
    // Just the alpha is compared: a fully transparent background shows nothing, whatever its other
    // channels hold.
    QCOMPARE(button.currentBackground().alpha(), 0);

    hover(&button, true);
    QVERIFY(button.isHovered());
    // The icon colour switches at once, unlike the background, so it is compared without waiting.
    QCOMPARE(button.effectiveIconColor().rgba(), hovered);
    // The highlight fades in rather than jumping.
    QVERIFY(button.currentBackground().alpha() < 255);
    QTRY_COMPARE(button.currentBackground().rgba(), background);
    // Painted: the corner inside the radius stays clear, the box under the icon is the highlight.
    const QImage image = button.grab().toImage();
    // The button is 14 + 12 = 26 pixels wide. Column 3 at half height lies in the padding left of
    // the icon and away from the rounded corners, so it shows the plain highlight.
    QCOMPARE(image.pixelColor(3, image.height() / 2).rgba(), background);

    hover(&button, false);
    QVERIFY(!button.isHovered());
    QCOMPARE(button.effectiveIconColor().rgba(), idle);
    // Leaving fades too, so the background needs the event loop to get back to alpha 0.
    QTRY_COMPARE(button.currentBackground().alpha(), 0);
}

void TamselUiComponentsTest::iconButton_fixedColorStaysWhileHovered() {
    useAppStyle(true);
    TamselIconButton button(MaterialIcon::close, 14);
    // A colour set by hand overrides the themed idle and hovered colours, but the highlight behind
    // the icon still comes from the theme.
    button.setColor(QColor::fromRgba(0xFFFF5252));
    button.show();
    QCOMPARE(button.effectiveIconColor().rgba(), 0xFFFF5252u);
    hover(&button, true);
    QCOMPARE(button.effectiveIconColor().rgba(), 0xFFFF5252u);
    QTRY_COMPARE(button.currentBackground().rgba(), 0xFF262831u);
}

void TamselUiComponentsTest::iconButton_boxPadsIconAndClickRunsAction() {
    useAppStyle(true);
    for (int size : {13, 14, 16, 18}) {
        TamselIconButton button(MaterialIcon::add, size);
        // The box adds 12 pixels to the icon in both directions, so an icon of 13 gives 25 x 25
        // and one of 18 gives 30 x 30.
        QCOMPARE(button.sizeHint(), QSize(size + 12, size + 12));
    }
    TamselIconButton button(MaterialIcon::add, 16);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Without a connected action a click is simply nothing.
    TamselIconButton idle(MaterialIcon::add, 16);
    idle.show();
    QTest::mouseClick(&idle, Qt::LeftButton);
}

void TamselUiComponentsTest::iconButton_tooltipOnlyWhenGiven() {
    useAppStyle(true);
    QWidget window;
    auto* without = new TamselIconButton(MaterialIcon::add, 16, &window);
    auto* with = new TamselIconButton(MaterialIcon::add, 16, &window);
    // A 16 pixel icon makes a 28 pixel button, so an offset of 60 keeps the two buttons from
    // overlapping.
    with->move(60, 0);
    with->setTooltipText(QStringLiteral("New Folder"));
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY(without->toolTip().isEmpty());
    // Sending the help event directly skips the hover delay. The button without a text goes first
    // because QToolTip has one tooltip for the whole application, and one already on screen would
    // spoil this check.
    QHelpEvent none(QEvent::ToolTip, QPoint(4, 4), without->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(without, &none);
    QVERIFY(!QToolTip::isVisible());

    QCOMPARE(with->toolTip(), QStringLiteral("New Folder"));
    // The tooltip text also serves as the accessible name, since the button shows an icon and no
    // words.
    QCOMPARE(with->accessibleName(), QStringLiteral("New Folder"));
    QHelpEvent some(QEvent::ToolTip, QPoint(4, 4), with->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(with, &some);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("New Folder"));
    // The tooltip is shared by the application, so it is hidden here rather than left for a later
    // test.
    QToolTip::hideText();
}

// The icon column is also the expected hint colour: the magnifier and the placeholder text share
// one value per theme.
void TamselUiComponentsTest::searchInput_boxAndColors_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<uint>("border");
    QTest::addColumn<uint>("icon");
    QTest::newRow("dark") << true << 0xFF131418u << 0xFF262831u << 0xFF6B7280u;
    QTest::newRow("light") << false << 0xFFFFFFFFu << 0xFFE2E4EAu << 0xFF9CA3AFu;
}

void TamselUiComponentsTest::searchInput_boxAndColors() {
    QFETCH(bool, dark);
    QFETCH(uint, fill);
    QFETCH(uint, border);
    QFETCH(uint, icon);
    useAppStyle(dark);
    TamselSearchInput input;
    input.setHintText(QStringLiteral("Search notes or #tag..."));
    input.resize(260, 34);
    input.show();
    QCOMPARE(input.height(), 34);
    QCOMPARE(input.lineEdit()->font().pixelSize(), 13);
    QVERIFY(!input.lineEdit()->hasFrame());
    QVERIFY(input.isHintShown());
    QCOMPARE(input.hintText(), QStringLiteral("Search notes or #tag..."));
    QCOMPARE(TamselSearchInput::hintFont().pixelSize(), 12);
    QCOMPARE(input.hintColor().rgba(), icon);
    // Setting the hint also names the inner line edit for assistive tools.
    QCOMPARE(input.lineEdit()->accessibleName(), QStringLiteral("Search notes or #tag..."));

    const QImage image = input.grab().toImage();
    // The middle of the top row avoids the rounded corners and shows the border alone.
    QCOMPARE(image.pixelColor(input.width() / 2, 0).rgba(), border);
    // Column 258 of 260 is just inside the border. The field is empty, so no clear button covers
    // the fill there.
    QCOMPARE(image.pixelColor(input.width() - 2, input.height() / 2).rgba(), fill);
    // The magnifier and the hint are drawn in the hint colour: count the pixels where their strokes are
    // solid (antialiased edges blend with the fill).
    const QRect field = input.lineEdit()->geometry();
    // Ink left of the line edit belongs to the magnifier, the rest to the hint. A pixel counts
    // when all three channels are within 6 of the hint colour. Fill and border cannot match: in
    // the dark row their red values are 19 and 38 against 107, in the light row 255 and 226
    // against 156.
    int iconInk = 0;
    int hintInk = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAbs(qRed(image.pixel(x, y)) - qRed(icon)) <= 6 &&
                qAbs(qGreen(image.pixel(x, y)) - qGreen(icon)) <= 6 &&
                qAbs(qBlue(image.pixel(x, y)) - qBlue(icon)) <= 6)
                (x < field.left() ? iconInk : hintInk)++;
    QVERIFY2(iconInk >= 8, qPrintable(QString::number(iconInk)));
    QVERIFY(hintInk > 5);
}

void TamselUiComponentsTest::searchInput_clearButtonFollowsText() {
    useAppStyle(true);
    TamselSearchInput input;
    input.setHintText(QStringLiteral("Search"));
    input.resize(260, 34);
    input.show();
    // isVisible() is false for any child of a hidden window, so this check means something only
    // after show().
    QVERIFY(!input.clearButton()->isVisible());

    input.lineEdit()->setFocus();
    QTest::keyClicks(input.lineEdit(), QStringLiteral("ab"));
    QVERIFY(input.clearButton()->isVisible());
    QVERIFY(!input.isHintShown());
    QCOMPARE(input.clearButton()->glyphSize(), 14);

    // Deleting the last character removes the button just as clearing does.
    QTest::keyClick(input.lineEdit(), Qt::Key_Backspace);
    // One backspace leaves "a", so the button has to stay until the second one empties the field.
    QVERIFY(input.clearButton()->isVisible());
    QTest::keyClick(input.lineEdit(), Qt::Key_Backspace);
    QVERIFY(!input.clearButton()->isVisible());
    QVERIFY(input.isHintShown());
}

void TamselUiComponentsTest::searchInput_clearReportsEmptyTextThenCleared() {
    useAppStyle(true);
    TamselSearchInput input;
    input.resize(260, 34);
    input.show();
    QStringList order;
    // The handler reads input.text() during the signal, which records whether the field already
    // holds the new text when listeners hear of the change.
    connect(&input, &TamselSearchInput::textChangedByUser, this, [&](const QString& text) {
        order << QStringLiteral("changed:") + text + QStringLiteral("|field:") + input.text();
    });
    connect(&input, &TamselSearchInput::cleared, this, [&] { order << QStringLiteral("cleared"); });
    input.lineEdit()->setFocus();
    QTest::keyClicks(input.lineEdit(), QStringLiteral("x"));
    // Drops the entry recorded for typing "x", leaving just what the click on the clear button
    // causes.
    order.clear();

    QTest::mouseClick(input.clearButton(), Qt::LeftButton);
    // One click gives exactly two reports: the change, with the field already empty, and then
    // cleared. A listener to cleared can rely on the empty text having been reported before it.
    QCOMPARE(order, QStringList({QStringLiteral("changed:|field:"), QStringLiteral("cleared")}));
    QVERIFY(input.text().isEmpty());
    QVERIFY(!input.clearButton()->isVisible());
}

void TamselUiComponentsTest::searchInput_everyEditReportsFullText() {
    useAppStyle(true);
    TamselSearchInput input;
    input.show();
    QSignalSpy changed(&input, &TamselSearchInput::textChangedByUser);
    input.lineEdit()->setFocus();
    QTest::keyClicks(input.lineEdit(), QStringLiteral("#w"));
    QCOMPARE(changed.count(), 2);
    // The second report carries "#w", the whole field, and not just the "w" that was typed.
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("#w"));
    // Text set by the owner is not an edit.
    input.lineEdit()->setText(QStringLiteral("owner"));
    QCOMPARE(changed.count(), 2);
    // The button depends on the text itself, not on who set it, so it appears although nothing was
    // reported.
    QVERIFY(input.clearButton()->isVisible());
}

void TamselUiComponentsTest::kbdBadge_drawsFillBorderAndLabel_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<uint>("border");
    QTest::newRow("dark") << true << 0xFF262831u << 0xFF333642u;
    QTest::newRow("light") << false << 0xFFE2E4EAu << 0xFFCBD0DDu;
}

void TamselUiComponentsTest::kbdBadge_drawsFillBorderAndLabel() {
    QFETCH(bool, dark);
    QFETCH(uint, fill);
    QFETCH(uint, border);
    useAppStyle(dark);
    TamselKbdBadge badge(QStringLiteral("Ctrl+N"));
    badge.show();
    QCOMPARE(badge.font().pixelSize(), 10);
    QCOMPARE(int(badge.font().weight()), 600);
    // QFontInfo describes the font actually found on the system, so this fails if the requested
    // family was replaced by a proportional one.
    QVERIFY(QFontInfo(badge.font()).fixedPitch());
    const QFontMetrics metrics(badge.font());
    // The badge is sized from its own font: the label's advance plus 14 pixels, and the line
    // height plus 6. The expected size is computed from the same metrics because they differ
    // between systems.
    QCOMPARE(badge.sizeHint(), QSize(metrics.horizontalAdvance("Ctrl+N") + 14, metrics.height() + 6));
    QCOMPARE(badge.accessibleName(), QStringLiteral("Ctrl+N"));
    const QImage image = badge.grab().toImage();
    QCOMPARE(image.pixelColor(badge.width() / 2, 0).rgba(), border);
    // Column 3 is past the border and still in the padding before the label, so it shows the plain
    // fill.
    QCOMPARE(image.pixelColor(3, badge.height() / 2).rgba(), fill);
}

void TamselUiComponentsTest::outlinedPin_isTheFilledPinsContour() {
    // The icon font has the filled pin only; the unpinned look is drawn as its outline: ink only where the
    // filled pin has it, and a hole inside (at every size the screens use).
    for (int size : {14, 18, 48}) {
        const QImage filled = MaterialIcons::pixmap(MaterialIcon::pushPin, size, Qt::black).toImage();
        const QImage outline = MaterialIcons::pixmap(MaterialIcon::pushPinOutline, size, Qt::black).toImage();
        // The alpha limits leave gaps on purpose: a hole needs a nearly solid filled pixel (over
        // 200) with a faint outline pixel (under 60), so half-covered edge pixels do not count as
        // one.
        int filledInk = 0, outlineInk = 0, outside = 0, hole = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int inFilled = qAlpha(filled.pixel(x, y));
                const int inOutline = qAlpha(outline.pixel(x, y));
                filledInk += inFilled > 128;
                outlineInk += inOutline > 128;
                outside += inOutline > 64 && inFilled == 0; // antialiased edges may differ a little
                hole += inFilled > 200 && inOutline < 60;
            }
        }
        // Puts the counts into the failure message, since a bare failed condition would not tell
        // which size or number was off.
        const QString what =
            QString("size %1: %2 of %3 pixels, hole %4").arg(size).arg(outlineInk).arg(filledInk).arg(hole);
        QVERIFY2(outlineInk > 0 && hole > 0, qPrintable(what));
        QCOMPARE(outside, 0);
        // The outline must have less than four fifths of the filled ink, for example under 800 of
        // 1000 pixels. This is asked at 48 only; the smaller sizes just need some ink and a hole.
        if (size == 48)
            QVERIFY2(outlineInk < filledInk * 4 / 5, qPrintable(what));
    }
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sets up the style before any test runs. The pin test makes no such call itself, so when it
    // is run alone it relies on this one.
    useAppStyle();
    TamselUiComponentsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tamsel_ui_components.moc"
