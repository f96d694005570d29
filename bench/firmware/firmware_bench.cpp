// Flashing a 64 KiB image into the simulated device library: the time FirmwareFlasher takes per
// 2,000-byte chunk against the simulator's own dcBornRom call measured alone in the same run
// (the flash waits 20 ms after each chunk by design, so a chunk costs call + 20 ms at best), and
// how quickly the event loop answers a round trip from another thread while the flash runs,
// against the same probe with the event loop idle.
// Usage: bench_firmware [ROUNDS]. Prints one line per figure.
#include "RoundTripProbe.h"
#include "common/AppDirectory.h"
#include "common/Log.h"
#include "device/devices_handler.h"
#include "net/FirmwareFlasher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// 65,536 bytes; with a ChunkSize of 2,000 that is 32 full chunks plus a last one of 1,536 bytes at
// offset 64,000, the 33 chunks printed at the end.
constexpr int kFirmwareLength = 64 * 1024;
const QString kKeyboard = QStringLiteral("HID\\VID_2F4A&PID_0870&MI_02");

// Written to a temporary file whose path is exported in RIZER_SIM_CONFIG; the single device's
// HardwareID equals kKeyboard.
const char kSimConfig[] = R"({
  "timing": { "bootDelayMs": 50, "returnDelayMs": 50, "eventsPerChange": 1 },
  "devices": [ { "DeviceID": "VK870-0001", "Version": "1.2.0", "vendorId": "0x2F4A", "productId": "0x0870",
                 "HardwareID": "HID\\VID_2F4A&PID_0870&MI_02", "updatedVersion": "1.2.0", "memorySize": 4096 } ]
})";

// Every dcBornRom call: when it started and how long it took.
struct ChunkCall {
    Clock::time_point start;
    double ms;
};
// Filled by timedBornRom and cleared before each measured batch, so it holds only the calls of the
// current bare run or flash.
std::vector<ChunkCall> g_calls;
RizerBornRomFn g_bornRom = nullptr;

// Stands in for dcBornRom in the entries given to the timed handler: it forwards to the real entry
// kept in g_bornRom and records when the call began and how many milliseconds it took.
int32_t RIZER_CALL timedBornRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                const uint8_t *block, int32_t size, int32_t offset)
{
    const Clock::time_point start = Clock::now();
    const int32_t result = g_bornRom(hardwareId, unused, magic, block, size, offset);
    g_calls.push_back({start, std::chrono::duration<double, std::milli>(Clock::now() - start).count()});
    return result;
}

QByteArray imageFile()
{
    QByteArray firmware(kFirmwareLength, '\0');
    for (int i = 0; i < kFirmwareLength; ++i)
        firmware[i] = static_cast<char>(i * 7 + i / 251);
    // 66,125 bytes in all: two little-endian 32-bit values at the start, the firmware from byte
    // 264, its length as a 64-bit value at 66,113 and its zlib CRC-32 in the last four bytes at
    // 66,121.
    QByteArray file(66125, '\0');
    const qint32 head[2] = {qToLittleEndian<qint32>(4118), 0};
    file.replace(0, 8, reinterpret_cast<const char *>(head), 8);
    file.replace(264, firmware.size(), firmware);
    const qint64 length = qToLittleEndian<qint64>(kFirmwareLength);
    file.replace(66113, 8, reinterpret_cast<const char *>(&length), 8);
    const quint32 check = qToLittleEndian<quint32>(static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef *>(firmware.constData()), static_cast<uInt>(firmware.size()))));
    file.replace(66121, 4, reinterpret_cast<const char *>(&check), 4);
    return file;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Polls every 10 ms, running the event loop in between so queued signals and timers are
    // delivered; after the timeout one last check decides the result.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (condition())
            return true;
        runEventLoop(10);
    }
    return condition();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper of the two middle values; an empty list gives 0.
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is p × count clamped to the last element: with 100 values and p = 0.99 it is 99,
    // the maximum.
    return values.empty() ? 0 : values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

