/*
 * Opens the help guide over a parent window and checks its texts in two languages, its tabs, its
 * ways of closing, its text colours and its layout in a small window. init() prepares the sandbox
 * and the parent; a test must then call openGuide() before cardsOf() or tabLabel(), since both
 * read the widgets of m_guide. The guide is given the sandbox's theme and locale, so a test
 * changes the language through that locale, before or after opening. Widgets are looked up by
 * object name, with tabs numbered from 0 in helpTab0 to helpTab3.
 */
#include "accessible_test_support.h"
#include "ui_sandbox.h"

#include "widgets/help/help_guide_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

class HelpGuideDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void texts_followLanguage_data();
    void texts_followLanguage();
    void backupCard_staysJapaneseInEnglish();
    void tabs_switchByClickAndStartOnFirst();
    void tabs_switchByAccessibleToggle();
    void languageChange_relabelsOpenDialog();
    void closeButtons_andClickOutside_close();
    void cardText_keepsGreyInLightTheme();
    void longTexts_wrapAndListScrolls();

private:
    HelpGuideDialog* openGuide();
    // Title and text of every card of a tab, in order.
    QList<QPair<QString, QString>> cardsOf(int tab) const;
    // Reads the label as it is now, so callers ask again after a language change. The result of
    // findChild() is used unchecked: the guide must exist and tab must be 0 to 3.
    QString tabLabel(int tab) const {
        return m_guide->findChild<QAbstractButton*>(QStringLiteral("helpTab%1").arg(tab))->text();
    }

    UiSandbox* m_sandbox = nullptr;
    QWidget* m_window = nullptr;
    // Turns null by itself when the guide is destroyed, which lets the closing test look at it
    // after a click.
    QPointer<HelpGuideDialog> m_guide;
};

void HelpGuideDialogTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    m_window = new QWidget;
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void HelpGuideDialogTest::cleanup() {
    // The guide holds pointers to the sandbox's theme and locale, so the window it was opened on
    // goes first and the sandbox after it.
    delete m_window;
    delete m_sandbox;
    // Undoes the switch to the light style made by cardText_keepsGreyInLightTheme().
    useAppStyle(true);
}

HelpGuideDialog* HelpGuideDialogTest::openGuide() {
    m_guide = new HelpGuideDialog(&m_sandbox->scope->theme(), &m_sandbox->scope->locale(), m_window);
    m_guide->open();
    return m_guide;
}

// Returns a copy of the texts at the moment of the call; after a language change it has to be
// called again.
QList<QPair<QString, QString>> HelpGuideDialogTest::cardsOf(int tab) const {
    auto* pages = m_guide->findChild<QStackedWidget*>("helpGuidePages");
    QList<QPair<QString, QString>> cards;
    for (QWidget* card : pages->widget(tab)->findChildren<QWidget*>("helpCard")) {
        // The text comes from the accessible name, because the label's own text() is in escaped
        // form, with straight quotes written as entities.
        cards.append({card->findChild<QLabel*>("helpCardTitle")->text(),
                      card->findChild<QLabel*>("helpCardText")->accessibleName()});
    }
    return cards;
}

void HelpGuideDialogTest::texts_followLanguage_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QStringList>("tabs");
    // firstTitle and firstText belong to the first card of tab 0, linkText to the first card of
    // tab 3.
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("English") << false << "Zeltrova User Guide & Quick Manual" << "Close"
                             << QStringList{"🚀 Basics", "🔍 Search & Organize", "🎨 Customization",
                                            "🔗 Links & Export"}
                             << "Create Notes (New Note)"
                             << "Click \"+ Note\" or press Ctrl + N to instantly create a new note."
                             << "Click `🔗` in the editor to embed links to websites, local files, or PC folders.";
    QTest::newRow("Japanese")
        << true << "Zeltrova 使い方ガイド & クイックマニュアル" << "閉じる"
        << QStringList{"🚀 基本操作", "🔍 検索＆整理", "🎨 カスタマイズ", "🔗 リンク・書き出し"}
        << "メモの作成 (新規作成)"
        << "画面中央上の「+ Note」ボタン、または ショートカット Ctrl + N で新しいメモを即座に作成できます。"
        << "エディタ上の 🔗 ボタンから Web URL、ローカルファイル (C:\\file.pdf)、PCフォルダ (C:\\MyFolder) "
           "のリンクを埋め込めます。";
}

