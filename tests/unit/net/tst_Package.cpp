/*
 * Tests PackageWriter and PackageUnpacker end to end inside a temporary application folder. An
 * update package is unpacked through a temp folder into tupdates/html/ready, a sync package goes
 * straight into the application folder, and the package file is removed on success. Containers
 * come either from PackageWriter or from PackageBytes, which builds payloads and containers
 * directly so a test can forge any field and then refresh the digest. LogCapture records error
 * lines, and each failure test checks both the logged line and that no file from the package was
 * left behind.
 */
#include "tst_Package.h"

#include "LogCapture.h"
#include "PackageBytes.h"
#include "TestDirs.h"
#include "package/LzmaCodec.h"
#include "package/PackageFormat.h"
#include "package/PackageUnpacker.h"
#include "package/PackageWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using PackageBytes::Entry;

namespace {

// These paths are relative to the TempAppDir root; the unpacker receives the full path built from
// them.
const QString kUpdatePackage = QStringLiteral("tupdates/html/page.pkg");
const QString kSyncPackage = QStringLiteral("tupload/download/sync.pkg");

QList<PackageWriter::File> sampleFiles()
{
    return {{QStringLiteral("readme.txt"), QByteArray("hello")},
            {QStringLiteral("view/device/x/index.html"), QByteArray("<html></html>")}};
}

QByteArray sampleUpdate(const QString &version)
{
    QByteArray container;
    PackageWriter::buildUpdate(version, sampleFiles(), &container);
    return container;
}

bool unpack(bool update, const TempAppDir &app, QString *version = nullptr)
{
    // Update packages also name the "html" folder under tupdates; version is copied from the
    // result on both paths.
    const PackageUnpacker::Result result = update
        ? PackageUnpacker::unpackUpdate(app.filePath(kUpdatePackage), QStringLiteral("html"))
        : PackageUnpacker::unpackSync(app.filePath(kSyncPackage));
    if (version)
        *version = result.version;
    return result.unpacked;
}

void setDeclaredSize(QByteArray &container, quint32 size)
{
    // The size is stored little endian, so 0x40000001 becomes the bytes 01 00 00 40 starting at
    // PayloadSizeOffset.
    for (int i = 0; i < 4; ++i)
        container[PackageFormat::PayloadSizeOffset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    // Refreshing the digest lets the package pass the hash check, so it fails on the size check
    // instead.
    PackageBytes::refreshDigest(container);
}

} // namespace

void PackageTest::writerBuildsWhatTheReaderReads()
{
    QByteArray container;
    QVERIFY(PackageWriter::buildUpdate(QStringLiteral("2.0.1"), sampleFiles(), &container));
    QByteArray again;
    QVERIFY(PackageWriter::buildUpdate(QStringLiteral("2.0.1"), sampleFiles(), &again));
    // Building twice must give identical bytes, which holds because the reserved area is written
    // as zeros.
    QCOMPARE(again, container); // zero reserved area: equal input, equal bytes
    QCOMPARE(container.left(PackageFormat::ReservedSize), QByteArray(PackageFormat::ReservedSize, '\0'));

    const QByteArray expectedPayload = PackageBytes::payload(
        QStringLiteral("2.0.1"), {{QStringLiteral("readme.txt"), "hello"},
                                  {QStringLiteral("view/device/x/index.html"), "<html></html>"}});
    QByteArray decoded;
    // The properties sit at PropertiesOffset inside the header and the LZMA stream starts at
    // HeaderSize; the decoded payload must equal the one PackageBytes builds on its own.
    QCOMPARE(LzmaCodec::decode(container.constData() + PackageFormat::PropertiesOffset,
                               container.constData() + PackageFormat::HeaderSize,
                               container.size() - PackageFormat::HeaderSize, expectedPayload.size(), &decoded),
             LzmaCodec::Ok);
    QCOMPARE(decoded, expectedPayload);
    QByteArray redigested = container;
    // A container left unchanged by refreshDigest shows that the writer computes the digest the
    // same way the test helper does.
    PackageBytes::refreshDigest(redigested);
    QCOMPARE(redigested, container);

    QByteArray sync;
    QVERIFY(PackageWriter::buildSync(sampleFiles(), &sync));
    // The same files packed for sync must not yield the update container.
    QVERIFY(sync != container);
}

void PackageTest::writerRefusesWhatItCannotPack()
{
    QByteArray container;
    // An empty file list is refused and leaves the output empty.
    QVERIFY(!PackageWriter::buildSync({}, &container));
    QVERIFY(container.isEmpty());

    TempAppDir app;
    app.write(QStringLiteral("Resources/profiles/a.xml"), "<a/>");
    QList<PackageWriter::File> files;
    QVERIFY(PackageWriter::readFiles(app.path(), {QStringLiteral("Resources/profiles/a.xml")}, &files));
    // readFiles keeps each name relative to the given root, the form in which it is stored in the
    // package.
    QCOMPARE(files.at(0).name, QStringLiteral("Resources/profiles/a.xml"));
    // A single missing file makes the whole read fail.
    QVERIFY(!PackageWriter::readFiles(app.path(), {QStringLiteral("Resources/profiles/a.xml"), QStringLiteral("missing.xml")},
                                      &files));
}

void PackageTest::unpacksUpdateIntoReadyFolder()
{
    TempAppDir app;
    LogCapture log;
    app.write(kUpdatePackage, sampleUpdate(QStringLiteral("3.1")));
    // The stale file in ready must be gone afterwards: ready is replaced, not merged into.
    app.write(QStringLiteral("tupdates/html/ready/stale.txt"), "old");

    QString version;
    QVERIFY(unpack(true, app, &version));
    QCOMPARE(version, QStringLiteral("3.1"));
    QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/readme.txt")), QByteArray("hello"));
    QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/view/device/x/index.html")), QByteArray("<html></html>"));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready/stale.txt"))));
    // The temp folder used while unpacking is removed, and so is the package itself.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
    QVERIFY(!QFileInfo::exists(app.filePath(kUpdatePackage)));
    // A clean unpack logs nothing.
    QCOMPARE(log.messages(), QStringList());
}

