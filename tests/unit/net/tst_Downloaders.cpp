/*
 * Runs each downloader class against a local vendor server process. The server serves the files in
 * `m_served` and has faults (cut, stall, status, ignored ranges) switched on by command-line
 * options. Every test gets its own temporary application directory and server. Results are judged
 * by the signals `DownloadWatcher` counts, the Range header of the server's last recorded request,
 * the files left behind and the captured log lines. `initTestCase` writes the shared random data
 * once; `fetchServed` bundles serving a file, starting a server and running a watcher.
 */
#include "tst_Downloaders.h"

#include "DownloadWatcher.h"
#include "LogCapture.h"
#include "TestDirs.h"
#include "VendorServerProcess.h"
#include "package/PackageFormat.h"
#include "package/PackageKeys.h"
#include "package/PackageSignature.h"
#include "package/PackageWriter.h"
#include "net/DownloadThread.h"
#include "net/PsUpdateDownloader.h"
#include "net/PsynfileDownLoader.h"
#include "net/commonFileDownloader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// With parts of 102400 bytes (two parts are 204800 below), 350000 is 3 × 102400 + 42800.
constexpr int kDataSize = 350000; // three whole parts and a bit

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed gives the same bytes on every run, so served files and expectations agree.
    QRandomGenerator generator(42);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders so nested served and application paths can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty, so a comparison fails instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString lastRange(const VendorServerProcess &server)
{
    // Needs at least one recorded request. The header name is looked up in lower case as the
    // server records it.
    return server.requests().last().value("headers").toObject().value("range").toString();
}

// A downloader of the class named by the row, for a URL and its place (sub-folder or kind).
RangedDownloader *makeDownloader(const QString &kind, QThread *thread, const QString &url, const QString &place)
{
    // Any kind other than "common" or "update" builds a sync downloader.
    if (kind == QLatin1String("common"))
        return new commonFileDownloader(thread, url, place);
    if (kind == QLatin1String("update"))
        return new PsUpdateDownloader(thread, url, place);
    return new PsynfileDownLoader(thread, url, place);
}

} // namespace

void DownloadersTest::initTestCase()
{
    m_data = randomBytes(kDataSize);
    writeFile(m_served.filePath(QStringLiteral("data.bin")), m_data);
    // Exactly two whole parts, for the test whose resume point is already the end of the file.
    writeFile(m_served.filePath(QStringLiteral("two-parts.bin")), m_data.left(2 * 102400));
}

bool DownloadersTest::startServer(VendorServerProcess &server, const QStringList &faults)
{
    // The fault options follow `--files`, so each test adds only what it needs.
    return server.start(QStringList{QStringLiteral("--files"), m_served.path()} + faults);
}

bool DownloadersTest::fetchServed(VendorServerProcess &server, const QString &kind, const QString &place,
                                  const QString &name, const QByteArray &bytes, std::unique_ptr<DownloadWatcher> *watcher)
{
    // Written before the server starts, so it is there for the first request.
    writeFile(m_served.filePath(name), bytes);
    if (!startServer(server))
        return false;
    auto *thread = new QThread;
    *watcher = std::make_unique<DownloadWatcher>(makeDownloader(kind, thread, server.url("/files/" + name), place), thread);
    return (*watcher)->run();
}

void DownloadersTest::freshDownload()
{
    TempAppDir app;
    VendorServerProcess server;
    QVERIFY(startServer(server));
    auto *thread = new QThread;
    auto *downloader = new commonFileDownloader(thread, server.url("/files/data.bin"), QStringLiteral("downloads"));
    // The output path is the application directory, the place and the URL's file name, fixed at
    // construction before any request.
    QCOMPARE(downloader->outputPath(), app.filePath(QStringLiteral("downloads/data.bin")));
    DownloadWatcher watcher(downloader, thread);
    QVERIFY(watcher.run());

    QCOMPARE(watcher.finished, 1);
    QCOMPARE(watcher.failed, 0);
    // With no partial file the request starts at 0.
    QCOMPARE(lastRange(server), QStringLiteral("bytes=0-"));
    // The last progress report has received bytes equal to the total.
    QCOMPARE(watcher.parts.last(), qMakePair(qint64(kDataSize), qint64(kDataSize)));
    QCOMPARE(app.read(QStringLiteral("downloads/data.bin")), m_data);
}

