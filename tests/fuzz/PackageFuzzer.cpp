// libFuzzer target for the package reader and unpacker, both variants. The first input byte picks
// the variant and the setting; the rest is the package file:
//   bit 0  update package (into tupdates/html/ready), else sync package (over the application
//          directory)
//   bit 1  a package key is configured beside the executable
//   bit 2  the package is signed with that key before unpacking (so that signed packages reach
//          the decoder too)
//   bit 3  an update must be newer than "1.0"
//   bit 4  the digest is recomputed over the package as given, so that mutated packages get past
//          the digest to the file writer and the ready folder
// The declared payload size is bounded (FuzzSupport::boundDeclaredPayload).
// Rules: nothing is written outside the application directory; with a key configured, only a
// package signed with it is unpacked; what an update unpacks lies below its ready folder and no
// temp folder is left; every share of the unpack budget is given back.
#include "FuzzSupport.h"

#include "common/AppDirectory.h"
#include "package/PackageFormat.h"
#include "package/PackageKeys.h"
#include "package/PackageSignature.h"
#include "package/PackageUnpacker.h"
#include "package/UnpackBudget.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

const char kTarget[] = "package_fuzzer";
const QByteArray kSeed(PackageSignature::SeedSize, '\x5a');

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzSupport::fail(kTarget, QStringLiteral("cannot write %1").arg(path));
}

// Every file below the folder, by its path relative to the application directory.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(AppDirectory::path()).relativeFilePath(it.next());
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString app = FuzzSupport::scratchAppDirectory();
    FuzzSupport::emptyFolder(app);
    // The folders a sync package may write into (it creates none).
    QDir(app).mkpath(QStringLiteral("Resources/profiles"));
    QDir(app).mkpath(QStringLiteral("view"));

    const uint8_t mode = data[0];
    const bool update = mode & 1;
    const bool keyConfigured = mode & 2;
    const bool sign = mode & 4;
    QByteArray package = FuzzSupport::bytes(data + 1, size - 1);
    FuzzSupport::boundDeclaredPayload(&package);
    if (mode & 16 && package.size() >= PackageFormat::HeaderSize)
        package.replace(PackageFormat::DigestOffset, PackageFormat::DigestSize, PackageFormat::digestOf(package));
    if (sign)
        PackageSignature::sign(&package, kSeed);
    if (keyConfigured) {
        const QString keyFile = AppDirectory::programFilePath(PackageKeys::fileName());
        PackageKeys::writeKeyFile(keyFile, QStringLiteral("fuzz"), PackageSignature::publicKeyOf(kSeed), false);
        QFile::setPermissions(keyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString packagePath = app + (update ? QStringLiteral("/tupdates/html/page.pkg") : QStringLiteral("/tupload/download/s.pkg"));
    write(packagePath, package);

    const PackageUnpacker::Result result = update
        ? PackageUnpacker::unpackUpdate(packagePath, QStringLiteral("html"), (mode & 8) ? QStringLiteral("1.0") : QString())
        : PackageUnpacker::unpackSync(packagePath);

    if (UnpackBudget::inUse() != 0)
        FuzzSupport::fail(kTarget, QStringLiteral("%1 bytes of the unpack budget not given back").arg(UnpackBudget::inUse()));
    if (result && keyConfigured && !sign)
        FuzzSupport::fail(kTarget, QStringLiteral("unsigned package unpacked with a key configured"));
    if (QFileInfo::exists(app + QStringLiteral("/tupdates/html/temp")))
        FuzzSupport::fail(kTarget, QStringLiteral("temp folder left behind"));
    for (const QString &file : filesBelow(app)) {
        if (file.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(file))
            FuzzSupport::fail(kTarget, QStringLiteral("file outside the application directory: %1").arg(file));
        const bool expected = file == PackageKeys::fileName() || file == QDir(app).relativeFilePath(packagePath)
            || (update && file.startsWith(QLatin1String("tupdates/html/ready/")))
            || (!update && result && !file.startsWith(QLatin1String("tupdates")));
        if (!expected)
            FuzzSupport::fail(kTarget, QStringLiteral("unexpected file after unpacking: %1").arg(file));
    }
    if (update && result && !QFileInfo(app + QStringLiteral("/tupdates/html/ready")).isDir())
        FuzzSupport::fail(kTarget, QStringLiteral("update unpacked without its ready folder"));
    return 0;
}