void HelpGuideDialogTest::texts_followLanguage() {
    QFETCH(bool, japanese);
    QFETCH(QString, title);
    QFETCH(QString, close);
    QFETCH(QStringList, tabs);
    QFETCH(QString, firstTitle);
    QFETCH(QString, firstText);
    QFETCH(QString, linkText);
    // Set before the guide is opened, so this covers the texts it starts with;
    // languageChange_relabelsOpenDialog() covers a change while it is open.
    m_sandbox->scope->locale().setLanguage(japanese ? AppLanguage::ja : AppLanguage::en);
    openGuide();
    QCOMPARE(m_guide->findChild<QLabel*>("helpGuideTitle")->text(), title);
    QCOMPARE(m_guide->findChild<QPushButton*>("helpGuideCloseButton")->text(), close);
    for (int tab = 0; tab < 4; ++tab) {
        QCOMPARE(tabLabel(tab), tabs[tab]);
        // Checked for each tab before the calls to first() below, which need a list that is not
        // empty.
        QCOMPARE(cardsOf(tab).size(), 4);
    }
    QCOMPARE(cardsOf(0).first(), qMakePair(firstTitle, firstText));
    QCOMPARE(cardsOf(3).first().second, linkText);
    // The texts are shown as they stand: the backticks and quotes are not markup.
    auto* pages = m_guide->findChild<QStackedWidget*>("helpGuidePages");
    auto* text = pages->widget(0)->findChildren<QLabel*>("helpCardText").first();
    // The English text has straight quotes, which must appear as entities in the label; the
    // Japanese brackets need no escaping.
    QVERIFY2(text->text().contains(japanese ? QStringLiteral("「+ Note」") : QStringLiteral("&quot;+ Note&quot;")),
             qPrintable(text->text()));
}

void HelpGuideDialogTest::backupCard_staysJapaneseInEnglish() {
    // The language is left at the sandbox's starting one, which the check of the neighbouring card
    // requires to be English.
    openGuide();
    const auto backup = qMakePair(QStringLiteral("全データベースのバックアップ & 復元"),
                                  QStringLiteral("左サイドバーの Export / Import ボタンから、全メモ・全フォルダをいつでも "
                                                 "JSON ファイルとして保存・復元可能です。"));
    QCOMPARE(cardsOf(3).at(3), backup);
    // The card before it shows which language the guide is in: it changes with the locale below,
    // while the backup card stays the same.
    QCOMPARE(cardsOf(3).at(2).first, QStringLiteral("Single Note Multi-Format Export"));
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(cardsOf(3).at(3), backup);
    QCOMPARE(cardsOf(3).at(2).first, QStringLiteral("単体メモのマルチフォーマット書き出し"));
}

void HelpGuideDialogTest::tabs_switchByClickAndStartOnFirst() {
    openGuide();
    QCOMPARE(m_guide->currentTab(), 0);
    auto* pages = m_guide->findChild<QStackedWidget*>("helpGuidePages");
    // Each tab differs from the one before it, so every click has to change the page. The last is
    // 3, so finding tab 0 after reopening shows that the selection is not carried over.
    for (int tab : {2, 1, 3}) {
        QTest::mouseClick(m_guide->findChild<QAbstractButton*>(QStringLiteral("helpTab%1").arg(tab)),
                          Qt::LeftButton);
        QCOMPARE(m_guide->currentTab(), tab);
        QCOMPARE(pages->currentIndex(), tab);
        QVERIFY(m_guide->findChild<QAbstractButton*>(QStringLiteral("helpTab%1").arg(tab))->isChecked());
    }
    m_guide->dismiss();
    openGuide();
    QCOMPARE(m_guide->currentTab(), 0);
}