void DownloadersTest::resumeAfterCutConnection()
{
    TempAppDir app;
    LogCapture log;
    const QString output = app.filePath(QStringLiteral("downloads/data.bin"));
    {
        VendorServerProcess cutting;
        // The server stops sending after 250000 bytes, which fails the download part-way through
        // the third part.
        QVERIFY(startServer(cutting, {QStringLiteral("--cut-after"), QStringLiteral("250000")}));
        auto *thread = new QThread;
        DownloadWatcher watcher(new commonFileDownloader(thread, cutting.url("/files/data.bin"), "downloads"), thread);
        QVERIFY(watcher.run());
        QCOMPARE(watcher.failed, 1);
        QCOMPARE(watcher.finished, 0);
        QCOMPARE(QFileInfo(output).size(), 250000); // the partial file stays for resuming
        QVERIFY2(log.contains("Update Error: failed to download part starting from 250000, error 2"),
                 qPrintable(log.messages().join('\n')));
    }
    VendorServerProcess server;
    QVERIFY(startServer(server));
    auto *thread = new QThread;
    auto *downloader = new commonFileDownloader(thread, server.url("/files/data.bin"), "downloads");
    // The constructor alone has trimmed 250000 down to 204800, two whole parts, before any request
    // is made.
    QCOMPARE(QFileInfo(output).size(), 204800); // cut back to whole parts before asking
    DownloadWatcher watcher(downloader, thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(lastRange(server), QStringLiteral("bytes=204800-"));
    // Progress counts the current reply only.
    QCOMPARE(watcher.parts.last(), qMakePair(qint64(kDataSize - 204800), qint64(kDataSize - 204800)));
    QCOMPARE(readFile(output), m_data);
}

void DownloadersTest::wholePartsThenRangeEndCompletes()
{
    TempAppDir app;
    VendorServerProcess server;
    QVERIFY(startServer(server));
    const QByteArray whole = m_data.left(2 * 102400);
    // The file already holds the whole two-part file. The request from 204800 therefore starts at
    // its end, and the server answers range-not-satisfiable.
    app.write(QStringLiteral("downloads/two-parts.bin"), whole);
    auto *thread = new QThread;
    DownloadWatcher watcher(new commonFileDownloader(thread, server.url("/files/two-parts.bin"), "downloads"), thread);
    QVERIFY(watcher.run());
    QCOMPARE(lastRange(server), QStringLiteral("bytes=204800-"));
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(watcher.failed, 0);
    QCOMPARE(app.read(QStringLiteral("downloads/two-parts.bin")), whole); // the 416 body is not file content
}

void DownloadersTest::fileShorterThanOnePartStartsOver()
{
    TempAppDir app;
    VendorServerProcess server;
    QVERIFY(startServer(server));
    // 50000 bytes is less than one 102400-byte part, so there is nothing whole to keep.
    app.write(QStringLiteral("downloads/data.bin"), QByteArray(50000, 'x'));
    auto *thread = new QThread;
    auto *downloader = new commonFileDownloader(thread, server.url("/files/data.bin"), "downloads");
    // The short file is removed by the constructor, not at start.
    QVERIFY(!QFileInfo::exists(downloader->outputPath()));
    DownloadWatcher watcher(downloader, thread);
    QVERIFY(watcher.run());
    QCOMPARE(lastRange(server), QStringLiteral("bytes=0-"));
    QCOMPARE(app.read(QStringLiteral("downloads/data.bin")), m_data);
}

void DownloadersTest::serverIgnoringRangeStartsOver()
{
    TempAppDir app;
    VendorServerProcess server;
    // The server sends the whole file with a normal status, whatever range was asked.
    QVERIFY(startServer(server, {QStringLiteral("--ignore-range")}));
    app.write(QStringLiteral("downloads/data.bin"), m_data.left(204800));
    auto *thread = new QThread;
    DownloadWatcher watcher(new commonFileDownloader(thread, server.url("/files/data.bin"), "downloads"), thread);
    QVERIFY(watcher.run());
    // The request still asks from 204800. The file matching `m_data` exactly shows the reply was
    // written from the start rather than appended.
    QCOMPARE(lastRange(server), QStringLiteral("bytes=204800-"));
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(app.read(QStringLiteral("downloads/data.bin")), m_data);
}

void DownloadersTest::badStatusTakesFatalPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("partial"); // a resumable file left from before
    QTest::addColumn<QString>("removed"); // what the fatal path deletes
    QTest::newRow("generic: the output file") << "common" << "downloads" << "downloads/data.bin" << "downloads/data.bin";
    // The partial file sits in `tupdates/client`, but the whole `tupdates` folder must go,
    // including `html/other.pkg` written below.
    QTest::newRow("update: the whole update folder") << "update" << "client" << "tupdates/client/data.bin" << "tupdates";
    QTest::newRow("sync: its working folder") << "sync" << "loadUrl" << "loadUrl/url/data.bin" << "loadUrl";
}

