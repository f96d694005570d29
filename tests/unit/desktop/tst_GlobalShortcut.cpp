// Runs on a real X display: the grabs are the X server's, the key presses come from xdotool.
#include "platform/QxtGlobalShortcut.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include "TestSuites.h"

#include <QtTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

// Another X client on the same display, to hold or test combinations.
class OtherXClient
{
public:
    // A connection of its own, separate from Qt's, so the X server treats its grabs as another
    // client's.
    OtherXClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        // Grabs are made on the root window of the first screen in the setup.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~OtherXClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }

    // Grabs exactly this key and modifier mask; false when another client holds it.
    bool grab(xcb_keysym_t keysym, uint16_t modifiers)
    {
        // The checked variant plus xcb_request_check waits for the server's answer. A combination
        // already grabbed by another client comes back as an error here, synchronously.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode(keysym),
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        // Only whether an error came back matters, not its contents.
        std::free(error);
        return error == nullptr;
    }
    void ungrab(xcb_keysym_t keysym, uint16_t modifiers)
    {
        xcb_ungrab_key(m_connection, keycode(keysym), m_root, modifiers);
        xcb_flush(m_connection);
    }

private:
    // Uses the first keycode mapped to the keysym, or 0 when none is. The array the library
    // returns is freed here.
    xcb_keycode_t keycode(xcb_keysym_t keysym)
    {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
};

// Mod1 is the Alt modifier in the display's mapping used by these tests.
const uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// PortableText parses the key names the same way whatever the locale.
QKeySequence keys(const char *portableText)
{
    return QKeySequence::fromString(QLatin1String(portableText), QKeySequence::PortableText);
}

// xdotool presses and releases each listed key in turn. A nonzero exit status fails the
// comparison.
void press(const QStringList &xdotoolKeys)
{
    QCOMPARE(QProcess::execute("xdotool", QStringList{"key"} + xdotoolKeys), 0);
}

} // namespace

class GlobalShortcutTest : public QObject
{
    Q_OBJECT

private slots:
    // The stock keymap binds Ctrl+Alt+F<n> to switching virtual terminals, a server action that
    // swallows the press before any grab sees it; a desktop turns that off where it matters.
    // The display's own keymap is put back afterwards.
    void initTestCase()
    {
        // The current keymap is dumped to the temporary file before setxkbmap changes it, so
        // cleanupTestCase can restore it.
        QVERIFY(m_savedKeymap.open());
        QCOMPARE(QProcess::execute("xkbcomp", {"-xkb", qEnvironmentVariable("DISPLAY"), m_savedKeymap.fileName()}), 0);
        QCOMPARE(QProcess::execute("setxkbmap", {"-option", "srvrkeys:none"}), 0);
    }

    void cleanupTestCase()
    {
        // -w 0 silences xkbcomp's warnings while the saved keymap is loaded back.
        QProcess::execute("xkbcomp", {"-w", "0", m_savedKeymap.fileName(), qEnvironmentVariable("DISPLAY")});
    }

    // Caps_Lock and Num_Lock are toggled on before the press and off after, so the shortcut must
    // fire with the Lock or NumLock modifier set as well.
    void pressFiresActivated_data()
    {
        QTest::addColumn<QStringList>("pressed");
        QTest::newRow("plain") << QStringList{"ctrl+alt+F9"};
        QTest::newRow("with CapsLock on") << QStringList{"Caps_Lock", "ctrl+alt+F9", "Caps_Lock"};
        QTest::newRow("with NumLock on") << QStringList{"Num_Lock", "ctrl+alt+F9", "Num_Lock"};
    }

