/*
 * Tests that package trust is enforced end to end. Packages are built with PackageWriter,
 * optionally signed with a fixed seed, and dropped into a temporary application directory beside
 * files an earlier run left. They are then unpacked through PackageUnpacker. Each refusal test
 * checks three things together: the Result's flag and refusal kind, the single line LogCapture
 * caught, and that the disk is as it was. Other tests call PackageSignature, PackageKeys,
 * PackageVersion and UnpackBudget directly to pin down the rules the unpacker applies.
 */
#include "tst_PackageTrust.h"

#include "LogCapture.h"
#include "PackageBytes.h"
#include "TestDirs.h"
#include "common/AppDirectory.h"
#include "package/PackageFormat.h"
#include "package/PackageKeys.h"
#include "package/PackageSignature.h"
#include "package/PackageUnpacker.h"
#include "package/PackageVersion.h"
#include "package/PackageWriter.h"
#include "package/UnpackBudget.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

// Paths relative to TempAppDir where placeAndUnpack drops each kind of package. The update one
// sits under tupdates/html, where verifyUntouched and verifyUnpacked look for the ready and temp
// folders.
const QString kUpdatePackage = QStringLiteral("tupdates/html/page.pkg");
const QString kSyncPackage = QStringLiteral("tupload/download/sync.pkg");
// The sync package's only file is also the file placeAndUnpack seeds with "old", so a refused sync
// leaves "old" there and an unpacked one leaves "new".
const QString kSyncTarget = QStringLiteral("Resources/profiles/a.xml");

// Two different seeds of the signature's seed size: kSeed signs the good packages and goes into
// the key file, while kOtherSeed makes signatures that must not match it.
const QByteArray kSeed(PackageSignature::SeedSize, '\x11');
const QByteArray kOtherSeed(PackageSignature::SeedSize, '\x22');

QByteArray unsignedPackage(bool update, const QString &version = QStringLiteral("2.0.0"))
{
    QByteArray container;
    const QList<PackageWriter::File> files{{update ? QStringLiteral("page/index.html") : kSyncTarget, "new"}};
    if (update)
        PackageWriter::buildUpdate(version, files, &container);
    else
        PackageWriter::buildSync(files, &container);
    return container;
}

// Takes the container by value, so the caller's unsigned bytes stay as they were and can be signed
// again with another seed.
QByteArray signedWith(QByteArray container, const QByteArray &seed)
{
    PackageSignature::sign(&container, seed);
    return container;
}

// Writes seed's public key as the package key file, then sets owner read-write and group and
// others read-only. Rows that expect success run with exactly this mode, and
// keyFileMustBeProtected loosens it to get refusals.
void installKeyFile(const TempAppDir &app, const QByteArray &seed)
{
    const QString path = app.filePath(PackageKeys::fileName());
    PackageKeys::writeKeyFile(path, QStringLiteral("test key"), PackageSignature::publicKeyOf(seed), false);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
}

// Puts the package where the downloader leaves it, beside what an earlier run left, and unpacks.
PackageUnpacker::Result placeAndUnpack(const TempAppDir &app, bool update, const QByteArray &package,
                                       const QString &installedVersion = QString())
{
    // Seeding a stale ready file and the old sync target before the package lands lets
    // verifyUntouched tell whether a refusal cleared the folder or overwrote the target.
    app.write(QStringLiteral("tupdates/html/ready/stale.txt"), "earlier");
    app.write(kSyncTarget, "old");
    app.write(update ? kUpdatePackage : kSyncPackage, package);
    // installedVersion defaults to empty, which versionsCompare shows counts as nothing installed,
    // so the default "2.0.0" passes the version check.
    return update ? PackageUnpacker::unpackUpdate(app.filePath(kUpdatePackage), QStringLiteral("html"), installedVersion)
                  : PackageUnpacker::unpackSync(app.filePath(kSyncPackage));
}

// Nothing of a refused package reached the disk, and nothing there was cleared for it.
void verifyUntouched(const TempAppDir &app, bool update)
{
    // Covers each thing an unpack could touch: the earlier ready file, the sync target, the temp
    // folder (which must not even have been created) and the package itself, which a refusal keeps
    // in place.
    QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/stale.txt")), QByteArray("earlier"));
    QCOMPARE(app.read(kSyncTarget), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
    QVERIFY(QFileInfo::exists(app.filePath(update ? kUpdatePackage : kSyncPackage)));
}

void verifyUnpacked(const TempAppDir &app, bool update)
{
    if (update)
        QCOMPARE(app.read(QStringLiteral("tupdates/html/ready/page/index.html")), QByteArray("new"));
    else
        QCOMPARE(app.read(kSyncTarget), QByteArray("new"));
}

// These are the exact refusal lines under a configured key. The tests compare the whole captured
// log against one of them, so any extra message also fails.
const QString kNotSigned = QStringLiteral("Update Error: package is not signed, refused");
const QString kBadSignature = QStringLiteral("Update Error: package signature does not match the package key, refused");

} // namespace

