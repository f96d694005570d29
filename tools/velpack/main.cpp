// velpack: builds, inspects and verifies update and sync packages. See README.md.
#include "package/PackageReader.h"
#include "package/PackageWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "velpack: %s\n", qPrintable(message));
    return 1;
}

bool writeOutput(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Every regular file below folder, named by its path relative to it, in a stable order.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    names.sort();
    return names;
}

int buildUpdate(const QString &folder, const QString &version, const QString &output)
{
    if (!QDir(folder).exists())
        return fail(QStringLiteral("no folder %1").arg(folder));
    QList<PackageWriter::File> files;
    QByteArray container;
    if (!PackageWriter::readFiles(folder, filesBelow(folder), &files) || !PackageWriter::buildUpdate(version, files, &container))
        return fail(QStringLiteral("cannot build an update package from %1").arg(folder));
    if (!writeOutput(output, container))
        return fail(QStringLiteral("cannot write %1").arg(output));
    std::printf("%s: update %s, %d files, %d bytes\n", qPrintable(output), qPrintable(version),
                static_cast<int>(files.size()), static_cast<int>(container.size()));
    return 0;
}

int buildSync(const QString &base, const QStringList &paths, const QString &output)
{
    QList<PackageWriter::File> files;
    QByteArray container;
    if (!PackageWriter::readFiles(base, paths, &files) || !PackageWriter::buildSync(files, &container))
        return fail(QStringLiteral("cannot build a sync package (missing file or empty list)"));
    if (!writeOutput(output, container))
        return fail(QStringLiteral("cannot write %1").arg(output));
    std::printf("%s: sync, %d files, %d bytes\n", qPrintable(output), static_cast<int>(files.size()),
                static_cast<int>(container.size()));
    return 0;
}

// Prints what the package holds. The layout is found by reading it both ways.
int inspect(const QString &path, bool listFiles)
{
    for (const bool hasVersion : {true, false}) {
        PackageReader reader;
        if (!reader.load(path))
            return fail(reader.errorLine());
        if (!reader.verify(hasVersion)) {
            if (hasVersion)
                continue;
            return fail(reader.errorLine());
        }
        const auto &entries = reader.entries();
        const PackageReader::Entry &last = entries.last();
        if (last.offset + last.size != reader.payloadSize()) {
            if (hasVersion)
                continue;
            return fail(QStringLiteral("payload has trailing bytes"));
        }
        if (hasVersion)
            std::printf("update package, version \"%s\"\n", qPrintable(reader.version()));
        else
            std::printf("sync package\n");
        std::printf("payload %lld bytes, %d files: OK\n", reader.payloadSize(), static_cast<int>(entries.size()));
        if (listFiles) {
            for (const auto &entry : entries)
                std::printf("%10d  %s\n", entry.size, qPrintable(entry.name));
        }
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds and checks update and sync packages.\n\n"
        "  velpack update --version V -o PKG FOLDER   update package of every file below FOLDER\n"
        "  velpack sync [--base DIR] -o PKG FILE...    sync package of the files (paths relative to DIR)\n"
        "  velpack inspect PKG                         check the package and list its files\n"
        "  velpack verify PKG                          check the package (exit status only)"));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Version string of an update package."),
                                     QStringLiteral("text"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Package file to write."), QStringLiteral("file"));
    const QCommandLineOption base(QStringLiteral("base"),
                                  QStringLiteral("Folder the sync paths are relative to (default: current)."),
                                  QStringLiteral("dir"), QStringLiteral("."));
    parser.addOptions({version, output, base});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("update, sync, inspect or verify"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command == QLatin1String("update") && args.size() == 2 && parser.isSet(version) && parser.isSet(output))
        return buildUpdate(args.at(1), parser.value(version), parser.value(output));
    if (command == QLatin1String("sync") && args.size() >= 2 && parser.isSet(output))
        return buildSync(parser.value(base), args.mid(1), parser.value(output));
    if ((command == QLatin1String("inspect") || command == QLatin1String("verify")) && args.size() == 2)
        return inspect(args.at(1), command == QLatin1String("inspect"));
    parser.showHelp(2);
}
