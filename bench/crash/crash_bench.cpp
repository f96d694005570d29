// The crash path's cost: resident memory and time of installing the handler, and for processes
// with more and more threads, the time from the fault to the process's end (dump written,
// reporter started) and the dump's size. Each measurement runs in a child process of its own.
#include "app/BreakpadQt.h"
#include "common/AppDirectory.h"
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Every figure is the median of this many child runs.
constexpr int kRepetitions = 7;

// A monotonic clock shared by parent and child, so a time taken in the crashing child can be
// subtracted from one taken in the parent.
double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Resident memory of the process's own (anonymous) pages; code read from files does not count.
long privateResidentKiB()
{
    long pages = 0, resident = 0, shared = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld %ld", &pages, &resident, &shared) != 3)
            resident = shared = 0;
        std::fclose(statm);
    }
    // statm counts pages: resident minus shared, times KiB per page; with 4096-byte pages each
    // page is 4 KiB. A failed read gives 0.
    return (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `body` in a child; it sends back two numbers through a pipe.
bool inChild(void (*body)(int fd, const QString &dir, int threads), const QString &dir, int threads, double *a,
             double *b)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        body(pipeFds[1], dir, threads);
        // The child ends right after body and never returns into main's loops.
        _exit(0);
    }
    // With its own write end closed, the parent's read sees end-of-file once the child ends
    // without writing.
    close(pipeFds[1]);
    double values[2] = {0, 0};
    // The install child writes both values at once; the crashing child writes only its fault time,
    // so got is one double and the second value is measured here after waitpid.
    const ssize_t got = read(pipeFds[0], values, sizeof values);
    int status = 0;
    waitpid(child, &status, 0);
    const double ended = now();
    close(pipeFds[0]);
    *a = values[0];
    *b = got == ssize_t(sizeof values) ? values[1] : ended - values[0];
    // False when the child sent nothing, for instance if it died before writing.
    return got >= ssize_t(sizeof(double));
}

void measureInstall(int fd, const QString &dir, int)
{
    // Qt's own first-use costs (text codecs, paths, logging) are not the handler's.
    BreakpadQt::instance()->setReporter(QStringLiteral("CrashReporter"));
    QFile::encodeName(dir);
    const long before = privateResidentKiB();
    const double start = now();
    // An empty callback keeps the measurement to installing the handler alone.
    CrashHandler::install(dir, [](const char *, bool) {});
    const double values[2] = {(now() - start) * 1e3, double(privateResidentKiB() - before)};
    [[maybe_unused]] const ssize_t sent = write(fd, values, sizeof values);
}

void crashWithThreads(int fd, const QString &dir, int threads)
{
    BreakpadQt::instance()->installHandler(dir);
    // A reporter that starts and ends at once, so its launch adds little work.
    BreakpadQt::instance()->setReporter(QStringLiteral("/bin/true"));
    std::mutex mutex;
    std::condition_variable never;
    int started = 0;
    std::vector<std::thread> parked;
    // threads - 1 extra threads plus the calling thread make threads in all.
    for (int i = 1; i < threads; ++i) {
        parked.emplace_back([&] {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            never.notify_all();
            // The predicate is never true, so each thread stays parked; waiting releases the mutex
            // for the others.
            never.wait(lock, [] { return false; });
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The fault comes only once every thread is running.
        never.wait(lock, [&] { return started == threads - 1; });
    }
    const double crashAt = now();
    // The fault time goes out before the fault; the parent measures the end.
    [[maybe_unused]] const ssize_t sent = write(fd, &crashAt, sizeof crashAt);
    // Writing to address 8 raises a segmentation fault for the installed handler; volatile keeps
    // the store from being dropped.
    volatile unsigned long address = 8;
    *reinterpret_cast<volatile int *>(address) = 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With 7 values this is the 4th smallest.
    return values[values.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    AppDirectory::set(dir.path());
    std::vector<double> installMs, installKiB;
    for (int i = 0; i < kRepetitions; ++i) {
        double ms = 0, kib = 0;
        if (inChild(measureInstall, dir.path(), 0, &ms, &kib)) {
            installMs.push_back(ms);
            installKiB.push_back(kib);
        }
    }
    std::printf("install: %.2f ms, %.0f KiB private resident memory (medians of %d)\n", median(installMs), median(installKiB),
                kRepetitions);

    std::printf("threads   fault to end (median, min, max)      dump size\n");
    for (int threads : {1, 16, 64, 256}) {
        std::vector<double> ms;
        qint64 bytes = 0;
        for (int i = 0; i < kRepetitions; ++i) {
            // Emptying the folder each time leaves only this run's dump to find.
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            double crashAt = 0, seconds = 0;
            if (!inChild(crashWithThreads, dir.path(), threads, &crashAt, &seconds))
                continue;
            ms.push_back(seconds * 1e3);
            const QFileInfoList dumps = QDir(dir.path()).entryInfoList({QStringLiteral("*.dmp")});
            // The size shown is that of the last successful repetition's first dump.
            bytes = dumps.isEmpty() ? 0 : dumps.first().size();
        }
        // A thread count with no successful run prints no row.
        if (ms.empty())
            continue;
        std::printf("%7d   %7.1f ms  (%.1f, %.1f)            %8.0f KiB\n", threads, median(ms),
                    *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                    double(bytes) / 1024);
    }
    return 0;
}
