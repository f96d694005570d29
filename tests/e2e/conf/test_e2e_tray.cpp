// The tray icon of the real program, docked in trayer: a click shows the hidden window, the
// menu's exit entry ends the program.
#include "E2eApp.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The program's icon window inside trayer's panel, in root coordinates; empty while not docked.
QRect dockedIcon()
{
    const QString panel = output("xdotool", {"search", "--classname", "^panel$"}).section('\n', 0, 0);
    if (panel.isEmpty())
        return QRect();
    const QRegularExpression icon(R"re("Velclient": \("Velclient" "Velclient"\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+))re");
    const QRegularExpressionMatch m = icon.match(output("xwininfo", {"-tree", "-id", panel}));
    if (!m.hasMatch())
        return QRect();
    return QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

int visibleProgramWindows()
{
    return output("xdotool", {"search", "--onlyvisible", "--class", "^Velclient$"}).count('\n');
}

bool mainWindowVisible()
{
    return !output("xdotool", {"search", "--onlyvisible", "--name", "^Velmora Hub$"}).trimmed().isEmpty();
}

void clickAt(const QPoint &point, int button)
{
    QProcess::execute("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()), "click",
                                  QString::number(button)});
}

} // namespace

class TrayE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_trayer.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "48",
                                  "--height", "32"});
        QVERIFY(m_trayer.waitForStarted());
        QVERIFY2(m_app.start({"-autostart"}), "the program did not show its page");
    }

    void cleanupTestCase()
    {
        m_trayer.kill();
        m_trayer.waitForFinished();
    }

    void hiddenStartShowsOnIconClick()
    {
        QVERIFY(E2eApp::waitUntil([] { return !dockedIcon().isEmpty(); }, 10000));
        QVERIFY(!mainWindowVisible());
        clickAt(dockedIcon().center(), 1);
        QVERIFY(E2eApp::waitUntil(mainWindowVisible, 10000));
    }

    void exitEntryEndsTheProgram()
    {
        const int windowsBefore = visibleProgramWindows();
        clickAt(dockedIcon().center(), 3);
        // The menu holds the keyboard while it is open; Up from no selection picks the last entry.
        QVERIFY(E2eApp::waitUntil([&] { return visibleProgramWindows() > windowsBefore; }, 10000));
        QProcess::execute("xdotool", {"key", "Up", "Return"});
        int exitCode = -1;
        QVERIFY(m_app.waitForExit(10000, &exitCode));
        QCOMPARE(exitCode, 0);
    }

private:
    QProcess m_trayer;
    E2eApp m_app;
};

VEL_TEST_MAIN(TrayE2eTest, QCoreApplication)
#include "test_e2e_tray.moc"