    void pressFiresActivated()
    {
        QFETCH(QStringList, pressed);
        QxtGlobalShortcut shortcut;
        QVERIFY(shortcut.setShortcut(keys("Ctrl+Alt+F9")));
        QCOMPARE(shortcut.shortcut(), keys("Ctrl+Alt+F9"));
        QSignalSpy activated(&shortcut, &QxtGlobalShortcut::activated);
        press(pressed);
        // Returns as soon as the signal arrives, or false after five seconds. The count then rules
        // out a double emission.
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.count(), 1);
    }

    // Both combinations are registered; only the disabled one must stay quiet.
    void disabledShortcutStaysSilent()
    {
        QxtGlobalShortcut silent(keys("Ctrl+Alt+F7"));
        QxtGlobalShortcut loud(keys("Ctrl+Alt+F8"));
        silent.setEnabled(false);
        QSignalSpy silentSpy(&silent, &QxtGlobalShortcut::activated);
        QSignalSpy loudSpy(&loud, &QxtGlobalShortcut::activated);
        press({"ctrl+alt+F7", "ctrl+alt+F8"});
        QVERIFY(loudSpy.wait(5000)); // events arrive in order: F7 has been handled by now
        QCOMPARE(silentSpy.count(), 0);
    }

    // Registration must fail while another client holds the plain combination, yet shortcut()
    // still reports the requested sequence.
    void combinationHeldElsewhereFails()
    {
        OtherXClient other;
        QVERIFY(other.grab(XK_F10, kCtrlAlt));
        QxtGlobalShortcut shortcut;
        QVERIFY(!shortcut.setShortcut(keys("Ctrl+Alt+F10")));
        QCOMPARE(shortcut.shortcut(), keys("Ctrl+Alt+F10"));
        // The failed attempt keeps none of the lock variants either.
        QVERIFY(other.grab(XK_F10, kCtrlAlt | XCB_MOD_MASK_LOCK));

        // Once the other client lets go of both variants, the same object can register again, so
        // the failed attempt left nothing blocking a retry.
        other.ungrab(XK_F10, kCtrlAlt);
        other.ungrab(XK_F10, kCtrlAlt | XCB_MOD_MASK_LOCK);
        QVERIFY(shortcut.setShortcut(keys("Ctrl+Alt+F10")));
    }

    // While registered, both the plain and the Lock variant are held. Replacing the sequence frees
    // F11 and takes F12, and destroying the object frees F12.
    void registeredCombinationIsHeldUntilReplaced()
    {
        OtherXClient other;
        auto shortcut = std::make_unique<QxtGlobalShortcut>(keys("Ctrl+Alt+F11"));
        QVERIFY(!other.grab(XK_F11, kCtrlAlt));
        QVERIFY(!other.grab(XK_F11, kCtrlAlt | XCB_MOD_MASK_LOCK));

        QVERIFY(shortcut->setShortcut(keys("Ctrl+Alt+F12")));
        QVERIFY(other.grab(XK_F11, kCtrlAlt));
        QVERIFY(!other.grab(XK_F12, kCtrlAlt));

        shortcut.reset();
        QVERIFY(other.grab(XK_F12, kCtrlAlt));
    }

    // The second object must fail, and the first must keep firing.
    void secondShortcutOfTheSameCombinationFails()
    {
        QxtGlobalShortcut first(keys("Ctrl+Alt+F6"));
        QxtGlobalShortcut second;
        QVERIFY(!second.setShortcut(keys("Ctrl+Alt+F6")));
        QSignalSpy activated(&first, &QxtGlobalShortcut::activated);
        press({"ctrl+alt+F6"});
        QVERIFY(activated.wait(5000));
    }

    // An empty sequence, or a key that maps to keysym 0, must be refused.
    void emptyOrUnmappedSequenceFails_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("empty") << QKeySequence();
        QTest::newRow("key without keysym") << keys("Ctrl+Launch (0)");
    }

    void emptyOrUnmappedSequenceFails()
    {
        QFETCH(QKeySequence, sequence);
        QxtGlobalShortcut shortcut;
        QVERIFY(!shortcut.setShortcut(sequence));
    }

private:
    // Holds the display's keymap from initTestCase until cleanupTestCase; it lives as long as the
    // test object.
    QTemporaryFile m_savedKeymap;
};

VEL_TEST_MAIN(GlobalShortcutTest, QApplication)
#include "tst_GlobalShortcut.moc"
