// Speed of the browser layer against a bare Qt WebEngine page with a minimal QWebChannel shim,
// measured in one run so that the machine's noise hits both alike. See bench/README.md.
// Usage: velbench_browser APP_DIR RUNS WIDTH HEIGHT   (APP_DIR: a copy of the application directory
// whose view/index.html is the benchmark page; WIDTH, HEIGHT: the size of Velclient's window, which
// the other two programs take too)
#include "BenchProcess.h"
#include "ProcessCpu.h"
#include "ProcessMemory.h"

#include "E2eApp.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRoundTrips = 2000;
constexpr int kRoundTripWarmUp = 200;
constexpr int kEventBurst = 5000;
constexpr int kEventBursts = 3;
constexpr int kSettleMs = 1500;
constexpr int kStartTimeoutMs = 60000;

const char kGoForward[] = R"({"funcname":"goforward"})";

enum class Program { Baseline, Velclient, EventHost };

struct Paths {
    QString appDir;
    QString baseline;
    QString eventHost;
    QStringList size; // width, height
};

// Figures of one kind, per program, one sample per run (or per burst).
using Samples = QMap<QString, QList<double>>;

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The median of sample-by-sample ratios: each of our samples over the baseline's taken next to it
// in the same run, so that slow and quiet spells of the machine cancel out.
double pairedRatio(const QList<double> &ours, const QList<double> &base)
{
    QList<double> ratios;
    for (int i = 0; i < std::min(ours.size(), base.size()); ++i) {
        if (base.at(i) > 0)
            ratios.append(ours.at(i) / base.at(i));
    }
    return median(ratios);
}

