// Files and addresses through the real program: "downloadFile" against the local vendor server
// (kept inside the application directory), the file dialogs on screen (cancelled, or a path typed
// in, which export may then use), "openUrl" handing web addresses to the desktop.
#include "E2eApp.h"
#include "VendorServerProcess.h"
#include "XDesktop.h"

#include "TestSuites.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the program against a local vendor server and checks the file commands by their effects on
// disk, in the server's request log and on screen. Downloads must land under the application
// directory; paths that climb out of it, or that pass through a link to a directory outside, must
// fail without writing, and a parent folder must fail without fetching. Dialog tests start an
// asynchronous cefQuery in the page, drive the dialog with xdotool and then poll the page for the
// answer. The last test stops the program itself while a download hangs on a second, stalling
// server. The payload served as pkg/data.bin is 17 bytes repeated 20000 times, 340000 bytes.
const QByteArray kData = QByteArray("downloaded bytes ").repeated(20000);

QString request(const QJsonObject &object)
{
    // Compact JSON text of the object, as query() and startQuery() take it.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString downloadFile(const QString &url, const QString &relativePath)
{
    // Builds a downloadFile request; relativePath names a folder relative to the application
    // directory, and the first test expects the file there under the URL's file name.
    return request({{"funcname", "downloadFile"}, {"downloadUrl", url}, {"relativePath", relativePath}});
}

} // namespace