void DownloadersTest::badStatusTakesFatalPath()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, partial);
    QFETCH(QString, removed);

    TempAppDir app;
    LogCapture log;
    VendorServerProcess server;
    QVERIFY(startServer(server, {QStringLiteral("--status"), QStringLiteral("404")}));
    // 250000 bytes trims to 204800, so the 404 answers a resumed request, as the range check below
    // shows.
    app.write(partial, m_data.left(250000));
    // Lies inside `tupdates`, which only the update row expects removed as a whole.
    app.write(QStringLiteral("tupdates/html/other.pkg"), "another kind's download");
    auto *thread = new QThread;
    DownloadWatcher watcher(makeDownloader(kind, thread, server.url("/files/data.bin"), place), thread);
    QVERIFY(watcher.run());
    QCOMPARE(lastRange(server), QStringLiteral("bytes=204800-"));
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(watcher.finished, 0);
    QCOMPARE(watcher.unpacked, 0);
    QVERIFY2(log.contains("Update Error:Bad HTTP status received in partFinished():404"), qPrintable(log.messages().join("\n")));
    QVERIFY(!QFileInfo::exists(app.filePath(removed)));
}

void DownloadersTest::syncFatalPathStaysInsideApplicationDirectory()
{
    TempAppDir app;
    VendorServerProcess server;
    QVERIFY(startServer(server, {QStringLiteral("--status"), QStringLiteral("404")}));
    app.write(QStringLiteral("Resources/profiles/keep.xml"), "<keep/>");
    auto *thread = new QThread;
    // "loadUrl/.." resolves to the application directory itself. Deleting the working folder on
    // failure must not reach `Resources`.
    DownloadWatcher watcher(new PsynfileDownLoader(thread, server.url("/files/data.bin"), "loadUrl/.."), thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(app.read(QStringLiteral("Resources/profiles/keep.xml")), QByteArray("<keep/>"));
}

void DownloadersTest::unwritableOutputFails()
{
    TempAppDir app;
    LogCapture log;
    VendorServerProcess server;
    QVERIFY(startServer(server));
    // A directory stands at the output path, so opening it for appending fails.
    QDir().mkpath(app.filePath(QStringLiteral("downloads/data.bin/occupied")));
    auto *thread = new QThread;
    DownloadWatcher watcher(new commonFileDownloader(thread, server.url("/files/data.bin"), "downloads"), thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(watcher.finished, 0);
    QVERIFY(log.contains(QStringLiteral("Update Error: Could not open output file '%1' for appending")
                             .arg(app.filePath(QStringLiteral("downloads/data.bin")))));
}

void DownloadersTest::stalledDownloadFails()
{
    TempAppDir app;
    VendorServerProcess server;
    // The server stops after 150000 bytes but keeps the connection open, so only the stall timeout
    // can end the download.
    QVERIFY(startServer(server, {QStringLiteral("--cut-after"), QStringLiteral("150000"), QStringLiteral("--stall")}));
    auto *thread = new QThread;
    auto *downloader = new commonFileDownloader(thread, server.url("/files/data.bin"), "downloads");
    // Short enough for the failure to come within `run`'s wait.
    downloader->setStallTimeout(300);
    DownloadWatcher watcher(downloader, thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(watcher.finished, 0);
    // The partial file is left untrimmed here; trimming to whole parts happens when a downloader
    // is next constructed, as the resume test shows.
    QCOMPARE(app.read(QStringLiteral("downloads/data.bin")).size(), 150000); // kept for resuming
}

void DownloadersTest::pageFoldersLeavingTheApplicationFailWithoutARequest()
{
    TempAppDir app;
    QTemporaryDir outside;
    // A link inside the application directory that points outside it.
    QVERIFY(QFile::link(outside.path(), app.filePath(QStringLiteral("linked"))));
    VendorServerProcess server;
    QVERIFY(startServer(server));
    const struct {
        const char *folder;
        const char *path;
    } rows[] = {{"../", "/files/data.bin"}, {"downloads/../../x", "/files/data.bin"},
                {"linked", "/files/data.bin"}, {"downloads", "/files/.."}};
    for (const auto &row : rows) {
        // `targetPath` refuses each row with an empty string, and the downloader fails without
        // writing.
        QCOMPARE(commonFileDownloader::targetPath(server.url(row.path), QLatin1String(row.folder)), QString());
        auto *thread = new QThread;
        DownloadWatcher watcher(new commonFileDownloader(thread, server.url(row.path), QLatin1String(row.folder)), thread);
        QVERIFY(watcher.run());
        QVERIFY2(watcher.failed == 1 && watcher.finished == 0, row.folder);
    }
    // No row reached the server, and nothing was written through the link.
    QVERIFY(server.requests().isEmpty());
    QVERIFY(QDir(outside.path()).isEmpty());
    // "./" and the trailing slash are normalised away, so a folder that stays inside is accepted.
    QCOMPARE(commonFileDownloader::targetPath(server.url("/files/data.bin"), QStringLiteral("a/./b/")),
             app.filePath(QStringLiteral("a/b/data.bin")));
}

void DownloadersTest::ownerLettingGoStopsTheDownload()
{
    TempAppDir app;
    VendorServerProcess server;
    QVERIFY(startServer(server, {QStringLiteral("--stall")}));
    auto *download = new DownloadThread(nullptr);
    // `QPointer` turns null when the downloader is deleted, so the check below can see it went
    // with its owner.
    QPointer<RangedDownloader> downloader =
        new commonFileDownloader(download->workerThread(), server.url("/files/data.bin"), "downloads");
    int outcomes = 0;
    connect(downloader.data(), &RangedDownloader::downLoadFailed, this, [&outcomes] { ++outcomes; });
    connect(downloader.data(), &RangedDownloader::downLoadFinished, this, [&outcomes] { ++outcomes; });
    download->adopt(downloader);
    download->start();
    // The stalling server keeps the download open once the request is in, so the deletion below
    // stops a live download.
    QTRY_VERIFY(!server.requests().isEmpty());

    QElapsedTimer timer;
    timer.start();
    // Deleting the owner must finish within 2 s, delete the downloader, and send neither outcome;
    // the 100 ms wait lets queued signals arrive.
    delete download;
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(downloader.isNull());
    QTest::qWait(100);
    QCOMPARE(outcomes, 0);
}

void DownloadersTest::fallbackNames()
{
    TempAppDir app;
    struct Row {
        const char *kind;
        const char *place;
        const char *url;
        const char *expected; // relative to the application directory
    };
    const Row rows[] = {
        {"common", "downloads", "http://127.0.0.1:1/files/", "downloads/file-\\d+"},
        {"common", "downloads", "http://127.0.0.1:1/files/?name=x", "downloads/file-\\d+"},
        {"update", "html", "http://127.0.0.1:1/", "tupdates/html/tupdate-\\d+"},
        {"sync", "", "http://127.0.0.1:1/x/", "tupload/download/tupload-\\d+"},
        {"sync", "loadUrl", "http://127.0.0.1:1/x/", "loadUrl/url/tupload-\\d+"},
        {"common", "downloads", "http://127.0.0.1:1/files/a.pkg?x=1", "downloads/a\\.pkg"},
    };
    for (const Row &row : rows) {
        // The thread is never started, so each downloader is deleted directly.
        QThread thread;
        RangedDownloader *downloader = makeDownloader(row.kind, &thread, row.url, row.place);
        const QRegularExpression expected(
            QStringLiteral("^%1%2$").arg(QRegularExpression::escape(app.path() + "/"), QLatin1String(row.expected)));
        QVERIFY2(expected.match(downloader->outputPath()).hasMatch(), qPrintable(downloader->outputPath()));
        delete downloader;
    }
}

void DownloadersTest::foldersArePreparedBeforeStart()
{
    TempAppDir app;
    app.write(QStringLiteral("tupdates/stray.tmp"), "x");
    app.write(QStringLiteral("tupdates/html/old.pkg"), "x");
    app.write(QStringLiteral("tupdates/client/kept.pkg"), "x");
    // One part long and named like the URL below, so it survives as a resumable file.
    app.write(QStringLiteral("tupdates/html/page.pkg"), m_data.left(102400));
    app.write(QStringLiteral("tupload/stray"), "x");
    app.write(QStringLiteral("tupload/download/stray"), "x");
    app.write(QStringLiteral("tupload/upload/synchronize.dat"), "x");
    QThread thread;
    // Constructing alone prepares the folders. The update downloader for "html" clears stray files
    // in `tupdates` and `tupdates/html` but keeps `tupdates/client` and its own partial file.
    delete new PsUpdateDownloader(&thread, QStringLiteral("http://127.0.0.1:1/page.pkg"), QStringLiteral("html"));
    // The sync downloader clears `tupload` and `tupload/download` but keeps `tupload/upload`.
    delete new PsynfileDownLoader(&thread, QStringLiteral("http://127.0.0.1:1/sync.pkg"), QString());

    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/stray.tmp"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/old.pkg"))));
    QVERIFY(QFileInfo::exists(app.filePath(QStringLiteral("tupdates/client/kept.pkg"))));
    QCOMPARE(QFileInfo(app.filePath(QStringLiteral("tupdates/html/page.pkg"))).size(), 102400);
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupload/stray"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupload/download/stray"))));
    QVERIFY(QFileInfo::exists(app.filePath(QStringLiteral("tupload/upload/synchronize.dat"))));
}