void PackageTest::reservedAreaIsNotRead()
{
    TempAppDir app;
    QByteArray container = sampleUpdate(QStringLiteral("3.1"));
    // Changing bytes 0 and 127 does not stop the unpack, so neither the reader nor the digest
    // check looks at them.
    container[0] = 'V';
    container[127] = '\xff';
    app.write(kUpdatePackage, container);
    QVERIFY(unpack(true, app));
}

// Files of 3 MiB: the payload is decoded in several steps and files straddle step boundaries.
QList<Entry> largeEntries()
{
    QList<Entry> entries;
    // Sizes are 3 MiB, 3 MiB + 1 and so on, each file filled with its own letter, so a shifted or
    // misplaced byte shows up in the comparison.
    for (int i = 0; i < 4; ++i)
        entries.append({QStringLiteral("dir%1/file.bin").arg(i), QByteArray(3 * 1024 * 1024 + i, char('a' + i))});
    return entries;
}

void PackageTest::largeUpdateIsWrittenWhileDecoding()
{
    TempAppDir app;
    const QList<Entry> entries = largeEntries();
    app.write(kUpdatePackage, PackageBytes::container(PackageBytes::payload(QStringLiteral("9"), entries)));
    QString version;
    QVERIFY(unpack(true, app, &version));
    QCOMPARE(version, QStringLiteral("9"));
    for (const Entry &entry : entries)
        QVERIFY(app.read(QStringLiteral("tupdates/html/ready/") + entry.name) == entry.data);
}

void PackageTest::lateFaultInLargeUpdateLeavesNothing()
{
    TempAppDir app;
    LogCapture log;
    QList<Entry> entries = largeEntries();
    // The bad name comes after about 12 MiB of good files, so several files have already been
    // written when it is found.
    entries.append({QStringLiteral("../escape.bin"), "x"});
    app.write(kUpdatePackage, PackageBytes::container(PackageBytes::payload(QStringLiteral("9"), entries)));
    QVERIFY(!unpack(true, app));
    QCOMPARE(log.messages(), QStringList{"Update Error: bad file name '../escape.bin'"});
    // Files already written to temp are removed as well, and ready is never created.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready"))));
}