void HelpGuideDialogTest::tabs_switchByAccessibleToggle() {
    // An assistive tool checks a tab by its label: the page follows, as after a click.
    openGuide();
    auto* pages = m_guide->findChild<QStackedWidget*>("helpGuidePages");
    QAccessibleInterface* guide = QAccessible::queryAccessibleInterface(m_guide);
    for (AppLanguage language : {AppLanguage::ja, AppLanguage::en}) {
        m_sandbox->scope->locale().setLanguage(language);
        // Ends on tab 0, so the second language also begins with a real change, from 0 to 2.
        for (int tab : {2, 1, 3, 0}) {
            // Looked up again for each step, because the name searched for is the label in the
            // current language.
            QAccessibleInterface* access = accessibleDescendantNamed(guide, tabLabel(tab));
            QVERIFY2(runAccessibleAction(access, QAccessibleActionInterface::toggleAction()),
                     qPrintable(tabLabel(tab)));
            // The state reported to assistive tools has to agree with the page shown, so both are
            // checked.
            QVERIFY(access->state().checked);
            QCOMPARE(m_guide->currentTab(), tab);
            QCOMPARE(pages->currentIndex(), tab);
        }
    }
}

void HelpGuideDialogTest::languageChange_relabelsOpenDialog() {
    openGuide();
    QCOMPARE(tabLabel(2), QStringLiteral("🎨 Customization"));
    // The guide is not reopened: the same widgets must take the new texts.
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(tabLabel(2), QStringLiteral("🎨 カスタマイズ"));
    QCOMPARE(cardsOf(2).first().first, QStringLiteral("ゼンモード / 集中モード (Focus Mode)"));
    QCOMPARE(m_guide->findChild<QPushButton*>("helpGuideCloseButton")->text(), QStringLiteral("閉じる"));
}

void HelpGuideDialogTest::closeButtons_andClickOutside_close() {
    for (const char* name : {"helpGuideCloseButton", "helpGuideCloseIcon"}) {
        // Each button needs a guide of its own, since the click closes it.
        openGuide();
        QTest::mouseClick(m_guide->findChild<QAbstractButton*>(name), Qt::LeftButton);
        // Closing may destroy the guide or only hide it, and either passes. The null test comes
        // first so that isOpen() is not called on a destroyed guide.
        QVERIFY2(!m_guide || !m_guide->isOpen(), name);
    }
    openGuide();
    // The point is in the guide's own coordinates, near its top left corner and outside the panel.
    QTest::mouseClick(m_guide, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_guide || !m_guide->isOpen());
}

void HelpGuideDialogTest::cardText_keepsGreyInLightTheme() {
    // Switched before opening, so the guide is built under the light style.
    useAppStyle(false);
    openGuide();
    auto* text = m_guide->findChildren<QLabel*>("helpCardText").first();
    // The value is 0xAARRGGBB: the leading FF is full opacity.
    QCOMPARE(text->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF9CA3AF));
    auto* title = m_guide->findChildren<QLabel*>("helpCardTitle").first();
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF111827));
}

void HelpGuideDialogTest::longTexts_wrapAndListScrolls() {
    // Smaller than the 1000 by 700 of init(), so that the cards of the first tab do not fit and
    // must scroll.
    m_window->resize(760, 420);
    openGuide();
    auto* pages = m_guide->findChild<QStackedWidget*>("helpGuidePages");
    auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
    QVERIFY(m_guide->panel()->height() <= 420);
    // A maximum above 0 means the content is taller than the viewport. It is polled because the
    // layout may settle only after events are processed.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    for (auto* text : scroll->findChildren<QLabel*>("helpCardText")) {
        QVERIFY(text->wordWrap());
        QVERIFY(text->geometry().right() <= scroll->viewport()->width());
    }
}

QTEST_MAIN(HelpGuideDialogTest)
#include "tst_help_guide_dialog.moc"