// Round-trips a fresh key pair: the seed written as a secret key file must read back unchanged,
// and the file must carry no group or other permission bit. The table then feeds readKeyFile text
// forms expecting 32 bytes. Comments, surrounding blanks and hex split over lines are accepted;
// one byte too many, a non-hex character or an empty file is refused.
void PackageTrustTest::keyFilesReadBack()
{
    TempAppDir app;
    QByteArray seed;
    QByteArray publicKey;
    QVERIFY(PackageSignature::makeKeyPair(&seed, &publicKey));
    QCOMPARE(PackageSignature::publicKeyOf(seed), publicKey);

    const QString secretPath = app.filePath(QStringLiteral("signing.key"));
    QVERIFY(PackageKeys::writeKeyFile(secretPath, QStringLiteral("secret"), seed, true));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(secretPath).permissions() & others, QFileDevice::Permissions());
    QByteArray read;
    QString error;
    QVERIFY(PackageKeys::readKeyFile(secretPath, PackageSignature::SeedSize, &read, &error));
    QCOMPARE(read, seed);

    const struct {
        const char *text;
        bool accepted;
    } forms[] = {
        {"# comment\n  0011223344556677889900112233445566778899001122334455667788990011  \n", true},
        {"00112233445566778899001122334455\n66778899001122334455667788990011\n# split over lines\n", true},
        {"0011223344556677889900112233445566778899001122334455667788990011aa\n", false}, // 33 bytes
        {"00112233445566778899001122334455667788990011223344556677889900zz\n", false},   // not hex
        {"", false},
    };
    for (const auto &form : forms) {
        app.write(QStringLiteral("form.pub"), form.text);
        // read and error are reused on every pass; only the return value is compared, not what was
        // read.
        QCOMPARE(PackageKeys::readKeyFile(app.filePath(QStringLiteral("form.pub")), 32, &read, &error), form.accepted);
    }
}

// Signs an unsigned update and shows that isSigned tells the two apart and that verify accepts
// only the public key of the signing seed.
void PackageTrustTest::signatureCoversEverythingAfterTheReservedArea()
{
    const QByteArray publicKey = PackageSignature::publicKeyOf(kSeed);
    const QByteArray plain = unsignedPackage(true);
    const QByteArray signedPackage = signedWith(plain, kSeed);
    QVERIFY(!PackageSignature::isSigned(plain));
    QVERIFY(PackageSignature::isSigned(signedPackage));
    QVERIFY(PackageSignature::verify(signedPackage, publicKey));
    QVERIFY(!PackageSignature::verify(plain, publicKey));
    QVERIFY(!PackageSignature::verify(signedWith(plain, kOtherSeed), publicKey));
    // Signing touches the reserved area only.
    QCOMPARE(signedPackage.mid(PackageFormat::ReservedSize), plain.mid(PackageFormat::ReservedSize));
    // Bytes 72 to 127 (72 plus 56) stay zero after signing; the write at offset 100 below lands in
    // this span.
    QCOMPARE(signedPackage.mid(72, 56), QByteArray(56, '\0'));

    // Any byte from offset 128 on (digest, properties, size, stream) and any signature byte
    // breaks it; the rest of the reserved area is not part of it.
    for (int offset : {8, 71, 128, 147, 148, 153, 157, int(plain.size()) - 1}) {
        QByteArray changed = signedPackage;
        // Flipping the lowest bit changes the byte whatever its value and keeps the package's
        // size, so exactly one byte differs from the signed copy.
        changed[offset] = static_cast<char>(changed.at(offset) ^ 0x01);
        QVERIFY2(!PackageSignature::verify(changed, publicKey), qPrintable(QString::number(offset)));
    }
    QByteArray tail = signedPackage;
    // Writing into the zeroed span still verifies, while appending even one byte does not, so the
    // signed range runs to the very end of the package.
    tail[100] = 'x';
    QVERIFY(PackageSignature::verify(tail, publicKey));
    QVERIFY(!PackageSignature::verify(signedPackage + "x", publicKey));
}