// The simulator's write call alone, for every chunk of the image, into a fresh boot loader.
std::vector<double> bareCalls(devices_handler &handler, const QByteArray &file)
{
    quint8 status = 0;
    // Resets the keyboard, waits up to 5 s for the boot device and erases it, then writes the
    // chunks straight through the handler, without the flasher or its waits.
    handler.reset(kKeyboard, &status);
    waitFor([&] { return handler.deviceExists(FirmwareFlasher::BootDevice); }, 5000);
    handler.eraseRom(FirmwareFlasher::BootDevice);
    // Cleared after the reset and erase, so only the chunk writes are recorded.
    g_calls.clear();
    for (int offset = 0; offset <= kFirmwareLength; offset += FirmwareFlasher::ChunkSize) {
        const int size = std::min(FirmwareFlasher::ChunkSize, kFirmwareLength - offset);
        handler.bornRom(FirmwareFlasher::BootDevice, file.mid(264 + offset, size), size, offset);
    }
    std::vector<double> ms;
    for (const ChunkCall &call : g_calls)
        ms.push_back(call.ms);
    const quint32 check = qFromLittleEndian<quint32>(file.constData() + 66121);
    // The CRC is read back from the image's last four bytes; checking and finishing bring the
    // keyboard back, and the wait for it lets the next step find it.
    handler.checkRom(FirmwareFlasher::BootDevice, kFirmwareLength, check);
    handler.finishUpdateRom(FirmwareFlasher::BootDevice);
    waitFor([&] { return handler.deviceExists(kKeyboard); }, 5000);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one round, five by default; a non-numeric argument makes atoi return 0 and so gives
    // one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Log::setMinimumSeverity(Log::Severity::Disable);
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("sim.json")));
    config.open(QIODevice::WriteOnly);
    config.write(kSimConfig);
    config.close();
    // Both variables are set before the devices_handler that loads librizer.so is constructed.
    qputenv("RIZER_SIM_CONFIG", QFile::encodeName(config.fileName()));
    qputenv("RIZER_SIM_SOCKET", QFile::encodeName(dir.filePath(QStringLiteral("ctl"))));
    const QString imagePath = dir.filePath(QStringLiteral("update.bin"));
    const QByteArray file = imageFile();
    QFile image(imagePath);
    image.open(QIODevice::WriteOnly);
    image.write(file);
    image.close();

    AppDirectory::set(QStringLiteral(VELMORA_APP_DIR));
    devices_handler library; // loads librizer.so
    RizerEntries entries = library.entries();
    // The real dcBornRom is saved for timedBornRom and the copied entries point at the wrapper;
    // handler uses the copy while library stays in scope for the whole run.
    g_bornRom = entries.dcBornRom;
    entries.dcBornRom = &timedBornRom;
    devices_handler handler(entries);

    FirmwareFlasher::Timing timing; // the program's waits, but for the boot loader, which is not timed here
    timing.bootChecks[0] = timing.bootChecks[1] = timing.bootChecks[2] = 100;

    std::vector<double> bare, perChunk, overhead, tripsFlashing, tripsIdle;
    for (int round = 0; round < rounds; ++round) {
        // Each round takes the bare calls, then 500 ms of idle round trips, then the flash with
        // its own probe.
        const std::vector<double> calls = bareCalls(handler, file);
        bare.insert(bare.end(), calls.begin(), calls.end());

        RoundTripProbe idleProbe(2);
        idleProbe.start();
        runEventLoop(500);
        const std::vector<double> idle = idleProbe.stop();
        tripsIdle.insert(tripsIdle.end(), idle.begin(), idle.end());

        FirmwareFlasher flasher(handler);
        flasher.setTiming(timing);
        bool done = false;
        QObject::connect(&flasher, &FirmwareFlasher::finished, [&](FirmwareFlasher::Outcome outcome) {
            done = true;
            if (outcome != FirmwareFlasher::Flashed)
                std::fprintf(stderr, "flash ended with outcome %d\n", int(outcome));
        });
        g_calls.clear();
        RoundTripProbe probe(2);
        probe.start();
        flasher.flash(kKeyboard, imagePath);
        waitFor([&] { return done; }, 30000);
        const std::vector<double> trips = probe.stop();
        tripsFlashing.insert(tripsFlashing.end(), trips.begin(), trips.end());
        // Chunk i costs from the start of its call to the start of the next one.
        double spent = 0;
        double floor = 0;
        // The last call has no following start, so n calls give n − 1 intervals; the floor adds
        // timing.afterChunk to each call, e.g. 0.1 ms calls with a 20 ms wait and 21.105 ms
        // intervals give 5 % overhead.
        for (size_t i = 0; i + 1 < g_calls.size(); ++i) {
            const double interval = std::chrono::duration<double, std::milli>(g_calls[i + 1].start - g_calls[i].start).count();
            perChunk.push_back(interval);
            spent += interval;
            floor += g_calls[i].ms + timing.afterChunk;
        }
        overhead.push_back(100.0 * (spent - floor) / floor);
        // Waits for the keyboard to return before the next round's reset.
        waitFor([&] { return handler.deviceExists(kKeyboard); }, 5000);
    }

    std::printf("chunks per flash: %d (64 KiB image), rounds: %d\n", kFirmwareLength / FirmwareFlasher::ChunkSize + 1, rounds);
    std::printf("simulator dcBornRom alone: median %.4f ms per 2,000-byte chunk\n", median(bare));
    std::printf("flash, per chunk (call + 20 ms wait + client): median %.3f ms, p99 %.3f ms\n", median(perChunk),
                percentile(perChunk, 0.99));
    std::printf("client overhead over the library calls and the 20 ms waits: median %.2f %% (rounds: ", median(overhead));
    for (double o : overhead)
        std::printf("%.2f ", o);
    std::printf("%%) (goal <= 5 %%)\n");
    std::printf("event-loop round trip during the flash: median %.3f ms, p99 %.3f ms, max %.3f ms, %zu trips (goal p99 <= 20 ms)\n",
                median(tripsFlashing), percentile(tripsFlashing, 0.99),
                tripsFlashing.empty() ? 0 : *std::max_element(tripsFlashing.begin(), tripsFlashing.end()),
                tripsFlashing.size());
    std::printf("event-loop round trip, idle: median %.3f ms, p99 %.3f ms\n", median(tripsIdle),
                percentile(tripsIdle, 0.99));
    return 0;
}
