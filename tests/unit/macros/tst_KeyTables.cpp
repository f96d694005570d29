// The key code tables: evdev → set 1 (cross-checked against the keycode maps X installs),
// HID usages → evdev, and characters → US layout keys.
#include "MacroTestSuites.h"

#include "platform/HidKeyUsages.h"
#include "platform/Set1ScanCodes.h"
#include "platform/UsLayoutText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <linux/input-event-codes.h>

namespace {

// xkb keycodes files are read from this directory; when they are absent, the cross-check test
// skips.
const char kXkbKeycodes[] = "/usr/share/X11/xkb/keycodes/";

// "<NAME> = 38;" lines of the named sections of an xkb keycodes file (comments and aliases skipped).
QHash<QString, int> xkbKeycodes(const QString &file, const QStringList &sections)
{
    // The result is empty when the file cannot be opened, and the caller treats that as "not
    // installed". For example, the line "<AE01> = 10;" inside a wanted section adds AE01 → 10.
    QHash<QString, int> codes;
    QFile input(QLatin1String(kXkbKeycodes) + file);
    if (!input.open(QIODevice::ReadOnly))
        return codes;
    const QRegularExpression sectionStart(QStringLiteral("xkb_keycodes\\s+\"([^\"]+)\""));
    // An alias line starts with "alias" and so fails the ^\s*< anchor. A definition must end in a
    // decimal number and a semicolon.
    const QRegularExpression definition(QStringLiteral("^\\s*<([A-Za-z0-9+\\-]+)>\\s*=\\s*(\\d+)\\s*;"));
    bool wanted = false;
    for (const QString &line : QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch section = sectionStart.match(line);
        if (section.hasMatch())
            wanted = sections.contains(section.captured(1));
        const QRegularExpressionMatch match = definition.match(line);
        if (wanted && match.hasMatch())
            codes.insert(match.captured(1), match.captured(2).toInt());
    }
    return codes;
}

// The keycodes of the XFree86 keyboard driver for E0 keys, by make code.
const QHash<int, int> kXfree86ExtendedKeycodes = {
    {0x1C, 108}, {0x1D, 109}, {0x35, 112}, {0x37, 111}, {0x38, 113}, {0x47, 97},  {0x48, 98},
    {0x49, 99},  {0x4B, 100}, {0x4D, 102}, {0x4F, 103}, {0x50, 104}, {0x51, 105}, {0x52, 106},
    {0x53, 107}, {0x5B, 115}, {0x5C, 116}, {0x5D, 117},
};

QString text(const Set1ScanCodes::Code &code)
{
    // Renders a code as two lowercase hex digits with an "E0 " prefix for extended keys, for
    // example "1e" or "E0 1c". The text serves both as the uniqueness key and in failure messages.
    return QStringLiteral("%1%2").arg(code.e0 ? "E0 " : "").arg(code.makeCode, 2, 16, QLatin1Char('0'));
}

} // namespace

class KeyTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void set1CodesOneToEightyEightAreTheEvdevCodes()
    {
        // For evdev codes 1 to 88, the set 1 make code equals the evdev code, and none of them is
        // extended.
        for (int evdev = 1; evdev <= 88; ++evdev) {
            Set1ScanCodes::Code code;
            QVERIFY(Set1ScanCodes::fromEvdev(evdev, &code));
            QCOMPARE(int(code.makeCode), evdev);
            QVERIFY(!code.e0);
        }
    }

    void set1CodesAreUniqueAndKeysWithoutOneAreRefused()
    {
        QSet<QString> seen;
        // Two evdev codes that map to the same make code and E0 prefix would produce the same text
        // and fail here.
        for (int evdev : Set1ScanCodes::knownEvdevCodes()) {
            Set1ScanCodes::Code code;
            QVERIFY(Set1ScanCodes::fromEvdev(evdev, &code));
            QVERIFY2(!seen.contains(text(code)), qPrintable(QStringLiteral("%1 twice").arg(text(code))));
            seen.insert(text(code));
        }
        Set1ScanCodes::Code code;
        // fromEvdev must return false for each of these values.
        for (int evdev : {0, KEY_PAUSE, KEY_MACRO, BTN_LEFT, 0x2FF})
            QVERIFY2(!Set1ScanCodes::fromEvdev(evdev, &code), qPrintable(QString::number(evdev)));
    }

    // Where X's keycode maps are installed, every key named in both the evdev map and the
    // XFree86 driver's map (whose keycodes are set-1 codes + 8, or fixed codes for E0 keys)
    // must agree with our table.
    void set1CodesAgreeWithXkbKeycodeMaps()
    {
        // The evdev file is read from its "evdev" section, and the xfree86 file from its "basic"
        // and "xfree86" sections.
        const QHash<QString, int> evdev = xkbKeycodes(QStringLiteral("evdev"), {QStringLiteral("evdev")});
        const QHash<QString, int> xfree86 =
            xkbKeycodes(QStringLiteral("xfree86"), {QStringLiteral("basic"), QStringLiteral("xfree86")});
        if (evdev.isEmpty() || xfree86.isEmpty())
            QSKIP("no xkb keycode maps installed");
        int checked = 0;
        for (auto key = xfree86.constBegin(); key != xfree86.constEnd(); ++key) {
            if (!evdev.contains(key.key()))
                continue;
            Set1ScanCodes::Code expected;
            // Keycodes 9 to 96 are plain set 1 codes plus 8; for example, keycode 38 gives make
            // code 30 (1e) without E0.
            if (key.value() >= 9 && key.value() <= 96)
                expected = {quint16(key.value() - 8), false};
            else if (kXfree86ExtendedKeycodes.values().contains(key.value()))
                expected = {quint16(kXfree86ExtendedKeycodes.key(key.value())), true};
            else
                continue;
            Set1ScanCodes::Code ours;
            // X's evdev keycodes are the kernel codes plus 8, so 8 is taken off before asking the
            // table.
            const int evdevCode = evdev.value(key.key()) - 8;
            QVERIFY2(Set1ScanCodes::fromEvdev(evdevCode, &ours), qPrintable(key.key()));
            QVERIFY2(text(ours) == text(expected), qPrintable(QStringLiteral("<%1> evdev %2: ours %3, X %4")
                                                                  .arg(key.key()).arg(evdevCode)
                                                                  .arg(text(ours), text(expected))));
            ++checked;
        }
        // Requiring at least 100 compared keys stops the test from passing when the parser matches
        // almost nothing.
        QVERIFY2(checked >= 100, qPrintable(QStringLiteral("only %1 keys compared").arg(checked)));
    }

    void hidUsagesBecomeEvdevKeys_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("evdev");
        QTest::newRow("a") << 0x04 << KEY_A;
        QTest::newRow("z") << 0x1D << KEY_Z;
        QTest::newRow("1") << 0x1E << KEY_1;
        QTest::newRow("0") << 0x27 << KEY_0;
        QTest::newRow("enter") << 0x28 << KEY_ENTER;
        QTest::newRow("slash") << 0x38 << KEY_SLASH;
        QTest::newRow("F12") << 0x45 << KEY_F12;
        QTest::newRow("right arrow") << 0x4F << KEY_RIGHT;
        QTest::newRow("up arrow") << 0x52 << KEY_UP;
        QTest::newRow("keypad enter") << 0x58 << KEY_KPENTER;
        QTest::newRow("keypad 0") << 0x62 << KEY_KP0;
        QTest::newRow("F24") << 0x73 << KEY_F24;
        QTest::newRow("volume down") << 0x81 << KEY_VOLUMEDOWN;
        QTest::newRow("zenkaku") << 0x94 << KEY_ZENKAKUHANKAKU;
        QTest::newRow("left ctrl") << 0xE0 << KEY_LEFTCTRL;
        QTest::newRow("right gui") << 0xE7 << KEY_RIGHTMETA;
        // Usage 0x94 is the last one in the table. 0x00, 0x01, the reserved 0xA5 and 0x95 all give
        // 0.
        QTest::newRow("no event") << 0x00 << 0;
        QTest::newRow("error roll-over") << 0x01 << 0;
        QTest::newRow("reserved") << 0xA5 << 0;
        QTest::newRow("after the table") << 0x95 << 0;
    }

    void hidUsagesBecomeEvdevKeys()
    {
        QFETCH(int, usage);
        QFETCH(int, evdev);
        // The usage is narrowed to quint8, the type evdevFromUsage takes.
        QCOMPARE(HidKeyUsages::evdevFromUsage(quint8(usage)), evdev);
    }

    void modifierBitsAreLeftThenRightCtrlShiftAltGui()
    {
        const int expected[] = {KEY_LEFTCTRL,  KEY_LEFTSHIFT,  KEY_LEFTALT,  KEY_LEFTMETA,
                                KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT, KEY_RIGHTMETA};
        // Bits 0 to 3 are the left Ctrl, Shift, Alt and GUI, and bits 4 to 7 the right ones in the
        // same order.
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(HidKeyUsages::evdevFromModifierBit(bit), expected[bit]);
        // A bit past 7 gives 0.
        QCOMPARE(HidKeyUsages::evdevFromModifierBit(8), 0);
    }

    void charactersAreUsLayoutKeys_data()
    {
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("usage"); // -1: no key
        QTest::addColumn<bool>("shift");
        QTest::newRow("a") << QChar('a') << 0x04 << false;
        QTest::newRow("Q") << QChar('Q') << 0x14 << true;
        QTest::newRow("7") << QChar('7') << 0x24 << false;
        QTest::newRow("0") << QChar('0') << 0x27 << false;
        QTest::newRow("!") << QChar('!') << 0x1E << true;
        QTest::newRow(")") << QChar(')') << 0x27 << true;
        QTest::newRow("space") << QChar(' ') << 0x2C << false;
        QTest::newRow("underscore") << QChar('_') << 0x2D << true;
        QTest::newRow("backslash") << QChar('\\') << 0x31 << false;
        QTest::newRow("colon") << QChar(':') << 0x33 << true;
        QTest::newRow("quote") << QChar('"') << 0x34 << true;
        QTest::newRow("tilde") << QChar('~') << 0x35 << true;
        QTest::newRow("question mark") << QChar('?') << 0x38 << true;
        QTest::newRow("new line") << QChar('\n') << 0x28 << false;
        QTest::newRow("tab") << QChar('\t') << 0x2B << false;
        // Characters without a US layout key, such as é or NUL, make keyFor return false.
        QTest::newRow("e acute") << QChar(0xE9) << -1 << false;
        QTest::newRow("nul") << QChar(0) << -1 << false;
    }

    void charactersAreUsLayoutKeys()
    {
        QFETCH(QChar, character);
        QFETCH(int, usage);
        QFETCH(bool, shift);
        quint8 gotUsage = 0;
        bool gotShift = false;
        // keyFor returns true only when it found a key, so the usage and shift outputs are checked
        // only in that case.
        QCOMPARE(UsLayoutText::keyFor(character, &gotUsage, &gotShift), usage >= 0);
        if (usage >= 0) {
            QCOMPARE(int(gotUsage), usage);
            QCOMPARE(gotShift, shift);
        }
    }
};

int runKeyTableTests(int argc, char **argv)
{
    return runSuite<KeyTablesTest>(argc, argv);
}

#include "tst_KeyTables.moc"
