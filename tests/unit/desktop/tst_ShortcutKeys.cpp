/*
 * Checks how QxtGlobalShortcutKeys turns the first element of a Qt key sequence into an X keysym
 * and an xcb modifier mask, with one data row per kind of key.
 */
#include "DesktopTests.h"

#include "platform/QxtGlobalShortcutKeys.h"

#include <QKeySequence>
#include <QtTest>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

class ShortcutKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void keysymAndModifiers_data()
    {
        QTest::addColumn<QString>("portableText");
        QTest::addColumn<uint>("keysym");
        QTest::addColumn<uint>("modifiers");

        // Alt maps to Mod1 and, per the Meta row, Meta to Mod4.
        const uint ctrl = XCB_MOD_MASK_CONTROL, alt = XCB_MOD_MASK_1, shift = XCB_MOD_MASK_SHIFT;
        QTest::newRow("function key") << "Ctrl+Alt+F9" << uint(XK_F9) << (ctrl | alt);
        QTest::newRow("last function key") << "F35" << uint(XK_F35) << 0u;
        // Letters map to the lower-case keysym; Shift is kept only in the mask.
        QTest::newRow("letter is the lower-case keysym") << "Ctrl+Shift+K" << uint(XK_k) << (shift | ctrl);
        QTest::newRow("Latin-1 letter") << "Alt+Ä" << uint(XK_adiaeresis) << alt;
        QTest::newRow("digit with Meta") << "Meta+1" << uint(XK_1) << uint(XCB_MOD_MASK_4);
        QTest::newRow("punctuation") << "Ctrl+," << uint(XK_comma) << ctrl;
        QTest::newRow("space") << "Ctrl+Space" << uint(XK_space) << ctrl;
        QTest::newRow("arrow") << "Alt+Left" << uint(XK_Left) << alt;
        QTest::newRow("page down") << "Ctrl+PgDown" << uint(XK_Next) << ctrl;
        QTest::newRow("escape") << "Ctrl+Esc" << uint(XK_Escape) << ctrl;
        // The keypad modifier picks the KP_ keysym and adds nothing to the mask.
        QTest::newRow("keypad digit") << "Ctrl+Num+5" << uint(XK_KP_5) << ctrl;
        QTest::newRow("keypad operator") << "Num++" << uint(XK_KP_Add) << 0u;
        QTest::newRow("media key") << "Volume Up" << uint(XF86XK_AudioRaiseVolume) << 0u;
        // A key with no keysym gives 0, yet its modifiers are still translated.
        QTest::newRow("key without keysym") << "Ctrl+Launch (0)" << 0u << ctrl;
    }

    void keysymAndModifiers()
    {
        QFETCH(QString, portableText);
        QFETCH(uint, keysym);
        QFETCH(uint, modifiers);
        const QKeySequence sequence = QKeySequence::fromString(portableText, QKeySequence::PortableText);
        // Catches rows that PortableText cannot parse, before sequence[0] is read.
        QVERIFY2(!sequence.isEmpty(), qPrintable(portableText));
        QCOMPARE(QxtGlobalShortcutKeys::keysym(sequence[0]), keysym);
        QCOMPARE(QxtGlobalShortcutKeys::modifiers(sequence[0]), modifiers);
    }
};

int runShortcutKeysTests(int argc, char **argv)
{
    ShortcutKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ShortcutKeys.moc"