// Files already handed to the writer when the stream breaks are still being written: the
// payload they point into must outlive the failure (the sanitizer build shows a use after free).
void PackageTest::streamBreakingAfterFilesWereHandedOutLeavesNothing()
{
    TempAppDir app;
    LogCapture log;
    QByteArray container = PackageBytes::container(PackageBytes::payload(QStringLiteral("9"), largeEntries()));
    // Cutting the last 16 stream bytes and then refreshing the digest makes the decoder, not the
    // hash check, find the break.
    container.chop(16);
    PackageBytes::refreshDigest(container);
    app.write(kUpdatePackage, container);
    QVERIFY(!unpack(true, app));
    // Exactly one line is logged: the break is reported once, even while file writes are still
    // pending.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().constFirst().startsWith(QLatin1String("Update Error: could not uncompress lzma")),
             qPrintable(log.messages().constFirst()));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready"))));
}

void PackageTest::unpacksSyncIntoApplicationDirectory()
{
    TempAppDir app;
    app.write(QStringLiteral("Resources/profiles/a.xml"), "old");
    QByteArray container;
    QVERIFY(PackageWriter::buildSync({{QStringLiteral("Resources/profiles/a.xml"), "new"},
                                      {QStringLiteral("Resources/profiles/b.xml"), "<b/>"}},
                                     &container));
    app.write(kSyncPackage, container);
    QVERIFY(unpack(false, app));
    // An existing file is overwritten in place, and a new one is added beside it.
    QCOMPARE(app.read(QStringLiteral("Resources/profiles/a.xml")), QByteArray("new"));
    QCOMPARE(app.read(QStringLiteral("Resources/profiles/b.xml")), QByteArray("<b/>"));
    QVERIFY(!QFileInfo::exists(app.filePath(kSyncPackage)));
}

void PackageTest::rejectsBadPackages_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("logLine");

    // Every case is built for both kinds: update payloads carry a version, sync payloads do not.
    for (const bool update : {true, false}) {
        const QString version = update ? QStringLiteral("1.0") : QString();
        const char *variant = update ? "update: " : "sync: ";
        const Entry good{QStringLiteral("good.txt"), "fine"};
        const QByteArray valid = PackageBytes::container(PackageBytes::payload(version, {good}));
        auto row = [&](const char *name, const QByteArray &package, const QString &line) {
            QTest::newRow(qPrintable(QLatin1String(variant) + QLatin1String(name))) << update << package << line;
        };

        // A buffer no larger than the header holds no stream; the size named in the message is the
        // length of the file.
        row("header only", QByteArray(157, '\0'), "Update Error: bad compressed size: 157");
        row("shorter than the header", QByteArray(10, '\0'), "Update Error: bad compressed size: 10");
        QByteArray digest = valid;
        // One stream bit is flipped without refreshing the digest, so the hash check must catch
        // it.
        digest[PackageFormat::HeaderSize + 2] = static_cast<char>(digest[PackageFormat::HeaderSize + 2] ^ 0x40);
        row("stream byte changed", digest, "Update Error: bad SHA1 hash of update file!");
        QByteArray sizeChanged = valid;
        // The declared size is covered by the hash too, so changing only that byte is also caught
        // there.
        sizeChanged[PackageFormat::PayloadSizeOffset] = static_cast<char>(sizeChanged[PackageFormat::PayloadSizeOffset] + 1);
        row("size byte changed", sizeChanged, "Update Error: bad SHA1 hash of update file!");
        QByteArray badProps = valid;
        badProps[PackageFormat::PropertiesOffset] = static_cast<char>(225);
        // The digest is refreshed so that the bad properties reach the decoder.
        PackageBytes::refreshDigest(badProps);
        row("LZMA properties", badProps, "Update Error: could not uncompress lzma, code: 4");
        QByteArray truncated = valid;
        truncated.chop(6);
        PackageBytes::refreshDigest(truncated);
        row("LZMA stream cut short", truncated, "Update Error: could not uncompress lzma, code: 6");
        QByteArray oversized = valid;
        setDeclaredSize(oversized, 0x40000001);
        row("declared size above 1 GiB", oversized, "Update Error: bad uncompressed size: 1073741825");
        // A 200-byte package may not make the client reserve a gibibyte.
        QByteArray beyondTheStream = valid;
        const qint64 streamSize = valid.size() - PackageFormat::HeaderSize;
        // The limit is the stream size times MaxExpansion; one more than that is refused.
        setDeclaredSize(beyondTheStream, quint32(streamSize * PackageFormat::MaxExpansion + 1));
        row("declared size beyond what the stream can expand to", beyondTheStream,
            QStringLiteral("Update Error: bad uncompressed size: %1").arg(streamSize * PackageFormat::MaxExpansion + 1));
        row("payload cut short",
            PackageBytes::container(PackageBytes::payload(version, {good, {QStringLiteral("b.txt"), "0123456789"}}).chopped(4)),
            "Update Error: cant read file from downloaded stream, status: 1");
        row("no files", PackageBytes::container(PackageBytes::payload(version, {})), "Update Error: update is empty!");
        row("size not matching data",
            PackageBytes::container(PackageBytes::payload(version, {good, {QStringLiteral("b.txt"), "abc", 5}})),
            "Update Error: bad file size 5 not matching data size 3");
        // A parent step, a nested path escaping through two levels, an absolute path and an empty
        // name are each refused.
        for (const char *name : {"../evil.txt", "view/../../evil.txt", "/tmp/evil.txt", ""}) {
            row(qPrintable(QStringLiteral("file name '%1'").arg(QLatin1String(name))),
                PackageBytes::container(PackageBytes::payload(version, {good, {QLatin1String(name), "x"}})),
                QStringLiteral("Update Error: bad file name '%1'").arg(QLatin1String(name)));
        }
    }
    // A payload of two zero bytes fails at the first field each kind reads: the version for
    // updates and the file count for sync.
    QTest::newRow("update: no version string") << true << PackageBytes::container(QByteArray("\0\0", 2))
                                               << "Update Error: cant read version from downloaded stream, status: 1";
    QTest::newRow("sync: no file count") << false << PackageBytes::container(QByteArray("\0\0", 2))
                                         << "Update Error: cant read files count from downloaded stream, status: 1";
}

