// Speed of the browser layer against a bare Qt WebEngine page with a minimal QWebChannel shim,
// measured in one run so that the machine's noise hits both alike. See bench/README.md.
// Usage: velbench_browser APP_DIR [RUNS]   (APP_DIR: a copy of the application directory whose
// view/index.html is the benchmark page)
#include "BenchProcess.h"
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
        return process.start(paths.baseline, {paths.appDir + QStringLiteral("/view/index.html")}, paths.appDir);
    case Program::Velclient:
        return process.start(paths.appDir + QStringLiteral("/Velclient"), {}, paths.appDir);
    case Program::EventHost:
        return process.start(paths.eventHost, {paths.appDir}, paths.appDir);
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

// One start of one program: start-up marks and memory always; round trips for the programs whose
// bridge answers "goforward" through a dispatcher or the shim; event bursts where the program
// can send them on demand.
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
    samples[QStringLiteral("pss MiB/") + name].append(ProcessMemory::treePssKiB(process.pid()) / 1024.0);

    if (program != Program::EventHost) {
        const QJsonObject trips = process.eval(QStringLiteral("Bench.roundTrips(%1, %2, %3)")
                                                   .arg(jsString(QString::fromLatin1(kGoForward)))
                                                   .arg(kRoundTrips).arg(kRoundTripWarmUp), 120000).toObject();
        if (trips.value(QStringLiteral("answer")).toString() != QLatin1String("goforward")) {
            std::fprintf(stderr, "%s: round trips failed\n", qPrintable(name));
            return false;
        }
        samples[QStringLiteral("trips/s/") + name].append(trips.value(QStringLiteral("perSecond")).toDouble());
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
    double limit;       // ratio limit (0: absolute limit on the subject's figure, see absoluteLimit)
    double absoluteLimit;
};

void report(const Samples &samples, int runs)
{
    const Row rows[] = {
        {"start to page loaded (ms)", "load ms/", QStringLiteral("Velclient"), "<= 1.15x", false, 1.15, 0},
        {"start to first bridge answer (ms)", "bridge ms/", QStringLiteral("Velclient"), "(info)", false, 0, 0},
        {"PSS, all processes (MiB)", "pss MiB/", QStringLiteral("Velclient"), "<= 1.2x", false, 1.2, 0},
        {"round trips per second", "trips/s/", QStringLiteral("Velclient"), ">= 0.8x", true, 0.8, 0},
        {"round trip p50 (ms)", "p50 ms/", QStringLiteral("Velclient"), "(info)", false, 0, 0},
        {"round trip p99 (ms)", "p99 ms/", QStringLiteral("Velclient"), "< 1 ms", false, 0, 1.0},
        {"page events per second", "events/s/", QStringLiteral("event host"), ">= 0.8x", true, 0.8, 0},
    };
    QTextStream out(stdout);
    out << "\nMedians over " << runs << " starts of each program (event rates: " << kEventBursts
        << " bursts of " << kEventBurst << " per start).\n\n"
        << "| figure | baseline | ours | ratio | goal | met |\n|---|---:|---:|---:|---|---|\n";
    for (const Row &row : rows) {
        const double base = median(samples.value(QLatin1String(row.key) + QStringLiteral("baseline")));
        const double ours = median(samples.value(QLatin1String(row.key) + row.subject));
        const double ratio = base > 0 ? ours / base : 0;
        QString met = QStringLiteral("-");
        if (row.absoluteLimit > 0)
            met = ours < row.absoluteLimit ? QStringLiteral("yes") : QStringLiteral("NO");
        else if (row.limit > 0)
            met = (row.higherIsBetter ? ratio >= row.limit : ratio <= row.limit) ? QStringLiteral("yes")
                                                                                : QStringLiteral("NO");
        out << "| " << row.figure << (row.subject == QLatin1String("event host") ? " (event host)" : "")
            << " | " << QString::number(base, 'f', 2) << " | " << QString::number(ours, 'f', 2) << " | "
            << QString::number(ratio, 'f', 2) << "x | " << row.goal << " | " << met << " |\n";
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: velbench_browser APP_DIR [RUNS]\n");
        return 2;
    }
    const Paths paths{QString::fromLocal8Bit(argv[1]), QStringLiteral(VELBENCH_BASELINE),
                      QStringLiteral(VELBENCH_EVENT_HOST)};
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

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
