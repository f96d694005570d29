// Times one commonFileDownloader run for a URL, from thread start to downLoadFinished(), in a
// temporary application directory. Prints "<seconds> <bytes>".
#include "common/AppDirectory.h"
#include "common/Log.h"
#include "net/commonFileDownloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_net_download URL\n");
        return 2;
    }
    Log::setMinimumSeverity(Log::Severity::Disable); // one log line per progress report is not what we time
    QTemporaryDir dir;
    AppDirectory::set(dir.path());

    auto *thread = new QThread;
    auto *downloader = new commonFileDownloader(thread, QString::fromLocal8Bit(argv[1]), QStringLiteral("downloads"));
    const QString output = downloader->outputPath();
    QElapsedTimer timer;
    int result = 1;
    QObject::connect(downloader, &RangedDownloader::downLoadFinished, &app, [&] {
        result = 0;
        app.quit();
    });
    QObject::connect(downloader, &RangedDownloader::downLoadFailed, &app, [&] { app.quit(); });
    timer.start();
    thread->start();
    app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    downloader->deleteLater();
    thread->quit();
    thread->wait();
    delete thread;
    std::printf("%.6f %lld\n", seconds, QFileInfo(output).size());
    return result;
}