// For update and sync alike, pairs each key setup with a package. With no key configured, anything
// is unpacked. With a key, only a package signed by it passes; every other case is refused with
// one of the two signature lines.
void PackageTrustTest::unpackingFollowsTheKeys_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QByteArray>("keySeed"); // empty: no key configured
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QString>("refusedWith"); // empty: unpacked

    for (const bool update : {true, false}) {
        const QByteArray plain = unsignedPackage(update);
        const QByteArray good = signedWith(plain, kSeed);
        QByteArray reheaded = good; // a payload changed after signing, its digest made to fit
        // The byte three past the header is changed, and refreshDigest then rewrites the digest,
        // so the package is otherwise well formed and only the signature can catch the change.
        reheaded[PackageFormat::HeaderSize + 3] = static_cast<char>(reheaded.at(PackageFormat::HeaderSize + 3) ^ 0x40);
        PackageBytes::refreshDigest(reheaded);
        QByteArray badLzma = signedWith(plain, kOtherSeed); // never decoded: the signature is first
        // Corrupting the first byte after the header must still yield kBadSignature in its row,
        // not a decoding message, because the captured log is compared in full.
        badLzma[PackageFormat::HeaderSize] = '\xff';
        QByteArray markerOnly = plain;
        // The first 8 bytes carry the marker but no signature follows. The row expects
        // kBadSignature rather than kNotSigned, so the marker alone makes the package count as
        // signed.
        markerOnly.replace(0, 8, "VELSIGN1");

        const QString variant = update ? QStringLiteral("update: ") : QStringLiteral("sync: ");
        // Prefixing the variant keeps the update and sync rows apart in the test output.
        const auto row = [&](const char *name, const QByteArray &seed, const QByteArray &package, const QString &line) {
            QTest::newRow(qPrintable(variant + QLatin1String(name))) << update << seed << package << line;
        };
        row("no key, made by an older tool", QByteArray(), plain, QString());
        row("no key, signed", QByteArray(), good, QString());
        row("key, signed with it", kSeed, good, QString());
        row("key, unsigned", kSeed, plain, kNotSigned);
        row("key, signed with another key", kSeed, signedWith(plain, kOtherSeed), kBadSignature);
        row("key, payload changed after signing", kSeed, reheaded, kBadSignature);
        row("key, marker without a signature", kSeed, markerOnly, kBadSignature);
        row("key, broken stream signed with another key", kSeed, badLzma, kBadSignature);
    }
}

// Configures a key only when the row gives a seed, then unpacks. An accepted row must produce the
// file and log nothing at all. A refused row must report Refusal::Signature, log exactly its line,
// and leave the directory as placeAndUnpack seeded it.
void PackageTrustTest::unpackingFollowsTheKeys()
{
    QFETCH(bool, update);
    QFETCH(QByteArray, keySeed);
    QFETCH(QByteArray, package);
    QFETCH(QString, refusedWith);

    TempAppDir app;
    LogCapture log;
    if (!keySeed.isEmpty())
        installKeyFile(app, keySeed);
    const PackageUnpacker::Result result = placeAndUnpack(app, update, package);
    if (refusedWith.isEmpty()) {
        // Printing the captured log on failure shows why an expected unpack was refused.
        QVERIFY2(result.unpacked, qPrintable(log.messages().join('\n')));
        verifyUnpacked(app, update);
        QCOMPARE(log.messages(), QStringList());
        return;
    }
    QVERIFY(!result.unpacked);
    QCOMPARE(result.refusal, PackageUnpacker::Refusal::Signature);
    QCOMPARE(log.messages(), QStringList{refusedWith});
    verifyUntouched(app, update);
}

// Each row names a way the key file is weakened and the reason its refusal line must carry. The
// other-owner row is added only when running as effective root, since only root can chown a file
// to another user.
void PackageTrustTest::keyFileMustBeProtected_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("writable by everyone") << "world-writable" << "writable by others than its owner";
    QTest::newRow("writable by the group") << "group-writable" << "writable by others than its owner";
    QTest::newRow("a link") << "link" << "not a regular file";
    QTest::newRow("not a key") << "garbage" << "not a key of 32 bytes in hexadecimal";
    if (::geteuid() == 0)
        QTest::newRow("owned by another user") << "other-owner"
                                               << "owned by user 65534, neither the administrator nor the "
                                                  "installation's owner";
}

