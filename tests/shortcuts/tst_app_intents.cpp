/*
 * Checks the shortcut table and its matcher against fixed expectations. One test pins the table's
 * order, key texts and shared help intent; the other runs once per data row, feeding a key and
 * modifiers to the matcher. Rows name intents by variant index, so reordering the variant's
 * alternatives breaks them even when the shortcuts still work.
 */
#include "shortcuts/app_intents.h"

#include <QTest>

class AppIntentsTest final : public QObject {
    Q_OBJECT

private slots:
    void table_combinationsInDeclarationOrder();
    void match_exactModifiersOnly_data();
    void match_exactModifiersOnly();
};

void AppIntentsTest::table_combinationsInDeclarationOrder() {
    const QList<KeyBinding>& bindings = appKeyBindings();
    const QStringList expected{"Ctrl+K",       "Ctrl+N",       "Ctrl+Shift+N", "Ctrl+F",       "Ctrl+B",
                               "Ctrl+Shift+L", "Ctrl+Shift+F", "Ctrl+Shift+P", "Ctrl+Shift+D", "Ctrl+,",
                               "Ctrl+/",       "F1",           "Ctrl+H"};
    // Compared first because a mismatch returns from the test here, before the loop can index past
    // the end of the shorter list.
    QCOMPARE(bindings.size(), expected.size());
    // Portable text keeps the comparison independent of platform and translation.
    for (int i = 0; i < bindings.size(); ++i)
        QCOMPARE(QKeySequence(bindings[i].keys).toString(QKeySequence::PortableText), expected[i]);
    // Ctrl+/ and F1 share one intent; the others have one each.
    QVERIFY(std::holds_alternative<ShowShortcutsHelpIntent>(bindings[10].intent));
    QVERIFY(std::holds_alternative<ShowShortcutsHelpIntent>(bindings[11].intent));
    // Collects distinct variant indices: 13 bindings with one shared pair leave 12.
    QSet<std::size_t> intents;
    for (const KeyBinding& binding : bindings)
        intents.insert(binding.intent.index());
    QCOMPARE(intents.size(), 12);
}

void AppIntentsTest::match_exactModifiersOnly_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("intent"); // variant index, -1 for none
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << (ctrl | shift) << -1;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << 1;
    QTest::newRow("Ctrl+Shift+N") << int(Qt::Key_N) << (ctrl | shift) << 2;
    QTest::newRow("Ctrl+Alt+N") << int(Qt::Key_N) << (ctrl | int(Qt::AltModifier)) << -1;
    QTest::newRow("Ctrl+Meta+B") << int(Qt::Key_B) << (ctrl | int(Qt::MetaModifier)) << -1;
    QTest::newRow("Meta+N") << int(Qt::Key_N) << int(Qt::MetaModifier) << -1;
    // The keypad flag is the one extra modifier that must not prevent a match.
    QTest::newRow("Ctrl+keypad /") << int(Qt::Key_Slash) << (ctrl | int(Qt::KeypadModifier)) << 10;
    QTest::newRow("Ctrl+,") << int(Qt::Key_Comma) << ctrl << 9;
    // F1 is at table position 11 but expects 10, the intent index it shares with Ctrl+/.
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 10;
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << shift << -1;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << -1;
    QTest::newRow("Alt+F1") << int(Qt::Key_F1) << int(Qt::AltModifier) << -1;
    QTest::newRow("N alone") << int(Qt::Key_N) << 0 << -1;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << 11;
    QTest::newRow("Ctrl+Shift+H") << int(Qt::Key_H) << (ctrl | shift) << -1;
}

void AppIntentsTest::match_exactModifiersOnly() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, intent);
    const KeyBinding* binding = matchKeyBinding(key, Qt::KeyboardModifiers(modifiers));
    // A null result means no match and becomes -1; the cast to int keeps the comparison signed.
    QCOMPARE(binding ? int(binding->intent.index()) : -1, intent);
}

QTEST_MAIN(AppIntentsTest)

#include "tst_app_intents.moc"