QString jsString(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool startProgram(BenchProcess &process, Program program, const Paths &paths)
{
    switch (program) {
    case Program::Baseline:
        return process.start(paths.baseline, QStringList{paths.appDir + QStringLiteral("/view/index.html")} + paths.size,
                             paths.appDir);
    case Program::Velclient:
        return process.start(paths.appDir + QStringLiteral("/Velclient"), {}, paths.appDir);
    case Program::EventHost:
        return process.start(paths.eventHost, QStringList{paths.appDir} + paths.size, paths.appDir);
    }
    return false;
}

QString nameOf(Program program)
{
    switch (program) {
    case Program::Baseline: return QStringLiteral("baseline");
    case Program::Velclient: return QStringLiteral("Velclient");
    case Program::EventHost: return QStringLiteral("event host");
    }
    return {};
}

// One start of one program: start-up marks, memory and round trips always (the event host's show
// the browser layer alone: it answers without parsing or dispatching); event bursts where the
// program can send them on demand.
bool measureOnce(Program program, const Paths &paths, Samples &samples)
{
    const QString name = nameOf(program);
    BenchProcess process;
    if (!startProgram(process, program, paths) || !process.waitForBench(kStartTimeoutMs)) {
        std::fprintf(stderr, "%s did not come up\n", qPrintable(name));
        return false;
    }
    samples[QStringLiteral("load ms/") + name].append(process.loadedAt() - process.startedAt());
    samples[QStringLiteral("bridge ms/") + name].append(process.bridgeReadyAt() - process.startedAt());
    E2eApp::waitUntil([] { return false; }, kSettleMs);
    const ProcessMemory::Usage memory = ProcessMemory::ofTree(process.pid());
    samples[QStringLiteral("pss MiB/") + name].append(memory.pssKiB / 1024.0);
    samples[QStringLiteral("private MiB/") + name].append(memory.privateKiB / 1024.0);

    {
        const ProcessCpu::Split cpuBefore = ProcessCpu::ofTree(process.pid());
        const QJsonObject trips = process.eval(QStringLiteral("Bench.roundTrips(%1, %2, %3)")
                                                   .arg(jsString(QString::fromLatin1(kGoForward)))
                                                   .arg(kRoundTrips).arg(kRoundTripWarmUp), 120000).toObject();
        if (trips.value(QStringLiteral("answer")).toString() != QLatin1String("goforward")) {
            std::fprintf(stderr, "%s: round trips failed\n", qPrintable(name));
            return false;
        }
        // CPU per call, the warm-up calls included: less at the mercy of other load than wall time.
        const ProcessCpu::Split cpuAfter = ProcessCpu::ofTree(process.pid());
        const double calls = kRoundTrips + kRoundTripWarmUp;
        samples[QStringLiteral("program cpu us/") + name].append((cpuAfter.programNs - cpuBefore.programNs) / calls / 1000);
        samples[QStringLiteral("helper cpu us/") + name].append((cpuAfter.helpersNs - cpuBefore.helpersNs) / calls / 1000);
        samples[QStringLiteral("trips/s/") + name].append(trips.value(QStringLiteral("perSecond")).toDouble());
        samples[QStringLiteral("best trips/s/") + name].append(
            trips.value(QStringLiteral("bestBlockPerSecond")).toDouble());
        samples[QStringLiteral("p50 ms/") + name].append(trips.value(QStringLiteral("p50")).toDouble());
        samples[QStringLiteral("p99 ms/") + name].append(trips.value(QStringLiteral("p99")).toDouble());
    }
    if (program != Program::Velclient) {
        process.eval(QStringLiteral("Bench.eventBurst(500)"), 60000); // warm-up
        for (int i = 0; i < kEventBursts; ++i) {
            const QJsonObject burst = process.eval(QStringLiteral("Bench.eventBurst(%1)").arg(kEventBurst), 120000)
                                          .toObject();
            if (burst.value(QStringLiteral("count")).toInt() != kEventBurst) {
                std::fprintf(stderr, "%s: event burst failed\n", qPrintable(name));
                return false;
            }
            samples[QStringLiteral("events/s/") + name].append(burst.value(QStringLiteral("perSecond")).toDouble());
        }
    }
    process.stop();
    return true;
}

struct Row {
    const char *figure;
    const char *key;
    QString subject;    // the program measured against the baseline
    const char *goal;   // text of the goal
    bool higherIsBetter;
    double limit;       // limit on the paired ratio; 0: no goal
};

void report(const Samples &samples, int runs)
{
    const Row rows[] = {
        {"start to page loaded (ms)", "load ms/", QStringLiteral("Velclient"), "<= 1.0x", false, 1.0},
        {"start to first bridge answer (ms)", "bridge ms/", QStringLiteral("Velclient"), "(info)", false, 0},
        {"PSS, all processes (MiB)", "pss MiB/", QStringLiteral("Velclient"), "<= 1.2x", false, 1.2},
        {"private memory, all processes (MiB)", "private MiB/", QStringLiteral("Velclient"), "(info)", false, 0},
        {"round trips per second", "trips/s/", QStringLiteral("Velclient"), ">= 0.95x", true, 0.95},
        {"round trips per second, browser layer alone", "trips/s/", QStringLiteral("event host"), "(info)", true, 0},
        {"round trips per second, best 200-call block", "best trips/s/", QStringLiteral("Velclient"), "(info)", true, 0},
        {"same, browser layer alone", "best trips/s/", QStringLiteral("event host"), "(info)", true, 0},
        {"CPU per round trip, program process (us)", "program cpu us/", QStringLiteral("Velclient"), "(info)", false, 0},
        {"same, browser layer alone", "program cpu us/", QStringLiteral("event host"), "(info)", false, 0},
        {"CPU per round trip, helper processes (us)", "helper cpu us/", QStringLiteral("Velclient"), "(info)", false, 0},
        {"same, browser layer alone", "helper cpu us/", QStringLiteral("event host"), "(info)", false, 0},
        {"round trip p50 (ms)", "p50 ms/", QStringLiteral("Velclient"), "(info)", false, 0},
        {"round trip p99 (ms)", "p99 ms/", QStringLiteral("Velclient"), "<= 1.1x", false, 1.1},
        {"page events per second", "events/s/", QStringLiteral("event host"), ">= 0.8x", true, 0.8},
    };
    QTextStream out(stdout);
    out << "\nMedians over " << runs << " starts of each program (event rates: " << kEventBursts
        << " bursts of " << kEventBurst << " per start).\n\n"
        << "| figure | baseline | ours | ratio | paired ratio | goal | met |\n|---|---:|---:|---:|---:|---|---|\n";
    for (const Row &row : rows) {
        const QList<double> baseSamples = samples.value(QLatin1String(row.key) + QStringLiteral("baseline"));
        const QList<double> ourSamples = samples.value(QLatin1String(row.key) + row.subject);
        const double base = median(baseSamples);
        const double ours = median(ourSamples);
        const double ratio = base > 0 ? ours / base : 0;
        const double paired = pairedRatio(ourSamples, baseSamples);
        // Judged on the paired ratio: the machine's slow and quiet spells hit both programs of a pair.
        QString met = QStringLiteral("-");
        if (row.limit > 0)
            met = (row.higherIsBetter ? paired >= row.limit : paired <= row.limit) ? QStringLiteral("yes")
                                                                                 : QStringLiteral("NO");
        out << "| " << row.figure << (row.subject == QLatin1String("event host") ? " (event host)" : "")
            << " | " << QString::number(base, 'f', 2) << " | " << QString::number(ours, 'f', 2) << " | "
            << QString::number(ratio, 'f', 2) << "x | " << QString::number(paired, 'f', 2)
            << "x | " << row.goal << " | " << met << " |\n";
    }
    out << "\nAll samples:\n";
    for (auto it = samples.begin(); it != samples.end(); ++it) {
        out << "  " << it.key() << ":";
        for (double value : it.value())
            out << ' ' << QString::number(value, 'f', 3);
        out << '\n';
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: velbench_browser APP_DIR RUNS WIDTH HEIGHT\n");
        return 2;
    }
    const Paths paths{QString::fromLocal8Bit(argv[1]), QStringLiteral(VELBENCH_BASELINE),
                      QStringLiteral(VELBENCH_EVENT_HOST),
                      {QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])}};
    const int runs = std::max(1, atoi(argv[2]));

    Samples samples;
    const Program order[] = {Program::Baseline, Program::Velclient, Program::EventHost};
    for (int run = 0; run < runs; ++run) {
        // Take turns at going first, so that no program always meets a freshly idle machine.
        for (int i = 0; i < 3; ++i) {
            const Program program = order[(run + i) % 3];
            if (!measureOnce(program, paths, samples))
                return 1;
        }
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    report(samples, runs);
    return 0;
}