void PackageTrustTest::keyFileMustBeProtected()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    TempAppDir app;
    LogCapture log;
    const QString keyFile = app.filePath(PackageKeys::fileName());
    // The key file starts valid and is then weakened by setup. For the link case, the real key is
    // moved aside and the link points at it, so the content the link leads to is still a valid
    // key.
    installKeyFile(app, kSeed);
    if (setup == QLatin1String("world-writable"))
        QFile::setPermissions(keyFile, QFile::permissions(keyFile) | QFileDevice::WriteOther);
    else if (setup == QLatin1String("group-writable"))
        QFile::setPermissions(keyFile, QFile::permissions(keyFile) | QFileDevice::WriteGroup);
    else if (setup == QLatin1String("link"))
        QVERIFY(QFile::rename(keyFile, keyFile + ".real") && QFile::link(keyFile + ".real", keyFile));
    else if (setup == QLatin1String("garbage"))
        app.write(PackageKeys::fileName(), "not a key\n");
    else if (setup == QLatin1String("other-owner"))
        QCOMPARE(::chown(QFile::encodeName(keyFile).constData(), 65534, 65534), 0);

    // Even a package signed with the very key is refused: the file may have been swapped.
    const PackageUnpacker::Result result = placeAndUnpack(app, true, signedWith(unsignedPackage(true), kSeed));
    QVERIFY(!result.unpacked);
    QCOMPARE(result.refusal, PackageUnpacker::Refusal::Signature);
    const QString line = QStringLiteral("Update Error: package key file '%1' is not trusted (%2), every package is refused")
                             .arg(keyFile, reason);
    QCOMPARE(log.messages(), QStringList{line});
    // configured() with no built-in key reads the same key file, and its summary must be the very
    // same line the unpack logged.
    QCOMPARE(PackageKeys::configured(QString()).summary(), line);
    verifyUntouched(app, true);
}

// Exercises PackageKeys::configured with a built-in key given as hex text. With no key at all,
// check returns Unverified even for a foreign signature. With the built-in key alone, it returns
// Accepted, BadSignature or Unsigned. Once a key file with the other seed is installed, signatures
// from both keys are accepted.
void PackageTrustTest::builtInKeyCounts()
{
    TempAppDir app;
    // The built-in key is the hex text of kSeed's public key, the form configured() takes.
    const QString builtIn = QString::fromLatin1(PackageSignature::publicKeyOf(kSeed).toHex());
    const QByteArray good = signedWith(unsignedPackage(true), kSeed);
    const QByteArray other = signedWith(unsignedPackage(true), kOtherSeed);

    const PackageKeys none = PackageKeys::configured(QString());
    QVERIFY(!none.verifies());
    QCOMPARE(none.summary(), QStringLiteral("Update Info: packages are not verified: no package key is configured"));
    QCOMPARE(none.check(other), PackageKeys::Verdict::Unverified);

    const PackageKeys builtInOnly = PackageKeys::configured(builtIn);
    QCOMPARE(builtInOnly.summary(), QStringLiteral("Update Info: packages must be signed with one of 1 package key(s)"));
    QCOMPARE(builtInOnly.check(good), PackageKeys::Verdict::Accepted);
    QCOMPARE(builtInOnly.check(other), PackageKeys::Verdict::BadSignature);
    QCOMPARE(builtInOnly.check(unsignedPackage(true)), PackageKeys::Verdict::Unsigned);

    // The key file adds a key; either one's signature is taken.
    installKeyFile(app, kOtherSeed);
    const PackageKeys both = PackageKeys::configured(builtIn);
    QCOMPARE(both.check(good), PackageKeys::Verdict::Accepted);
    QCOMPARE(both.check(other), PackageKeys::Verdict::Accepted);
}

// Each row checks isNewer and isOlder on the same pair. Versions compare number by number
// ("1.10.0" beats "1.9.9"), missing parts count as 0 ("2" equals "2.0.0") and a suffix is ignored.
// An empty or non-numeric installed version is older than anything, and an unparsable candidate is
// neither newer nor older.
void PackageTrustTest::versionsCompare_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("older");
    QTest::newRow("higher patch") << "1.0.1" << "1.0.0" << true << false;
    QTest::newRow("same") << "1.0.0" << "1.0.0" << false << false;
    QTest::newRow("numbers, not text") << "1.10.0" << "1.9.9" << true << false;
    QTest::newRow("lower") << "1.9" << "2.0.0" << false << true;
    QTest::newRow("missing numbers are 0") << "2" << "2.0.0" << false << false;
    QTest::newRow("suffix not compared") << "2.0.0-beta" << "2.0.0" << false << false;
    QTest::newRow("nothing installed") << "0.1" << "" << true << false;
    QTest::newRow("installed is no version") << "0.1" << "unknown" << true << false;
    QTest::newRow("candidate is no version") << "latest" << "1.0" << false << false;
    QTest::newRow("candidate empty") << "" << "1.0" << false << false;
}

