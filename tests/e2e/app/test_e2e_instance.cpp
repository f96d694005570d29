// One client per machine: a second start hands over to the running one and quits.
#include "E2eApp.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

const QString kServerName = QStringLiteral("Global\\{776E7BB3-A590-447E-8C5F-21E6F2319DD3}");

// A second program run that shares the first one's application directory and temporary folder.
struct SecondStart {
    explicit SecondStart(E2eApp &first)
    {
        process.setProcessEnvironment(first.environment());
        process.setWorkingDirectory(first.dir());
        process.start(first.filePath(QStringLiteral("Velclient")), {});
    }
    bool finished(int timeoutMs)
    {
        return E2eApp::waitUntil([this] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    QProcess process;
};

} // namespace

class InstanceE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void secondStartHandsOverAndQuits()
    {
        E2eApp first;
        first.useTestPage();
        QVERIFY(first.start());
        // Hide the window; the second start must bring it back.
        QCOMPARE(first.query(QStringLiteral("{\"funcname\":\"minisizeWindow\"}")).summary(), QStringLiteral("ok:"));

        SecondStart second(first);
        QVERIFY(second.finished(20000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 0);

        QVERIFY(first.waitForLog(QStringLiteral("Application Info: new local socket connected")));
        QVERIFY(first.log().contains(QStringLiteral("Application Info: socket connected, this is not the first "
                                                    "application instance, sending show command..")));
        QVERIFY(first.log().contains(QStringLiteral("Application Info: show command response received, pid = %1, "
                                                    "activating and quiting..").arg(first.pid())));
        QCOMPARE(first.process().state(), QProcess::Running);
        QVERIFY(!first.eval(QStringLiteral("document.hidden")).toBool());
        QCOMPARE(first.stop(), 0);
    }

    void startAfterKillMinus9()
    {
        E2eApp app;
        app.useTestPage();
        QVERIFY(app.start());
        app.kill9();
        // The dead instance's server name is still there; nothing answers on it.
        QVERIFY(QDir(app.filePath(QStringLiteral("tmp"))).exists(kServerName));

        QVERIFY2(app.start(), "a start after kill -9 did not come up");
        QVERIFY(app.waitForLog(QStringLiteral("starting server and app..")));
        QCOMPARE(app.stop(), 0);
    }

    void runningInstanceThatNeverAnswers()
    {
        E2eApp app;
        // Something listens on the name but never answers.
        qputenv("TMPDIR", app.filePath(QStringLiteral("tmp")).toUtf8());
        QLocalServer silent;
        QVERIFY(silent.listen(kServerName));
        QList<QLocalSocket *> held;
        connect(&silent, &QLocalServer::newConnection, [&] { held << silent.nextPendingConnection(); });

        app.startDetached();
        int exitCode = -1;
        QVERIFY(app.waitForExit(20000, &exitCode));
        QCOMPARE(exitCode, 0);
        QVERIFY(app.log().contains(QStringLiteral("Application Error: running instance did not answer in time")));
        QVERIFY(!app.log().contains(QStringLiteral("mainwindow show!")));
    }

    // A client that sends and sends without ever ending a command is dropped once it has 4 KiB
    // pending; the instance holds no more of it and still answers others.
    void endlessClientIsDropped()
    {
        E2eApp app;
        app.useTestPage();
        QVERIFY(app.start());
        qputenv("TMPDIR", app.filePath(QStringLiteral("tmp")).toUtf8());
        QLocalSocket flood;
        flood.connectToServer(kServerName);
        QVERIFY(flood.waitForConnected(5000));
        const QByteArray chunk(64 * 1024, 'x');
        qint64 sent = 0;
        while (flood.state() == QLocalSocket::ConnectedState && sent < 64 * 1024 * 1024) {
            sent += qMax<qint64>(0, flood.write(chunk));
            flood.waitForBytesWritten(100);
        }
        QVERIFY2(flood.state() != QLocalSocket::ConnectedState || flood.waitForDisconnected(5000),
                 qPrintable(QStringLiteral("still connected after %1 bytes").arg(sent)));
        QVERIFY(app.waitForLog(QStringLiteral("Application Error: local client sent 4096 bytes without a command end, "
                                              "dropping it")));

        QLocalSocket polite;
        polite.connectToServer(kServerName);
        QVERIFY(polite.waitForConnected(5000));
        polite.write("CMD:show;");
        QByteArray answer;
        QVERIFY(E2eApp::waitUntil([&] { return (answer += polite.readAll()).endsWith(';'); }, 5000));
        QCOMPARE(answer, QStringLiteral("RES:%1;").arg(app.pid()).toUtf8());
        QCOMPARE(app.stop(), 0);
    }
};

VEL_TEST_MAIN(InstanceE2eTest, QCoreApplication)
#include "test_e2e_instance.moc"
