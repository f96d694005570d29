// velpack: builds, inspects and verifies update and sync packages. See README.md.
#include "package/PackageFormat.h"
#include "package/PackageKeys.h"
#include "package/PackageReader.h"
#include "package/PackageSignature.h"
#include "package/PackageWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace {

// Prints the message to stderr with the tool's prefix and returns 1, so command handlers can
// return it straight as the exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "velpack: %s\n", qPrintable(message));
    return 1;
}

bool writeOutput(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // True only when the file opened and every byte was written. Truncate keeps a shorter package
    // from inheriting the tail of an older, longer file.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Every regular file below folder, named by its path relative to it, in a stable order.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    // Directory iteration order depends on the file system, so the names are sorted to give the
    // same list for the same folder contents.
    names.sort();
    return names;
}

// The private key file's seed; empty (with a message) when it cannot be read.
QByteArray readSeed(const QString &path)
{
    QByteArray seed;
    QString error;
    // The 1 that fail returns is dropped here, so only the message is printed; callers test the
    // returned seed instead.
    if (!PackageKeys::readKeyFile(path, PackageSignature::SeedSize, &seed, &error))
        fail(QStringLiteral("private key %1: %2").arg(path, error));
    return seed;
}

// Signs the container when a private key file is named.
bool signWith(const QString &keyPath, QByteArray *container)
{
    // When no key file is named the package stays unsigned, and that counts as success.
    if (keyPath.isEmpty())
        return true;
    const QByteArray seed = readSeed(keyPath);
    // An empty seed means the key file could not be used, so signing is not attempted.
    return !seed.isEmpty() && PackageSignature::sign(container, seed);
}

// Reads every file below the folder and builds the update container. It signs the container when a
// key is named and only then writes it, so a failed build or signature leaves the output file
// untouched.
int buildUpdate(const QString &folder, const QString &version, const QString &keyPath, const QString &output)
{
    if (!QDir(folder).exists())
        return fail(QStringLiteral("no folder %1").arg(folder));
    QList<PackageWriter::File> files;
    QByteArray container;
    // This short-circuits: the container is built only after every listed file was read.
    if (!PackageWriter::readFiles(folder, filesBelow(folder), &files) || !PackageWriter::buildUpdate(version, files, &container))
        return fail(QStringLiteral("cannot build an update package from %1").arg(folder));
    if (!signWith(keyPath, &container))
        return fail(QStringLiteral("cannot sign the package"));
    if (!writeOutput(output, container))
        return fail(QStringLiteral("cannot write %1").arg(output));
    std::printf("%s: update %s, %d files, %d bytes\n", qPrintable(output), qPrintable(version),
                static_cast<int>(files.size()), static_cast<int>(container.size()));
    return 0;
}

// Follows the same pipeline as buildUpdate, but for an explicit list of paths relative to base.
// The one message covers a failure in either readFiles or buildSync.
int buildSync(const QString &base, const QStringList &paths, const QString &keyPath, const QString &output)
{
    QList<PackageWriter::File> files;
    QByteArray container;
    if (!PackageWriter::readFiles(base, paths, &files) || !PackageWriter::buildSync(files, &container))
        return fail(QStringLiteral("cannot build a sync package (missing file or empty list)"));
    if (!signWith(keyPath, &container))
        return fail(QStringLiteral("cannot sign the package"));
    if (!writeOutput(output, container))
        return fail(QStringLiteral("cannot write %1").arg(output));
    std::printf("%s: sync, %d files, %d bytes\n", qPrintable(output), static_cast<int>(files.size()),
                static_cast<int>(container.size()));
    return 0;
}

// Reads the whole package, signs it in memory and writes it out only when signing succeeded.
int signPackage(const QString &path, const QString &keyPath, const QString &output)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(path));
    QByteArray container = in.readAll();
    if (!signWith(keyPath, &container))
        return fail(QStringLiteral("cannot sign %1").arg(path));
    if (!writeOutput(output, container))
        return fail(QStringLiteral("cannot write %1").arg(output));
    std::printf("%s: signed\n", qPrintable(output));
    return 0;
}

// Makes a fresh seed and public key pair. The seed goes to privatePath and the public key to
// publicPath, and the public key is also printed in hex.
int makeKeys(const QString &privatePath, const QString &publicPath)
{
    QByteArray seed;
    QByteArray publicKey;
    if (!PackageSignature::makeKeyPair(&seed, &publicKey))
        return fail(QStringLiteral("cannot make a key pair"));
    if (!PackageKeys::writeKeyFile(privatePath, QStringLiteral("Velmora package signing key (Ed25519 seed): keep it secret"),
                                   seed, true)
        || !PackageKeys::writeKeyFile(publicPath, QStringLiteral("Velmora package public key (Ed25519)"), publicKey,
                                      false))
        return fail(QStringLiteral("cannot write the key files"));
    std::printf("%s: private key\n%s: public key %s\n", qPrintable(privatePath), qPrintable(publicPath),
                publicKey.toHex().constData());
    return 0;
}