void PackageTrustTest::versionsCompare()
{
    QFETCH(QString, candidate);
    QFETCH(QString, installed);
    QFETCH(bool, newer);
    QFETCH(bool, older);
    QCOMPARE(PackageVersion::isNewer(candidate, installed), newer);
    QCOMPARE(PackageVersion::isOlder(candidate, installed), older);
}

// Only a strictly newer version, or any version when nothing is installed, is unpacked; an equal,
// older or empty offered version is refused.
void PackageTrustTest::updatesNotNewerAreRefused_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("unpacked");
    QTest::newRow("newer") << "2.0.1" << "2.0.0" << true;
    QTest::newRow("same") << "2.0.0" << "2.0.0" << false;
    QTest::newRow("older") << "1.9.9" << "2.0.0" << false;
    QTest::newRow("no version") << "" << "2.0.0" << false;
    QTest::newRow("nothing installed") << "0.0.1" << "" << true;
}

// The update is unsigned and no key file is installed, so the version check alone decides.
void PackageTrustTest::updatesNotNewerAreRefused()
{
    QFETCH(QString, offered);
    QFETCH(QString, installed);
    QFETCH(bool, unpacked);
    TempAppDir app;
    LogCapture log;
    const PackageUnpacker::Result result = placeAndUnpack(app, true, unsignedPackage(true, offered), installed);
    QCOMPARE(result.unpacked, unpacked);
    if (unpacked) {
        QCOMPARE(result.version, offered);
        verifyUnpacked(app, true);
        return;
    }
    QCOMPARE(result.refusal, PackageUnpacker::Refusal::NotNewer);
    QCOMPARE(log.messages(),
             QStringList{QStringLiteral("Update Error: html package version '%1' is not newer than the installed '%2', refused")
                             .arg(offered, installed)});
    // Unlike a signature refusal, which keeps the earlier ready file, a version refusal must leave
    // no ready folder at all, although placeAndUnpack put stale.txt there.
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/ready"))));
    QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
}

// UnpackBudget instances draw on one shared total. A budget held in this scope leaves too little
// for the unpacker's share, so the unpack is refused before any temp folder exists. Leaving the
// scope gives the held share back: inUse returns to 0, and the same package then unpacks and
// releases its own share too.
void PackageTrustTest::packagesUnpackedTogetherShareOneBound()
{
    TempAppDir app;
    LogCapture log;
    const QByteArray package = unsignedPackage(true);
    {
        // Other packages being unpacked hold all but a few bytes of the bound.
        UnpackBudget others;
        QVERIFY(others.take(UnpackBudget::total() - 100));
        // With total() - 100 already held, asking for the whole total again must fail, so take
        // refuses any request that would push the sum past total().
        QVERIFY(!others.take(UnpackBudget::total()));
        const PackageUnpacker::Result result = placeAndUnpack(app, true, package);
        QVERIFY(!result.unpacked);
        QCOMPARE(log.messages(),
                 QStringList{QStringLiteral("Update Error: packages unpacked at the same time would hold more "
                                            "than %1 bytes, refused")
                                 .arg(UnpackBudget::total())});
        QVERIFY(!QFileInfo::exists(app.filePath(QStringLiteral("tupdates/html/temp"))));
    }
    QCOMPARE(UnpackBudget::inUse(), 0);
    QVERIFY(placeAndUnpack(app, true, package).unpacked);
    QCOMPARE(UnpackBudget::inUse(), 0); // every share is given back
}

// Rewrites the header's size field to declare the 1,000-byte payload the comment states, then
// appends maxContainerSize(1000) bytes of filler. The file is therefore larger than the allowance
// by at least the original container. No key file is installed, so the signature plays no part.
// The refusal line must quote the file's full size and the allowance.
void PackageTrustTest::oversizedPackageIsNotReadWhole()
{
    TempAppDir app;
    LogCapture log;
    // A header declaring 1,000 payload bytes, then far more than such a payload can pack into.
    QByteArray package = unsignedPackage(true);
    for (int i = 0; i < 4; ++i)
        package[PackageFormat::PayloadSizeOffset + i] = i == 0 ? '\xe8' : i == 1 ? '\x03' : '\0';
    const qint64 allowed = PackageFormat::maxContainerSize(1000);
    package.append(QByteArray(int(allowed), 'j'));
    QVERIFY(!placeAndUnpack(app, true, package).unpacked);
    QCOMPARE(log.messages(),
             QStringList{QStringLiteral("Update Error: package of %1 bytes is larger than its header allows (%2 bytes)")
                             .arg(package.size())
                             .arg(allowed)});
}