void DownloadersTest::updatePackageIsUnpacked()
{
    TempAppDir app;
    QByteArray package;
    QVERIFY(PackageWriter::buildUpdate(QStringLiteral("2.5"),
                                       {{QStringLiteral("readme.txt"), "hello"}, {QStringLiteral("big.bin"), m_data}},
                                       &package));
    writeFile(m_served.filePath(QStringLiteral("update.pkg")), package);
    VendorServerProcess server;
    QVERIFY(startServer(server));
    auto *thread = new QThread;
    DownloadWatcher watcher(new PsUpdateDownloader(thread, server.url("/files/update.pkg"), "html"), thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(watcher.unpacked, 1);
    QCOMPARE(watcher.failed, 0);
    QCOMPARE(watcher.version, QStringLiteral("2.5"));
    // Unpacked files go to the place's `ready` folder, and the package file is removed afterward.
    QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/readme.txt")), QByteArray("hello"));
    QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/big.bin")), m_data);
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/update.pkg"))));
}

void DownloadersTest::syncPackageIsUnpacked_data()
{
    QTest::addColumn<QString>("subFolder");
    QTest::newRow("configuration sync") << QString();
    QTest::newRow("page URL package") << QStringLiteral("loadUrl");
}

void DownloadersTest::syncPackageIsUnpacked()
{
    QFETCH(QString, subFolder);
    TempAppDir app;
    // The old content proves the sync package overwrote the file in place.
    app.write(QStringLiteral("Resources/profiles/p.xml"), "old");
    QByteArray package;
    QVERIFY(PackageWriter::buildSync({{QStringLiteral("Resources/profiles/p.xml"), "new"}}, &package));
    writeFile(m_served.filePath(QStringLiteral("sync.dat")), package);
    VendorServerProcess server;
    QVERIFY(startServer(server));
    auto *thread = new QThread;
    auto *downloader = new PsynfileDownLoader(thread, server.url("/files/sync.dat"), subFolder);
    // Read before the watcher takes ownership, so the package path can be checked after the run.
    const QString packagePath = downloader->outputPath();
    DownloadWatcher watcher(downloader, thread);
    QVERIFY(watcher.run());
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(watcher.unpacked, 1);
    QCOMPARE(watcher.failed, 0);
    QCOMPARE(app.read(QStringLiteral("Resources/profiles/p.xml")), QByteArray("new"));
    // `filesReplaced` reports absolute paths inside the application directory.
    QCOMPARE(watcher.replaced, QStringList{app.filePath(QStringLiteral("Resources/profiles/p.xml"))});
    QVERIFY(!QFileInfo::exists(packagePath));
}

void DownloadersTest::badPackageTakesFatalPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("withKey");     // a package key beside the executable
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<int>("refused");     // packageRefused() signals
    // Per kind, two rows. Without a key, a damaged package fails the hash check. With a key, the
    // intact but unsigned package is refused, and only then is `packageRefused()` sent once.
    for (const bool withKey : {false, true}) {
        const QString line = withKey ? QStringLiteral("Update Error: package is not signed, refused")
                                     : QStringLiteral("Update Error: bad SHA1 hash of update file!");
        const char *what = withKey ? "unsigned, a key configured" : "damaged";
        QTest::addRow("update: %s", what) << "update" << "html" << "tupdates" << withKey << line << int(withKey);
        QTest::addRow("sync: %s", what) << "sync" << "loadUrl" << "loadUrl" << withKey << line << int(withKey);
    }
}

