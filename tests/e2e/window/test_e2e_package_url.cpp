// "downloadUrlError": a sync package named by URL is fetched from the vendor server and installed.
#include "E2eApp.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "TestSuites.h"

#include <QCoreApplication>
#include <QtTest>

// Builds a real sync package with the VELPACK tool and a 4096-byte file that is not a package,
// serves both from a vendor server on a free port, and sends downloadUrlError requests for them.
// The command gives no direct answer within 300 ms; the result arrives as an onBrowserMsg event
// carrying checkLoadFile,success or checkLoadFile,fail. Events add up across tests, so each test
// waits for one more than the test before and reads the newest by index, which relies on QtTest
// running the slots in declared order. The server is killed only after the program has stopped.
class PackageUrlE2eTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The package: one profile below the application directory.
        QDir(m_files.path()).mkpath(QStringLiteral("src/Resources/profiles"));
        QFile profile(m_files.filePath(QStringLiteral("src/Resources/profiles/synced.xml")));
        QVERIFY(profile.open(QIODevice::WriteOnly));
        profile.write("<?xml version=\"1.0\"?>\r\n<profile name=\"synced\" />\r\n");
        profile.close();
        // Packs synced.xml, named by its path relative to the src base, into good.dat; a nonzero
        // exit fails setup.
        QCOMPARE(QProcess::execute(QStringLiteral(VELPACK),
                                   {QStringLiteral("sync"), QStringLiteral("--base"), m_files.filePath(QStringLiteral("src")),
                                    QStringLiteral("-o"), m_files.filePath(QStringLiteral("good.dat")),
                                    QStringLiteral("Resources/profiles/synced.xml")}),
                 0);
        QFile bad(m_files.filePath(QStringLiteral("bad.dat")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // 4096 bytes of x, served as bad.dat, are what the failing install test fetches.
        bad.write(QByteArray(4096, 'x'));
        bad.close();

        // Port 0 lets the server choose a port; it is then read from the server's first output,
        // which must contain "port N".
        m_server.start(QStringLiteral(VENDOR_SERVER), {QStringLiteral("--files"), m_files.path(),
                                                       QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(m_server.waitForReadyRead(10000));
        const QString banner = QString::fromUtf8(m_server.readAllStandardOutput());
        m_port = QRegularExpression(QStringLiteral("port (\\d+)")).match(banner).captured(1).toInt();
        // A missing or unmatched banner leaves m_port at 0 and fails setup here.
        QVERIFY(m_port > 0);

        m_app.useTestPage();
        QVERIFY(m_app.start());
    }

    void cleanupTestCase()
    {
        QCOMPARE(m_app.stop(), 0);
        m_server.kill();
        m_server.waitForFinished();
    }

    void goodPackageLandsInTheApplicationDirectory()
    {
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/good.dat").arg(m_port);
        // The 300 ms query is expected to end with no answer ("none").
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"downloadUrlError\",\"downloadUrl\":\"%1\"}").arg(url), 300)
                     .summary(),
                 QStringLiteral("none"));
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 1, 20000);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).toArray(), QJsonArray{QStringLiteral("checkLoadFile,success")});
        // The installed file must match the packed bytes exactly, CRLF line ends included.
        QCOMPARE(m_app.readFile(QStringLiteral("Resources/profiles/synced.xml")),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<profile name=\"synced\" />\r\n"));
        // The test also expects no loadUrl folder to remain in the application directory, polled
        // until it is gone.
        QTRY_VERIFY(!QDir(m_app.filePath(QStringLiteral("loadUrl"))).exists());
    }

    void badPackageReportsFailure()
    {
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/bad.dat").arg(m_port);
        m_app.query(QStringLiteral("{\"funcname\":\"downloadUrlError\",\"downloadUrl\":\"%1\"}").arg(url), 300);
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 2, 20000);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1).toArray(), QJsonArray{QStringLiteral("checkLoadFile,fail")});
    }

    void missingPackageReportsFailure()
    {
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/missing.dat").arg(m_port);
        m_app.query(QStringLiteral("{\"funcname\":\"downloadUrlError\",\"downloadUrl\":\"%1\"}").arg(url), 300);
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 3, 20000);
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.at(2).toArray(), QJsonArray{QStringLiteral("checkLoadFile,fail")});
    }

    void urlWithoutFileNameIsSuccess()
    {
        // An address with no file name after the host is expected to report success rather than
        // failure.
        m_app.query(QStringLiteral("{\"funcname\":\"downloadUrlError\",\"downloadUrl\":\"http://127.0.0.1:%1/\"}")
                        .arg(m_port), 300);
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 4, 10000);
        QCOMPARE(messages.size(), 4);
        QCOMPARE(messages.at(3).toArray(), QJsonArray{QStringLiteral("checkLoadFile,success")});
    }

    void aPackageReplacesAProfileTheProgramHolds()
    {
        const QString edit = QStringLiteral("{\"funcname\":\"modifyProfile\",\"filePath\":\"Resources/profiles/synced.xml\","
                                            "\"xpath\":\"/profile\",\"attribute\":\"name\",\"attributeValue\":\"edited\"}");
        // First edits the profile in memory; the test expects the package to replace the file
        // anyway.
        QCOMPARE(m_app.query(edit).summary(), QStringLiteral("ok:modifyProfile success!"));
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/good.dat").arg(m_port);
        m_app.query(QStringLiteral("{\"funcname\":\"downloadUrlError\",\"downloadUrl\":\"%1\"}").arg(url), 300);
        const QJsonArray messages = m_app.waitForEvents(QStringLiteral("onBrowserMsg"), 5, 20000);
        QCOMPARE(messages.size(), 5);
        QCOMPARE(messages.at(4).toArray(), QJsonArray{QStringLiteral("checkLoadFile,success")});

        // The edit held in memory went with the old file: the package's text is read and stays.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"queryProfile\",\"filePath\":\"Resources/profiles/synced.xml\","
                                            "\"xpath\":\"/profile\"}"))
                     .summary(),
                 QStringLiteral("ok:<profile name=\"synced\" />\n"));
        // Saving afterwards must still leave the package's bytes on disk.
        QCOMPARE(m_app.query(QStringLiteral("{\"funcname\":\"savexml\"}")).summary(), QStringLiteral("ok:save xml success"));
        QCOMPARE(m_app.readFile(QStringLiteral("Resources/profiles/synced.xml")),
                 QByteArray("<?xml version=\"1.0\"?>\r\n<profile name=\"synced\" />\r\n"));
    }

private:
    QTemporaryDir m_files;
    QProcess m_server;
    int m_port = 0;
    E2eApp m_app;
};

VEL_TEST_MAIN(PackageUrlE2eTest, QCoreApplication)
#include "test_e2e_package_url.moc"
