// Installs the crash handler as the client does, then crashes the way its arguments say:
//   crash_child APP_DIR WAY [--on-thread] [--dump-folder=DIR] [--reporter=PATH] [--second-install=DIR]
//               [--fault-in-callback]
// WAY: segv, bus, overflow, ill, trap, fpe, abort, kill-segv. It prints its thread ids (and the
// fault address where the test cannot know it) before it crashes.
#include "crash_site.h"

#include "app/BreakpadQt.h"
#include "common/AppDirectory.h"
#include "platform/CrashHandler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

QByteArray g_scratchFile;

void reportAddress(const void *address)
{
    std::printf("address=%p\n", address);
    std::fflush(stdout);
}

void crash(const QByteArray &way)
{
    if (way == "segv")
        crashBySegv();
    else if (way == "bus")
        crashByBus(g_scratchFile.constData(), reportAddress);
    else if (way == "ill")
        crashByIll();
    else if (way == "overflow")
        crashByRecursion(0);
    else if (way == "trap")
        crashByTrap();
    else if (way == "fpe")
        crashByFpe();
    else if (way == "abort")
        crashByAbort();
    else if (way == "kill-segv")
        crashByKill(SIGSEGV);
    std::fprintf(stderr, "no crash for %s\n", way.constData());
    ::_exit(3);
}

// The crash path's own failure: a fault while it runs.
void faultingCallback(const char *, bool)
{
    volatile unsigned long address = 16;
    *reinterpret_cast<volatile int *>(address) = 1;
}

QByteArray option(int argc, char **argv, const char *name)
{
    const size_t length = std::strlen(name);
    for (int i = 3; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0)
            return QByteArray(argv[i] + length);
    }
    return {};
}

bool flag(int argc, char **argv, const char *name)
{
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_child APP_DIR WAY [options]\n");
        return 2;
    }
    const QString appDir = QString::fromLocal8Bit(argv[1]);
    const QByteArray way(argv[2]);
    AppDirectory::set(appDir);
    g_scratchFile = QFile::encodeName(appDir + QStringLiteral("/bus-scratch"));

    if (flag(argc, argv, "--fault-in-callback")) {
        CrashHandler::install(appDir, faultingCallback);
    } else {
        const QByteArray folder = option(argc, argv, "--dump-folder=");
        BreakpadQt::instance()->installHandler(folder.isEmpty() ? appDir : QString::fromLocal8Bit(folder));
        const QByteArray second = option(argc, argv, "--second-install=");
        if (!second.isEmpty())
            BreakpadQt::instance()->installHandler(QString::fromLocal8Bit(second));
        const QByteArray reporter = option(argc, argv, "--reporter=");
        if (!reporter.isEmpty())
            BreakpadQt::instance()->setReporter(QString::fromLocal8Bit(reporter));
    }

    // A descriptor without close-on-exec: the reporter must not inherit it.
    const QByteArray canary = QFile::encodeName(appDir + QStringLiteral("/leak-canary"));
    [[maybe_unused]] const int leaked = ::open(canary.constData(), O_WRONLY | O_CREAT, 0600);

    // A second thread that only waits, so the dump has more than the crashed one.
    std::mutex mutex;
    std::condition_variable never;
    pid_t parkedTid = 0;
    std::thread parked([&] {
        std::unique_lock<std::mutex> lock(mutex);
        parkedTid = ::gettid();
        never.notify_all();
        never.wait(lock, [] { return false; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        never.wait(lock, [&] { return parkedTid != 0; });
    }

    std::printf("main=%d parked=%d\n", ::gettid(), parkedTid);
    std::fflush(stdout);
    if (flag(argc, argv, "--on-thread")) {
        std::thread crasher([&] {
            std::printf("crasher=%d\n", ::gettid());
            std::fflush(stdout);
            crash(way);
        });
        crasher.join();
    } else {
        crash(way);
    }
    ::_exit(3);
}
