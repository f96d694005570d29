// Unpacking a package with a 64 MiB payload against liblzma's raw decode of the same stream
// alone, and the peak memory of each (--peak MODE PACKAGE, run as a separate process).
#include "common/AppDirectory.h"
#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "package/PackageUnpacker.h"
#include "package/PackageWriter.h"

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>

namespace {

constexpr int kFiles = 16;
constexpr int kFileSize = 4 * 1024 * 1024; // 16 x 4 MiB = 64 MiB of payload data

// Profile-like XML lines with varying numbers: compresses about as well as real pages and profiles.
QByteArray sampleData(quint32 seed)
{
    QRandomGenerator generator(seed);
    static const char *const keys[] = {"macro", "delay", "keycode", "button", "dpi", "light", "profile"};
    QByteArray data;
    data.reserve(kFileSize + 128);
    while (data.size() < kFileSize) {
        data += "<item ";
        data += keys[generator.bounded(7)];
        data += "=\"";
        data += QByteArray::number(generator.bounded(100000));
        data += "\" next=\"";
        data += QByteArray::number(generator.bounded(1000), 16);
        data += "\"/>\r\n";
    }
    data.resize(kFileSize);
    return data;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Fixture {
    QTemporaryDir dir;
    QString package;
    Fixture()
    {
        // run.sh builds the package once and hands it to every step.
        package = qEnvironmentVariable("BENCH_NET_PACKAGE");
        if (!package.isEmpty())
            return;
        QList<PackageWriter::File> files;
        for (int i = 0; i < kFiles; ++i)
            files.append({QStringLiteral("device/M600/p%1.xml").arg(i), sampleData(static_cast<quint32>(i))});
        QByteArray container;
        PackageWriter::buildUpdate(QStringLiteral("1.0.0"), files, &container);
        package = dir.filePath(QStringLiteral("html.pkg"));
        QFile out(package);
        if (out.open(QIODevice::WriteOnly))
            out.write(container);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The baseline: liblzma alone, on the stream already in memory.
bool rawDecode(const QByteArray &package, QByteArray *payload)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr,
                               reinterpret_cast<const uint8_t *>(package.constData()) + PackageFormat::PropertiesOffset,
                               5)
        != LZMA_OK)
        return false;
    auto *options = static_cast<lzma_options_lzma *>(filters[0].options);
    const quint32 size = qFromLittleEndian<quint32>(package.constData() + PackageFormat::PayloadSizeOffset);
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM; // not set by the properties decoder
    lzma_set_ext_size(*options, size);
    payload->resize(static_cast<int>(size));
    size_t inPos = 0;
    size_t outPos = 0;
    const lzma_ret ret = lzma_raw_buffer_decode(
        filters, nullptr, reinterpret_cast<const uint8_t *>(package.constData()) + PackageFormat::HeaderSize, &inPos,
        static_cast<size_t>(package.size() - PackageFormat::HeaderSize), reinterpret_cast<uint8_t *>(payload->data()),
        &outPos, size);
    free(filters[0].options);
    if (ret != LZMA_OK || outPos != size)
        std::fprintf(stderr, "raw decode: liblzma %d, %zu of %u bytes\n", int(ret), outPos, size);
    return ret == LZMA_OK && outPos == size;
}

// A fresh application directory holding a copy of the package where the downloader leaves it.
struct AppWithPackage {
    QTemporaryDir app;
    QString copy;
    explicit AppWithPackage(const QString &package)
        : copy(app.filePath(QStringLiteral("tupdates/html/html.pkg")))
    {
        QDir(app.path()).mkpath(QStringLiteral("tupdates/html"));
        QFile::copy(package, copy);
        AppDirectory::set(app.path());
    }
    ~AppWithPackage() { AppDirectory::set(QString()); }
    bool unpack() const
    {
        return PackageUnpacker::unpackUpdate(copy, QStringLiteral("html")).unpacked;
    }
};

void BM_RawLzmaDecode(benchmark::State &state)
{
    const QByteArray package = readAll(fixture().package);
    for (auto _ : state) {
        QByteArray payload;
        if (!rawDecode(package, &payload))
            state.SkipWithError("raw decode failed");
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kFiles) * kFileSize);
}

// The package checks alone: read the file, digest, decode, list the files (nothing written).
void BM_ReadPackage(benchmark::State &state)
{
    for (auto _ : state) {
        PackageReader reader;
        if (!reader.load(fixture().package) || !reader.verify(true))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reader.entries().size());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kFiles) * kFileSize);
}

// Everything the update downloader does after the download: read, digest, decode, check, write
// the files into the staging folder and move it into place.
void BM_UnpackPackage(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            AppWithPackage target(fixture().package);
            state.ResumeTiming();
            if (!target.unpack())
                state.SkipWithError("unpack failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * qint64(kFiles) * kFileSize);
}

BENCHMARK(BM_RawLzmaDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReadPackage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UnpackPackage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// --peak raw|unpack PACKAGE: prints "<peak KiB before> <peak KiB after>" for one run.
int measurePeak(const char *mode, const char *path)
{
    const QString package = QString::fromLocal8Bit(path);
    const long before = peakKiB();
    bool ok = false;
    if (std::strcmp(mode, "raw") == 0) {
        QByteArray payload;
        ok = rawDecode(readAll(package), &payload);
    } else {
        ok = AppWithPackage(package).unpack();
    }
    std::printf("%ld %ld\n", before, peakKiB());
    return ok ? 0 : 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// --paired ROUNDS PACKAGE: the raw decode and the full unpack taken in turns (the order swapped
// every round), so that both meet the same load on a shared machine. Prints the medians (ms) and
// the median of the per-round ratios raw ÷ unpack (speed of the unpack against the raw decode).
int measurePaired(int rounds, const char *path)
{
    const QString package = QString::fromLocal8Bit(path);
    const QByteArray bytes = readAll(package);
    std::vector<double> raw, unpack, ratios;
    for (int round = 0; round < rounds; ++round) {
        double rawMs = 0;
        double unpackMs = 0;
        for (int step = 0; step < 2; ++step) {
            const bool rawTurn = (step == 0) == (round % 2 == 0);
            if (rawTurn) {
                QElapsedTimer timer;
                timer.start();
                QByteArray payload;
                if (!rawDecode(bytes, &payload))
                    return 1;
                rawMs = timer.nsecsElapsed() / 1e6;
            } else {
                AppWithPackage target(package);
                QElapsedTimer timer;
                timer.start();
                if (!target.unpack())
                    return 1;
                unpackMs = timer.nsecsElapsed() / 1e6;
            }
        }
        raw.push_back(rawMs);
        unpack.push_back(unpackMs);
        ratios.push_back(rawMs / unpackMs);
    }
    std::printf("%.1f %.1f %.3f\n", median(raw), median(unpack), median(ratios));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--paired") == 0)
        return measurePaired(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0)
        return measurePeak(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--write-package") == 0)
        return QFile::copy(fixture().package, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
