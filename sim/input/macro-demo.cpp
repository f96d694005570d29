// Drives the macro demo of `make run` (see README.md beside this file):
//   macro-demo open           shows the simulated keyboard's page in the running client
//   macro-demo press CODE     presses and releases a key (set-1 code) of the simulated keyboard
//   macro-demo play TEXT      the whole demo: record TEXT typed with xdotool, bind it to key A,
//                             switch the virtual device on, press key A, wait for TEXT in the field
// It finds the client through QTWEBENGINE_REMOTE_DEBUGGING and the keyboard's FIFO through
// VELMORA_FAKE_STROKES, the variables the client was started with.
#include "DevToolsClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The hardware ID every line written to the FIFO names as the pressed keyboard.
const char kKeyboard[] = "HID\\VID_1234&PID_ABCD";

// Prints the reason and returns 1, so callers can return it straight as the exit code.
int fail(const char *what)
{
    std::fprintf(stderr, "macro-demo: %s\n", what);
    return 1;
}

// The client's main page, over DevTools.
bool connectToPage(DevToolsClient *client)
{
    const QString endpoint = qEnvironmentVariable("QTWEBENGINE_REMOTE_DEBUGGING");
    // Up to 50 tries 200 ms apart, about ten seconds for the client to list a page; an unset
    // variable fails at once.
    for (int attempt = 0; attempt < 50 && !endpoint.isEmpty(); ++attempt) {
        const QVector<DevToolsClient::Target> pages = DevToolsClient::pageTargets(endpoint);
        if (!pages.isEmpty())
            return client->open(QUrl(pages.first().socketUrl), 5000);
        QThread::msleep(200);
    }
    return false;
}

// Polls a JavaScript condition every 100 ms; the timeout counts only the sleeps, so with each
// evaluate allowed 2000 ms the real wait can run longer.
bool waitFor(DevToolsClient &page, const QString &condition, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (page.evaluate(condition, 2000).toBool())
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool press(const QString &code)
{
    const QByteArray fifo = QFile::encodeName(qEnvironmentVariable("VELMORA_FAKE_STROKES"));
    // Opening a FIFO write-only and non-blocking fails when no process has it open for reading, so
    // fd < 0 means nothing reads the simulated strokes.
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One line for the key going down and one for it coming up, each "key ID CODE down|up".
    const QByteArray lines = QByteArray("key ") + kKeyboard + ' ' + code.toLatin1() + " down\nkey " + kKeyboard + ' '
                             + code.toLatin1() + " up\n";
    const bool written = ::write(fd, lines.constData(), size_t(lines.size())) == lines.size();
    ::close(fd);
    return written;
}

bool openDemoPage(DevToolsClient &page)
{
    // Swaps everything from "view/" to the end of the URL for the demo page's path; the trailing
    // true gives evaluate a value to return while the page navigates.
    page.evaluate(QStringLiteral("location.href = location.href.replace(/view\\/.*$/, 'view/device/DEMOKB/index.html');"
                                 "true"),
                  2000);
    return waitFor(page, QStringLiteral("document.readyState === 'complete' && !!document.getElementById('bind')"));
}

int play(DevToolsClient &page, const QString &text)
{
    if (!openDemoPage(page))
        return fail("the demo keyboard's page did not open");
    page.evaluate(QStringLiteral("document.getElementById('record').click(); true"), 2000);
    if (!waitFor(page, QStringLiteral("document.getElementById('stop').disabled === false")))
        return fail("recording did not start");
    // xdotool types with 120 ms between keys; the 300 ms pause lets the last keystrokes be
    // recorded before Stop is clicked.
    QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "120", text});
    QThread::msleep(300);
    page.evaluate(QStringLiteral("document.getElementById('stop').click(); true"), 2000);
    page.evaluate(QStringLiteral("document.getElementById('bind').click(); true"), 2000);
    if (!waitFor(page, QStringLiteral("document.getElementById('bound').className === 'ok'")))
        return fail("binding failed");
    page.evaluate(QStringLiteral("document.getElementById('capture').click(); true"), 2000);
    if (!waitFor(page, QStringLiteral("document.getElementById('status').className === 'ok'")))
        return fail("the virtual device did not switch on");
    page.evaluate(QStringLiteral("document.getElementById('field').focus(); true"), 2000);
    // Brings the client window to the front by its exact title, so the bound key's output reaches
    // the focused field.
    QProcess::execute(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Velmora Hub$", "windowfocus"});
    if (!press(QStringLiteral("30")))
        return fail("the simulated keyboard's FIFO has no reader");
    // The text becomes a JavaScript string literal by encoding it as a one-element JSON array and
    // cutting the brackets: ab"c gives ["ab\"c"], then "ab\"c".
    const bool typed = waitFor(page, QStringLiteral("document.getElementById('field').value === %1")
                                         .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    std::printf("macro-demo: recorded \"%s\", bound it to key A, pressed key A: the field shows \"%s\"\n",
                qPrintable(text),
                qPrintable(page.evaluate(QStringLiteral("document.getElementById('field').value"), 2000).toString()));
    // Exit 0 only when the field came to hold exactly the recorded text; the printed line shows
    // what it held either way.
    return typed ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    // press needs only the FIFO, not DevTools, so it is handled before any connection is made.
    if (command == QLatin1String("press") && args.size() == 2)
        return press(args.at(1)) ? 0 : fail("the simulated keyboard's FIFO has no reader (is the virtual device on?)");
    // Exit code 2 for a wrong command line, kept apart from the 1 of a failed step.
    if (command != QLatin1String("open") && !(command == QLatin1String("play") && args.size() == 2)) {
        std::fprintf(stderr, "usage: macro-demo open | press CODE | play TEXT\n");
        return 2;
    }
    DevToolsClient page;
    if (!connectToPage(&page))
        return fail("no client page on the DevTools endpoint (QTWEBENGINE_REMOTE_DEBUGGING)");
    if (command == QLatin1String("open"))
        return openDemoPage(page) ? 0 : fail("the demo keyboard's page did not open");
    return play(page, args.at(1));
}