void DownloadersTest::badPackageTakesFatalPath()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(QString, removed);
    QFETCH(bool, withKey);
    QFETCH(QString, logLine);
    QFETCH(int, refused);
    TempAppDir app;
    LogCapture log;
    // Both kinds are served this same sync package.
    QByteArray package; // made by an older tool: not signed
    QVERIFY(PackageWriter::buildSync({{QStringLiteral("p.xml"), "new"}}, &package));
    if (withKey) {
        const QString keyFile = app.filePath(PackageKeys::fileName());
        QVERIFY(PackageKeys::writeKeyFile(
            keyFile, QStringLiteral("test"), PackageSignature::publicKeyOf(QByteArray(PackageSignature::SeedSize, '\x33')),
            false));
        QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        package[200] = static_cast<char>(package[200] ^ 1);
    }
    VendorServerProcess server;
    std::unique_ptr<DownloadWatcher> fetch;
    QVERIFY(fetchServed(server, kind, place, QStringLiteral("bad.pkg"), package, &fetch));
    const DownloadWatcher &watcher = *fetch;
    // The download itself completes; the failure comes afterward, from checking the package.
    QCOMPARE(watcher.finished, 1);
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(watcher.refused, refused);
    QCOMPARE(watcher.unpacked, 0);
    QVERIFY2(log.contains(logLine), qPrintable(log.messages().join('\n')));
    QVERIFY(!QFileInfo::exists(app.filePath(removed)));
    // Nothing from the package reached the application directory.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("p.xml"))));
}

