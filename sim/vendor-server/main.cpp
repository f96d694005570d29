// vendor-server: a local vendor API server for development, demos and tests. See README.md.
#include "Faults.h"
#include "RequestLog.h"
#include "ServerDescription.h"
#include "VendorServer.h"
#include "package/PackageKeys.h"
#include "package/PackageSignature.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The options are applied in this order: description, --files, signing key, sync copy folder,
    // faults, log, then listen.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local vendor API server"));
    parser.addHelpOption();
    // The description supplies routes, the files folder, the sync copy folder and base faults. The
    // later options set or override these.
    const QCommandLineOption description({QStringLiteral("d"), QStringLiteral("description")},
                                         QStringLiteral("JSON description of routes, files and faults."),
                                         QStringLiteral("file"));
    const QCommandLineOption files(QStringLiteral("files"), QStringLiteral("Folder served below /files/."),
                                   QStringLiteral("dir"));
    const QCommandLineOption syncCopy(QStringLiteral("sync-copy"),
                                      QStringLiteral("Keep the devices' sync copies in this folder and answer the "
                                                     "sync routes from them."),
                                      QStringLiteral("dir"));
    // The default is 18080. With 0 the system picks a port, and the one bound is printed after
    // listen succeeds.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("n"), QStringLiteral("18080"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Request log (JSON lines); - for stdout."),
                                 QStringLiteral("file"));
    const QCommandLineOption status(QStringLiteral("status"), QStringLiteral("Fault: answer with this status."),
                                    QStringLiteral("code"));
    const QCommandLineOption cutAfter(QStringLiteral("cut-after"),
                                      QStringLiteral("Fault: drop the connection after n body bytes."),
                                      QStringLiteral("n"));
    const QCommandLineOption stall(QStringLiteral("stall"), QStringLiteral("Fault: never answer (or, with --cut-after, "
                                                                           "stay silent after the cut)."));
    const QCommandLineOption stallMs(QStringLiteral("stall-ms"), QStringLiteral("Fault: answer after ms milliseconds."),
                                     QStringLiteral("ms"));
    const QCommandLineOption badJson(QStringLiteral("bad-json"), QStringLiteral("Fault: API answers are not JSON."));
    const QCommandLineOption ignoreRange(QStringLiteral("ignore-range"),
                                         QStringLiteral("Fault: answer ranged file requests with the whole file."));
    const QCommandLineOption signUploads(QStringLiteral("sign-uploads"),
                                         QStringLiteral("Sign stored uploads with this private key file, as a vendor "
                                                        "server signs the sync packages it hands out."),
                                         QStringLiteral("key"));
    parser.addOptions(
        {description, files, syncCopy, port, bind, log, status, cutAfter, stall, stallMs, badJson, ignoreRange, signUploads});
    // process prints help and exits on --help, and reports errors and exits on unknown options.
    parser.process(app);

    ServerDescription desc;
    QString error;
    // A bad description, key or log file exits with 2, and a failure to listen exits with 1.
    if (parser.isSet(description) && !desc.load(parser.value(description), &error)) {
        std::fprintf(stderr, "vendor-server: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(files))
        desc.filesDir = parser.value(files);
    if (parser.isSet(signUploads)
        && !PackageKeys::readKeyFile(parser.value(signUploads), PackageSignature::SeedSize, &desc.uploadSigningSeed, &error)) {
        std::fprintf(stderr, "vendor-server: signing key %s: %s\n", qPrintable(parser.value(signUploads)), qPrintable(error));
        return 2;
    }
    if (parser.isSet(syncCopy))
        desc.syncCopyDir = QDir(parser.value(syncCopy)).absolutePath();

    Faults faults;
    // Without --status, the empty value gives 0, which the server treats as no status fault.
    faults.status = parser.value(status).toInt();
    // -1 means no cut.
    faults.cutAfter = parser.isSet(cutAfter) ? parser.value(cutAfter).toLongLong() : -1;
    // --stall takes precedence and gives 0. Otherwise --stall-ms gives its value, and neither
    // gives -1.
    faults.stallMs = parser.isSet(stall) ? 0 : (parser.isSet(stallMs) ? parser.value(stallMs).toInt() : -1);
    faults.badJson = parser.isSet(badJson);
    faults.ignoreRange = parser.isSet(ignoreRange);

    // The log object exists even without --log, so the server can always call write, which does
    // nothing while no file is open.
    RequestLog requestLog;
    if (parser.isSet(log) && !requestLog.open(parser.value(log))) {
        std::fprintf(stderr, "vendor-server: cannot open log %s\n", qPrintable(parser.value(log)));
        return 2;
    }

    // The server keeps its own copy of desc, since it holds the description by value.
    VendorServer server(desc, faults, &requestLog);
    if (!server.listen(QHostAddress(parser.value(bind)), static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "vendor-server: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // The line is flushed at once, so a script waiting on standard output learns the port, which
    // matters with --port 0.
    std::printf("listening on port %u\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}