class FileCommandsE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Serves pkg/data.bin from a temporary directory; server URLs address it as
        // /files/pkg/data.bin.
        QDir(m_files.path()).mkpath(QStringLiteral("pkg"));
        QFile data(m_files.filePath(QStringLiteral("pkg/data.bin")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(kData);
        data.close();
        QVERIFY(m_server.start({QStringLiteral("--files"), m_files.path()}));

        m_app.useTestPage();
        m_app.writeFile(QStringLiteral("Resources/profiles/p.xml"), "<profile><key id=\"1\"/></profile>");
        // A link named linked inside the application directory points at m_outside, so the "link
        // to outside" row can check that nothing is written through it.
        QVERIFY(QFile::link(m_outside.path(), m_app.filePath(QStringLiteral("linked"))));
        QVERIFY(m_app.start());
    }

    void cleanupTestCase() { QCOMPARE(m_app.stop(), 0); }

    void downloadLandsBesideTheApplicationAndIsAnsweredWithItsPath()
    {
        // cleanPath removes redundant separators and . parts, so the expected answer can be
        // compared as plain text.
        const QString path = QDir::cleanPath(m_app.filePath(QStringLiteral("downloads/data.bin")));
        QCOMPARE(m_app.query(downloadFile(m_server.url("/files/pkg/data.bin"), "downloads/"), 20000).summary(),
                 QStringLiteral("ok:") + path);
        QCOMPARE(m_app.readFile(QStringLiteral("downloads/data.bin")), kData);

        // There already: answered at once, nothing fetched.
        const int before = m_server.requests().size();
        // The ?again=1 query gives a different URL with the same file name; the answer is still
        // the existing path, and the server's request count does not grow.
        QCOMPARE(m_app.query(downloadFile(m_server.url("/files/pkg/data.bin?again=1"), "downloads/")).summary(),
                 QStringLiteral("ok:") + path);
        QCOMPARE(m_server.requests().size(), before);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("answer");
        // Rows hold server-relative paths; downloadFailures turns them into full URLs with
        // m_server.url().
        QTest::newRow("address ends in /") << "/files/pkg/" << "downloads/" << "fail:0:url file is not captured";
        QTest::newRow("address names ..") << "/files/pkg/.." << "downloads/" << "fail:0:url file is not captured";
        QTest::newRow("not on the server") << "/files/pkg/missing.bin" << "downloads/" << "fail:0:downloadFaild";
        // Both folder rows point above the application directory, one directly and one through
        // downloads/../../.
        QTest::newRow("folder above the application") << "/files/pkg/data.bin" << "../" << "fail:0:downloadFaild";
        QTest::newRow("folder climbing out") << "/files/pkg/data.bin" << "downloads/../../x/"
                                             << "fail:0:downloadFaild";
        QTest::newRow("link to outside") << "/files/pkg/data.bin" << "linked/" << "fail:0:downloadFaild";
    }

    void downloadFailures()
    {
        QFETCH(QString, url);
        QFETCH(QString, relativePath);
        QFETCH(QString, answer);
        QCOMPARE(m_app.query(downloadFile(m_server.url(url), relativePath), 20000).summary(), answer);
        // After every row: no missing.bin was left behind, nothing appeared behind the link, and
        // no data.bin was written next to the application directory.
        QVERIFY(!QFile::exists(m_app.filePath(QStringLiteral("downloads/missing.bin"))));
        QVERIFY(QDir(m_outside.path()).isEmpty());
        QVERIFY(!QFile::exists(QDir(m_app.dir()).absoluteFilePath(QStringLiteral("../data.bin"))));
    }

    void pathsOutsideTheApplicationAreNotFetched()
    {
        // Comparing request counts shows that a target folder outside the application is refused
        // before any fetch, not after one.
        const int before = m_server.requests().size();
        m_app.query(downloadFile(m_server.url("/files/pkg/data.bin"), "../"));
        QCOMPARE(m_server.requests().size(), before);
    }

    void cancelledDialogsAnswerAsTheyShould()
    {
        // Each dialog is cancelled with Escape; the save and open dialogs answer with a failure,
        // while openFileDialogEx sends no answer, so the shorter 2 s poll ends with "none".
        startQuery(request({{"funcname", "saveFileDialog"}}));
        closeDialogWithKeys(QString::fromUtf8("保存为"), {QStringLiteral("Escape")});
        QCOMPARE(pendingAnswer(10000), QStringLiteral("fail:0:doesn't select file"));

        startQuery(request({{"funcname", "openFileDialog"}}));
        closeDialogWithKeys(QString::fromUtf8("打开"), {QStringLiteral("Escape")});
        QCOMPARE(pendingAnswer(10000), QStringLiteral("fail:0:doesn't select file"));

        startQuery(request({{"funcname", "openFileDialogEx"}}));
        closeDialogWithKeys(QString::fromUtf8("打开"), {QStringLiteral("Escape")});
        QCOMPARE(pendingAnswer(2000), QStringLiteral("none"));
    }

    void aPickedFileIsAnsweredAndExportMayUseIt()
    {
        const QString picked = m_outside.filePath(QStringLiteral("export.pfd"));
        startQuery(request({{"funcname", "saveFileDialog"}}));
        // ctrl+a selects the current name so the typed absolute path replaces it, and Return
        // confirms it.
        closeDialogWithKeys(QString::fromUtf8("保存为"), {QStringLiteral("ctrl+a")}, picked);
        QCOMPARE(pendingAnswer(10000), QStringLiteral("ok:") + picked);

        const QJsonObject exportTo{{"funcname", "saveXmlAs"}, {"srcFilePath", "Resources/profiles/p.xml"},
                                   {"xpath", "/profile"}};
        // The same export is sent twice, once to the path the dialog returned and once to a
        // sibling path that was never picked; only the first may be written.
        QJsonObject picking = exportTo;
        picking.insert("desFilePath", picked);
        QCOMPARE(m_app.query(request(picking)).summary(), QStringLiteral("ok:saveXmlAs success"));
        QVERIFY(QFile(picked).size() > 0);

        QJsonObject notPicked = exportTo;
        notPicked.insert("desFilePath", m_outside.filePath(QStringLiteral("other.pfd")));
        QVERIFY(m_app.query(request(notPicked)).summary().startsWith("fail:0:"));
        QVERIFY(!QFile::exists(m_outside.filePath(QStringLiteral("other.pfd"))));
        // Removes the export so that m_outside is left empty.
        QFile::remove(picked);
    }

    void openUrlHandsWebAddressesToTheDesktopOnly()
    {
        QCOMPARE(m_app.query(request({{"funcname", "openUrl"}, {"url", "https://www.velmora.example/help"}}))
                     .summary(),
                 QStringLiteral("ok:open successed"));
        QVERIFY(E2eApp::waitUntil([this] {
            // The test reads opened-urls.txt in the application directory to see which addresses
            // reached the desktop.
            return m_app.readFile("opened-urls.txt").contains("https://www.velmora.example/help");
        }, 5000));

        const QString launcher = QUrl::fromLocalFile(m_app.filePath(QStringLiteral("downloads/data.bin"))).toString();
        QCOMPARE(m_app.query(request({{"funcname", "openUrl"}, {"url", launcher}})).summary(),
                 QStringLiteral("fail:0:open failed: not a web address"));
        // Gives a late hand-off time to show up before checking that none did.
        QTest::qWait(500);
        QVERIFY(!m_app.readFile("opened-urls.txt").contains("data.bin"));
    }

    void aDownloadStillRunningDoesNotHoldUpTheEnd()
    {
        VendorServerProcess stalling;
        // A second server started with --stall receives the request but does not finish it.
        QVERIFY(stalling.start({QStringLiteral("--files"), m_files.path(), QStringLiteral("--stall")}));
        // No answer comes within 1 s, yet the server has logged the request, so the download is
        // still running when stop() is called.
        QCOMPARE(m_app.query(downloadFile(stalling.url("/files/pkg/data.bin"), "stalled/"), 1000).summary(),
                 QStringLiteral("none"));
        QVERIFY(!stalling.requests().isEmpty());
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m_app.stop(), 0);
        // Stopping must return 0 in under 5 s; the failure message carries the elapsed
        // milliseconds.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    }

private:
    // Sends a request whose answer comes later; pendingAnswer() collects it.
    void startQuery(const QString &text)
    {
        // The request text is serialized as a one-element JSON array and the brackets are cut off,
        // which leaves a quoted, escaped JS string literal: {"a":1} becomes "{\"a\":1}". Resetting
        // window.__answer first stops an earlier answer from being read, and the trailing true
        // gives eval a plain value instead of what cefQuery returns.
        m_app.eval(QStringLiteral("window.__answer = null; cefQuery({request: %1,"
                                  " onSuccess: function (t) { window.__answer = 'ok:' + t; },"
                                  " onFailure: function (c, m) { window.__answer = 'fail:' + c + ':' + m; }}); true")
                       .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
                                .mid(1)
                                .chopped(1)));
    }

    // Polls window.__answer until it is set; null reads back as an empty string, so a timeout
    // returns "none".
    QString pendingAnswer(int timeoutMs)
    {
        QString answer;
        E2eApp::waitUntil([&] {
            answer = m_app.eval(QStringLiteral("window.__answer")).toString();
            return !answer.isEmpty();
        }, timeoutMs);
        return answer.isEmpty() ? QStringLiteral("none") : answer;
    }

    // Waits for the dialog, types the keys (and then the text with Return) into it.
    static void closeDialogWithKeys(const QString &caption, const QStringList &keys, const QString &text = QString())
    {
        QStringList windows;
        // The caption is anchored with ^ and $ so only the exact dialog title matches; the window
        // ids found are kept for focusing.
        QVERIFY(E2eApp::waitUntil([&] { return !(windows = XDesktop::visibleWindows("^" + caption + "$")).isEmpty(); },
                                  10000));
        // Focuses the first match and pauses briefly so the keys reach the dialog.
        QProcess::execute("xdotool", {"windowfocus", "--sync", windows.first()});
        QTest::qWait(300);
        // --clearmodifiers keeps modifier keys that are still held from changing the keys sent.
        QProcess::execute("xdotool", QStringList{"key", "--clearmodifiers"} + keys);
        if (!text.isEmpty()) {
            QProcess::execute("xdotool", {"type", "--delay", "20", text});
            QProcess::execute("xdotool", {"key", "Return"});
        }
        // Fails the test unless the dialog closes within 10 s.
        QVERIFY(E2eApp::waitUntil([&] { return XDesktop::visibleWindows("^" + caption + "$").isEmpty(); }, 10000));
    }

    QTemporaryDir m_files;
    QTemporaryDir m_outside;
    VendorServerProcess m_server;
    E2eApp m_app;
};

VEL_TEST_MAIN(FileCommandsE2eTest, QCoreApplication)
#include "test_e2e_file_commands.moc"
