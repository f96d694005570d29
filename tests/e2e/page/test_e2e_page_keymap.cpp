// A macro made on the page for "any other keyboard" is played by the input filter when a key of
// another maker's keyboard is pressed: the page writes the key map in the form the filter reads.
// No Velmora keyboard is attached, so the key map for other keyboards is the one in force.
#include "E2eApp.h"
#include "PageDriver.h"
#include "StrokeFifo.h"
#include "TestSuites.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

namespace {

const char kOtherKeyboard[] = "HID\\VID_1234&PID_ABCD";

} // namespace

class PageKeyMapE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_app.writeFile(QStringLiteral("sim.json"), fixture(QStringLiteral("page/sim-mouse-only.json")));
        m_app.writeFile(QStringLiteral("Resources/profiles/conf.xml"), shippedConf());
        m_app.environment().insert(QStringLiteral("RIZER_SIM_CONFIG"), m_app.filePath(QStringLiteral("sim.json")));
        m_app.environment().insert(QStringLiteral("RIZER_SIM_SOCKET"), m_app.filePath(QStringLiteral("rizer.sock")));
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_STROKES"), fifo());
        m_app.environment().insert(QStringLiteral("VELMORA_FAKE_HID"), QStringLiteral("1234:ABCD"));
        QVERIFY2(m_app.start({QStringLiteral("--api-server=http://127.0.0.1:9")}), "the program did not show its page");
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void macroForOtherKeyboardsIsPlayed()
    {
        // F6 plays "b" twice.
        QVERIFY(m_app.openPage(QStringLiteral("device/我的键盘/index.html#tab=macros")));
        QVERIFY(m_page.click(QStringLiteral("button"), QStringLiteral("New macro")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button"), QStringLiteral("Choose key")));
        m_page.pressKeys(QStringLiteral("F6"));
        QVERIFY(m_page.setValue(QStringLiteral(".dialog input[type=number]"), QStringLiteral("2")));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.insert"), QStringLiteral("Key")));
        QVERIFY(m_page.setValue(QStringLiteral(".dialog .step:nth-child(1) select"), QString::number(0x05)));
        QVERIFY(m_page.click(QStringLiteral(".dialog button.primary"), QStringLiteral("Save")));
        QVERIFY(m_page.waitFor(QStringLiteral("!document.querySelector('.dialog')")));

        QVERIFY(m_app.openPage(QStringLiteral("index.html#devices")));
        QVERIFY(m_page.click(QStringLiteral("#view-devices input[role=switch]")));
        QVERIFY2(m_page.waitFor(QStringLiteral("document.querySelector('.toasts').innerText.includes('are on')")),
                 qPrintable(m_page.toastText()));

        focusField();
        QVERIFY(writeStroke(QByteArray("key ") + kOtherKeyboard + " 0x40 down"));
        QVERIFY(writeStroke(QByteArray("key ") + kOtherKeyboard + " 0x40 up"));
        QTRY_COMPARE_WITH_TIMEOUT(fieldText(), QStringLiteral("bb"), 10000);
    }

private:
    QString fifo() const { return m_app.filePath(QStringLiteral("strokes.fifo")); }

    bool writeStroke(const QByteArray &line) { return StrokeFifo(fifo()).write(line); }

    // A text field of the page has the keyboard focus, in the page and on the X display.
    void focusField()
    {
        m_app.eval(QStringLiteral("document.body.insertAdjacentHTML('beforeend', '<input id=\"typed\">');"
                                  "document.getElementById('typed').focus(); true"));
        QProcess::execute(QStringLiteral("xdotool"), {"search", "--name", "^Velmora Hub$", "windowfocus", "--sync"});
    }

    QString fieldText() { return m_app.eval(QStringLiteral("document.getElementById('typed').value")).toString(); }

    E2eApp m_app;
    PageDriver m_page{m_app};
};

VEL_TEST_MAIN(PageKeyMapE2eTest, QCoreApplication)
#include "test_e2e_page_keymap.moc"