// Prints what the package holds. The layout is found by reading it both ways. With a public key
// the package must carry a signature it verifies, as the client with that key demands.
int inspect(const QString &path, const QString &keyPath, bool listFiles)
{
    // keys stays default-constructed when no public key file is named. Otherwise it holds just the
    // one key read from the file, which must be PublicKeySize bytes.
    PackageKeys keys;
    if (!keyPath.isEmpty()) {
        QByteArray publicKey;
        QString error;
        if (!PackageKeys::readKeyFile(keyPath, PackageSignature::PublicKeySize, &publicKey, &error))
            return fail(QStringLiteral("public key %1: %2").arg(keyPath, error));
        keys = PackageKeys::of({publicKey});
    }
    // The first pass reads the package as an update, with a version, and the second as a sync
    // package. On the first pass, a failed verify or a payload that does not end at the last entry
    // moves on to the second pass. Load and authenticate errors stop at once on either pass.
    for (const bool hasVersion : {true, false}) {
        PackageReader reader;
        if (!reader.load(path) || !reader.authenticate(keys))
            return fail(reader.errorLine());
        if (!reader.verify(hasVersion)) {
            if (hasVersion)
                continue;
            return fail(reader.errorLine());
        }
        const auto &entries = reader.entries();
        const PackageReader::Entry &last = entries.last();
        // Entries must end exactly where the payload ends; for example, a last entry at offset 90
        // of size 10 needs a payloadSize of 100.
        if (last.offset + last.size != reader.payloadSize()) {
            if (hasVersion)
                continue;
            return fail(QStringLiteral("payload has trailing bytes"));
        }
        if (hasVersion)
            std::printf("update package, version \"%s\"\n", qPrintable(reader.version()));
        else
            std::printf("sync package\n");
        QFile file(path);
        // The header is read again, so a package whose verdict is not Accepted can still be
        // reported as signed rather than unsigned.
        const bool isSigned = file.open(QIODevice::ReadOnly) && PackageSignature::isSigned(file.read(PackageFormat::HeaderSize));
        std::printf("%s\n", reader.verdict() == PackageKeys::Verdict::Accepted ? "signature: OK"
                             : isSigned                                       ? "signed (not checked: no key given)"
                                                                              : "unsigned");
        std::printf("payload %lld bytes, %d files: OK\n", reader.payloadSize(), static_cast<int>(entries.size()));
        // verify prints the same summary and differs from inspect only here.
        if (listFiles) {
            for (const auto &entry : entries)
                std::printf("%10d  %s\n", entry.size, qPrintable(entry.name));
        }
        return 0;
    }
    // The second pass returns on every branch, so the loop never falls through to here.
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds, signs and checks update and sync packages.\n\n"
        "  velpack update --version V [--sign KEY] -o PKG FOLDER   update package of every file below FOLDER\n"
        "  velpack sync [--base DIR] [--sign KEY] -o PKG FILE...    sync package of the files (paths relative to DIR)\n"
        "  velpack sign --sign KEY [-o OUT] PKG                     sign a package (in place without -o)\n"
        "  velpack keygen PRIVATE PUBLIC                            a new key pair\n"
        "  velpack inspect [--key PUB] PKG                          check the package and list its files\n"
        "  velpack verify [--key PUB] PKG                           check the package (exit status only)\n\n"
        "With --key the package must carry a signature of that public key."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Version string of an update package."),
                                     QStringLiteral("text"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Package file to write."), QStringLiteral("file"));
    const QCommandLineOption base(QStringLiteral("base"),
                                  QStringLiteral("Folder the sync paths are relative to (default: current)."),
                                  QStringLiteral("dir"), QStringLiteral("."));
    const QCommandLineOption signKey(QStringLiteral("sign"), QStringLiteral("Private key file to sign with."),
                                     QStringLiteral("file"));
    const QCommandLineOption publicKey(QStringLiteral("key"), QStringLiteral("Public key file the signature must match."),
                                       QStringLiteral("file"));
    parser.addOptions({version, output, base, signKey, publicKey});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("update, sync, sign, keygen, inspect or verify"));
    // process handles --help and unknown options itself, exiting the program before any command is
    // dispatched.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when no positional argument was given, so no command matches
    // and help is shown.
    const QString command = args.value(0);
    // Each command is matched by its name, its exact number of positional arguments and its
    // required options; any other combination falls through to showHelp.
    if (command == QLatin1String("update") && args.size() == 2 && parser.isSet(version) && parser.isSet(output))
        return buildUpdate(args.at(1), parser.value(version), parser.value(signKey), parser.value(output));
    // base defaults to the current folder, and every positional argument after the command is a
    // path to pack.
    if (command == QLatin1String("sync") && args.size() >= 2 && parser.isSet(output))
        return buildSync(parser.value(base), args.mid(1), parser.value(signKey), parser.value(output));
    if (command == QLatin1String("sign") && args.size() == 2 && parser.isSet(signKey))
        return signPackage(args.at(1), parser.value(signKey), parser.isSet(output) ? parser.value(output) : args.at(1));
    if (command == QLatin1String("keygen") && args.size() == 3)
        return makeKeys(args.at(1), args.at(2));
    if ((command == QLatin1String("inspect") || command == QLatin1String("verify")) && args.size() == 2)
        return inspect(args.at(1), parser.value(publicKey), command == QLatin1String("inspect"));
    // Prints the help text and exits with status 2, marking a usage error.
    parser.showHelp(2);
}
