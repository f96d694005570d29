// readByAddr / writeByAddr of 2,048 bytes through the command functions, against the same
// library calls made directly (the baseline), with the simulated library loaded.
#include "common/AppDirectory.h"
#include "device/DeviceCommands.h"
#include "device/devices_handler.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Passed both in the command arguments and, as UTF-16, straight to the library calls, so both
// paths address the same simulated device.
const QString kHardwareId = QStringLiteral("HID\\VID_2F4A&PID_0870&MI_02");

// Swallows command results: Success only keeps the response size alive against the optimizer, and
// Failure counts calls so checkedOk can report them after the loop.
class DiscardingCallback : public QueryCallback
{
public:
    void Success(const QString &response) override { benchmark::DoNotOptimize(response.size()); }
    void Failure(int, const QString &) override { failures++; }
    int failures = 0;
};

devices_handler &handler()
{
    // Built once on the first call and never deleted; the application directory is set just
    // before, and every benchmark shares this handler.
    static devices_handler *bound = [] {
        AppDirectory::set(QStringLiteral(VELMORA_APP_DIR));
        return new devices_handler();
    }();
    return *bound;
}

CommandArgs request(bool write)
{
    // Size 2048 and address 0x2000 match the arguments of the direct library calls.
    CommandArgs args{{QStringLiteral("HardwareID"), kHardwareId},
                     {QStringLiteral("DevicePath"), QStringLiteral("P")},
                     {QStringLiteral("PARAMSIZE"), 2048.0},
                     {QStringLiteral("PARAMADDRESS"), QStringLiteral("0x2000")}};
    if (write) {
        QStringList items;
        for (int i = 0; i < 2048; ++i)
            items.append(QStringLiteral("0x%1").arg(i % 256, 2, 16, QLatin1Char('0')));
        args.insert(QStringLiteral("PARAMDATA"), items.join(QLatin1Char(',')));
    }
    return args;
}

void checkedOk(benchmark::State &state, const DiscardingCallback &callback)
{
    // Failures are counted over every iteration and reported once, after the timed loop.
    if (callback.failures)
        state.SkipWithError("the simulated device refused a call (is librizer.so built?)");
}

void BM_LibraryRead(benchmark::State &state)
{
    RizerReadFn read = handler().entries().dcRead;
    const auto *id = reinterpret_cast<const char16_t *>(kHardwareId.utf16());
    uint8_t buffer[RIZER_TRANSFER_SIZE];
    for (auto _ : state) {
        // Cleared inside the loop, so each read lands in a zeroed buffer and the clear counts in
        // the measured time.
        memset(buffer, 0, sizeof(buffer));
        if (!read || read(id, u"", RIZER_MAGIC, buffer, 2048, 0x2000) != RIZER_OK)
            state.SkipWithError("dcRead failed");
        benchmark::DoNotOptimize(buffer);
    }
}

void BM_LibraryWrite(benchmark::State &state)
{
    RizerWriteFn write = handler().entries().dcWrite;
    const auto *id = reinterpret_cast<const char16_t *>(kHardwareId.utf16());
    // Zeroed once; every iteration writes these zero bytes, while the command benchmark writes the
    // cycling pattern.
    uint8_t buffer[RIZER_TRANSFER_SIZE] = {};
    for (auto _ : state) {
        if (!write || write(id, u"", RIZER_MAGIC, buffer, 2048, 0x2000) != RIZER_OK)
            state.SkipWithError("dcWrite failed");
    }
}

void BM_ReadByAddrCommand(benchmark::State &state)
{
    DeviceCommands commands(handler());
    auto callback = std::make_shared<DiscardingCallback>();
    // Built before the loop, so assembling the arguments is not timed.
    const CommandArgs args = request(false);
    for (auto _ : state)
        commands.readByAddr(args, callback);
    checkedOk(state, *callback);
}

void BM_WriteByAddrCommand(benchmark::State &state)
{
    DeviceCommands commands(handler());
    auto callback = std::make_shared<DiscardingCallback>();
    const CommandArgs args = request(true);
    for (auto _ : state)
        commands.writeByAddr(args, callback);
    checkedOk(state, *callback);
}

} // namespace

BENCHMARK(BM_LibraryRead);
BENCHMARK(BM_ReadByAddrCommand);
BENCHMARK(BM_LibraryWrite);
BENCHMARK(BM_WriteByAddrCommand);
BENCHMARK_MAIN();