void DownloadersTest::downloadOutgrowingItsPackageIsStopped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("place");
    QTest::addColumn<quint32>("declared");
    QTest::addColumn<qint64>("limit");
    for (const char *kind : {"update", "sync"}) {
        // The update row downloads into "html"; the sync row passes an empty place.
        const QString place = QLatin1String(kind) == QLatin1String("update") ? "html" : "";
        QTest::addRow("%s: more than its declared payload can pack into", kind)
            << QString(kind) << place << quint32(1000) << PackageFormat::maxContainerSize(1000);
        QTest::addRow("%s: a payload above the bound declared", kind)
            << QString(kind) << place << quint32(0x40000001) << qint64(0);
    }
}

void DownloadersTest::downloadOutgrowingItsPackageIsStopped()
{
    QFETCH(QString, kind);
    QFETCH(QString, place);
    QFETCH(quint32, declared);
    QFETCH(qint64, limit);
    TempAppDir app;
    LogCapture log;
    // A header, then junk: three mebibytes where the header allows about one (or none at all).
    QByteArray junk = randomBytes(3 * 1024 * 1024);
    for (int i = 0; i < 4; ++i)
        junk[PackageFormat::PayloadSizeOffset + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
    VendorServerProcess server;
    std::unique_ptr<DownloadWatcher> fetch;
    QVERIFY(fetchServed(server, kind, place, QStringLiteral("junk.pkg"), junk, &fetch));
    const DownloadWatcher &watcher = *fetch;
    QCOMPARE(watcher.failed, 1);
    QCOMPARE(watcher.finished, 0); // stopped before the end: never unpacked
    const QRegularExpression stopped(
        QStringLiteral("^Update Error: download of (\\d+) bytes is larger than its package can be \\(%1 bytes\\), stopped$")
            .arg(limit));
    const QStringList lines = log.messages().filter(stopped);
    // Exactly one stop line, whose logged size must exceed the limit.
    QVERIFY2(lines.size() == 1, qPrintable(log.messages().join('\n')));
    QVERIFY(stopped.match(lines.first()).captured(1).toLongLong() > limit);
    // The whole top folder of the kind is removed on stopping.
    QVERIFY(!QFileInfo::exists(app.filePath(kind == QLatin1String("update") ? "tupdates" : "tupload")));
}