void PackageTest::rejectsBadPackages()
{
    QFETCH(bool, update);
    QFETCH(QByteArray, package);
    QFETCH(QString, logLine);

    TempAppDir app;
    LogCapture log;
    app.write(update ? kUpdatePackage : kSyncPackage, package);
    QVERIFY(!unpack(update, app));
    QCOMPARE(log.messages(), QStringList{logLine});
    // Nothing of the package was written anywhere.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp/good.txt"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("good.txt"))));
    // Checks the folder above the application folder, where "../evil.txt" would have landed.
    QVERIFY(!QFileInfo::exists(QDir(app.path()).filePath(QStringLiteral("../evil.txt"))));
}

void PackageTest::blockedReadyFolderStopsUnpacking()
{
    TempAppDir app;
    LogCapture log;
    app.write(kUpdatePackage, sampleUpdate(QStringLiteral("1")));
    // A plain file in place of the ready folder makes clearing fail before anything is unpacked.
    app.write(QStringLiteral("tupdates/html/ready"), "a file where the folder goes");
    QVERIFY(!unpack(true, app));
    QCOMPARE(log.messages(), QStringList{"Update Error: cant clear tupdates/temp or tupdates/ready dir!"});
}

void PackageTest::failedWriteLeavesNoReadyFolder()
{
    TempAppDir app;
    LogCapture log;
    // "a" is written as a file, so "a/b" cannot be created below it.
    app.write(kUpdatePackage, PackageBytes::container(PackageBytes::payload(
                                  QStringLiteral("1"), {{QStringLiteral("a"), "file"}, {QStringLiteral("a/b"), "x"}})));
    QVERIFY(!unpack(true, app));
    const QString target = app.filePath(QStringLiteral("tupdates/html/temp/a/b"));
    // The message names the full target path inside temp.
    QCOMPARE(log.messages(), QStringList{QStringLiteral("Update Error: cant open file '%1' for writing").arg(target)});
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready"))));
    // Neither folder remains after the failed write.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
}

void PackageTest::syncTargetFolderMustExist()
{
    TempAppDir app;
    LogCapture log;
    app.write(kSyncPackage, PackageBytes::container(PackageBytes::payload(
                                QString(), {{QStringLiteral("good.txt"), "x"}, {QStringLiteral("nofolder/b.xml"), "y"}})));
    QVERIFY(!unpack(false, app));
    // The logged line keeps its trailing newline; the sync unpacker does not create missing
    // folders.
    QCOMPARE(log.messages(),
             QStringList{QStringLiteral("Can't open '%1' for read..\n").arg(app.filePath(QStringLiteral("nofolder/b.xml")))});
    // good.txt, listed before the failing entry, is not left behind.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("good.txt"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("nofolder"))));
}
