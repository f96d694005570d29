/*
 * A process-wide simulator behind the device library's calls: each call passes through enter for
 * injected delays and failures, then works under m_mutex on the devices read from the JSON file
 * and on one shared boot loader. A background thread fires timers, delivers queued plug events and
 * data reports to the registered callbacks without holding the lock, and serves one control-socket
 * command per connection. Anything that queues events or timers writes to a wake pipe so the
 * thread's poll returns early. Control commands change devices, inject faults and reload the file
 * with reset.
 */
#include "Simulator.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Result codes besides RIZER_OK; kBadMagic and kInjectedFailure come from enter, before any device
// work.
constexpr int32_t kAbsent = 2;
constexpr int32_t kOutOfRange = 3;
constexpr int32_t kUnknownProperty = 4;
constexpr int32_t kInjectedFailure = 8;
constexpr int32_t kBadMagic = 9;
constexpr int32_t kBadArgument = 10;
constexpr int32_t kBusy = 11;
// Event codes in the low 16 bits of an event value.
constexpr uint32_t kArrival = 1;
constexpr uint32_t kRemoval = 2;

// A null pointer gives an empty string, which only a device with an empty hardware ID would match.
QString textOf(const char16_t *wide)
{
    return wide ? QString::fromUtf16(wide) : QString();
}

// dladdr on a function of this library gives the path of the shared object it was loaded from, so
// the default JSON file sits beside the library; "." when that fails.
QString libraryFolder()
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void *>(&libraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QStringLiteral(".");
}

// Copies at most size bytes and adds no terminator: a text of size bytes or more fills the whole
// field, otherwise the zeroing done by devices() ends it.
void copyNarrow(char *field, int size, const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    memcpy(field, bytes.constData(), static_cast<size_t>(qMin(size, bytes.size())));
}

// At most RIZER_WIDE_TEXT_UNITS - 1 UTF-16 units of 2 bytes each are copied, so the last unit
// keeps the zero written by the memset in devices().
void copyWide(char16_t *field, const QString &text)
{
    const int units = qMin(text.size(), RIZER_WIDE_TEXT_UNITS - 1);
    memcpy(field, text.utf16(), static_cast<size_t>(units) * 2);
}

// Written as address <= size of memory minus size so the sum cannot overflow; with 65536 bytes and
// a 64-byte transfer the highest address is 65472.
bool inRange(const QByteArray &memory, int32_t address, int32_t size)
{
    return size >= 0 && size <= RIZER_TRANSFER_SIZE && address >= 0 && address <= memory.size() - size;
}

// Every control answer is one line starting with "ok" or "error".
QByteArray ok(const QByteArray &payload = QByteArray())
{
    return payload.isEmpty() ? QByteArray("ok") : "ok " + payload;
}

QByteArray error(const QByteArray &reason)
{
    return "error " + reason;
}

} // namespace

// Built on first use; function-local static initialisation runs once even when several threads
// call at the same time.
Simulator &Simulator::instance()
{
    static Simulator simulator;
    return simulator;
}

// load comes first because the socket path is derived from the config path, and the thread starts
// last, once the pipe and socket it polls exist.
Simulator::Simulator()
{
    load();
    // With the pipe missing, wake does nothing and poll ignores the negative descriptor, so the
    // thread falls back to its 200 ms timeout.
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
    QString error;
    if (!m_control.listen(m_socketPath, &error))
        std::fprintf(stderr, "rizer simulator: %s\n", qPrintable(error));
    m_thread = std::thread([this] { run(); });
}

Simulator::~Simulator()
{
    // Writing to the pipe lets the thread leave poll at once instead of after up to 200 ms.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void Simulator::load()
{
    const QByteArray configured = qgetenv("RIZER_SIM_CONFIG");
    // RIZER_SIM_CONFIG and RIZER_SIM_SOCKET override the file and socket; the socket defaults to
    // the config path plus ".sock".
    m_configPath = configured.isEmpty() ? libraryFolder() + QStringLiteral("/rizer-sim.json")
                                        : QString::fromLocal8Bit(configured);
    const QByteArray socket = qgetenv("RIZER_SIM_SOCKET");
    m_socketPath = socket.isEmpty() ? m_configPath + QStringLiteral(".sock") : QString::fromLocal8Bit(socket);
    QString error;
    SimConfig config;
    // An unreadable file leaves a default SimConfig, so the simulator runs with no devices rather
    // than stopping.
    if (!loadSimConfig(m_configPath, &config, &error))
        std::fprintf(stderr, "rizer simulator: %s; no devices\n", qPrintable(error));
    m_config = config;
    startInBootLoader();
}

void Simulator::startInBootLoader()
{
    // The device named in bootLoader starts absent with the boot loader present, as if an update
    // had stopped halfway; the owner's arrival is queued only when the update finishes.
    const int owner = indexOf(m_config.bootLoaderOwner);
    if (owner < 0)
        return;
    m_config.devices[owner].present = false;
    m_bootOwner = owner;
    m_bootPresent = true;
}

// ---- library calls -------------------------------------------------------------------------

int32_t Simulator::enter(const char *function, int32_t magic)
{
    // A per-function delay overrides the "all" delay, and with neither the call does not wait; the
    // sleep happens outside the lock so other calls are not held up.
    int delay = 0;
    bool fail = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delay = m_delays.value(function, m_delays.value("all"));
        auto failure = m_failures.find(function);
        if (failure != m_failures.end()) {
            fail = true;
            // A count of -1 fails every call; a positive count falls by one per call and the entry
            // goes at zero, so after "fail dcRead 2" the third dcRead succeeds.
            if (*failure > 0 && --*failure == 0)
                m_failures.erase(failure);
        }
    }
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // The magic is checked after the failure bookkeeping, so a call with a wrong magic still uses
    // up an injected failure.
    if (magic != RIZER_MAGIC)
        return kBadMagic;
    return fail ? kInjectedFailure : RIZER_OK;
}

// The first present device with that hardware ID; callers hold m_mutex, and the pointer stays
// valid only while the device list is not replaced.
SimDeviceSpec *Simulator::presentDevice(const char16_t *hardwareId)
{
    const QString id = textOf(hardwareId);
    for (SimDeviceSpec &device : m_config.devices) {
        if (device.present && device.hardwareId == id)
            return &device;
    }
    return nullptr;
}

bool Simulator::isBootDevice(const char16_t *hardwareId) const
{
    // The boot loader answers to the fixed RIZER_BOOT_DEVICE ID, and only while m_bootPresent is
    // set.
    return m_bootPresent && textOf(hardwareId) == QString::fromUtf16(RIZER_BOOT_DEVICE);
}

int32_t Simulator::deviceExist(const char16_t *hardwareId)
{
    // These calls carry no magic, so the correct one is passed to enter.
    if (const int32_t result = enter("dcDeviceExist", RIZER_MAGIC))
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    return isBootDevice(hardwareId) || presentDevice(hardwareId) ? RIZER_OK : kAbsent;
}

int32_t Simulator::devices(uint8_t *list, int32_t listSize)
{
    if (const int32_t result = enter("dcDevices", RIZER_MAGIC))
        return result;
    // The caller's buffer must be at least RIZER_LIST_BUFFER_SIZE bytes, and it is zeroed before
    // filling so every text field ends up terminated.
    if (!list || listSize < RIZER_LIST_BUFFER_SIZE)
        return kBadArgument;
    auto *out = reinterpret_cast<RizerDeviceList *>(list);
    memset(out, 0, sizeof(RizerDeviceList));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const SimDeviceSpec &device : m_config.devices) {
        // Absent devices are skipped, and present ones beyond RIZER_MAX_DEVICES are left out of
        // the list.
        if (!device.present || out->count >= RIZER_MAX_DEVICES)
            continue;
        RizerListEntry &entry = out->entries[out->count++];
        copyNarrow(entry.deviceId, RIZER_DEVICE_ID_SIZE, device.deviceId);
        copyNarrow(entry.version, RIZER_VERSION_SIZE, device.version);
        copyNarrow(entry.sn, RIZER_SN_SIZE, device.sn);
        copyNarrow(entry.mask, RIZER_MASK_SIZE, device.mask);
        entry.vendorId = device.vendorId;
        entry.productId = device.productId;
        copyWide(entry.devicePath, device.devicePath);
        copyWide(entry.hardwareId, device.hardwareId);
    }
    return RIZER_OK;
}

int32_t Simulator::setEventCallback(RizerEventCallback *cell)
{
    if (const int32_t result = enter("dcOnDeviceEvent", RIZER_MAGIC))
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The callback is read from the caller's cell once; a null cell unregisters it.
    m_eventCallback = cell ? *cell : nullptr;
    return RIZER_OK;
}

int32_t Simulator::setDataCallback(const char16_t *hardwareId, int32_t magic, RizerDataCallback *cell)
{
    if (const int32_t result = enter("dconDeviceData", magic))
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    // One data callback is held at a time; registering for another hardware ID replaces the
    // previous callback and its device.
    m_dataCallback = cell ? *cell : nullptr;
    m_dataHardwareId = textOf(hardwareId);
    return RIZER_OK;
}

// The shared path of per-device calls: fault injection, then the lock, then work on the present
// device with that hardware ID, or kAbsent.
template <typename Work>
int32_t Simulator::onDevice(const char *function, const char16_t *hardwareId, int32_t magic, Work work)
{
    if (const int32_t result = enter(function, magic))
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    SimDeviceSpec *device = presentDevice(hardwareId);
    return device ? work(*device) : kAbsent;
}

// Like onDevice, but the work runs only while the boot loader is present under RIZER_BOOT_DEVICE.
template <typename Work>
int32_t Simulator::onBootDevice(const char *function, const char16_t *hardwareId, int32_t magic, Work work)
{
    if (const int32_t result = enter(function, magic))
        return result;
    std::lock_guard<std::mutex> lock(m_mutex);
    return isBootDevice(hardwareId) ? work() : kAbsent;
}

int32_t Simulator::readMemory(const char16_t *hardwareId, int32_t magic, uint8_t *buffer, int32_t size,
                              int32_t address)
{
    return onDevice("dcRead", hardwareId, magic, [&](SimDeviceSpec &device) {
        if (!buffer || !inRange(device.memory, address, size))
            return kOutOfRange;
        memcpy(buffer, device.memory.constData() + address, static_cast<size_t>(size));
        return RIZER_OK;
    });
}

int32_t Simulator::writeMemory(const char16_t *hardwareId, int32_t magic, const uint8_t *buffer, int32_t size,
                               int32_t address)
{
    return onDevice("dcWrite", hardwareId, magic, [&](SimDeviceSpec &device) {
        if (!buffer || !inRange(device.memory, address, size))
            return kOutOfRange;
        memcpy(device.memory.data() + address, buffer, static_cast<size_t>(size));
        return RIZER_OK;
    });
}

int32_t Simulator::readProp(const char16_t *hardwareId, int32_t magic, uint8_t *buffer, int32_t size,
                            int32_t property)
{
    return onDevice("dcReadProp", hardwareId, magic, [&](SimDeviceSpec &device) {
        if (!buffer || size < 0 || size > RIZER_TRANSFER_SIZE)
            return kOutOfRange;
        if (!device.props.contains(property))
            return kUnknownProperty;
        const QByteArray value = device.props.value(property);
        // Only the shorter of size and the stored value is copied: an 8-byte read of a 3-byte
        // property writes 3 bytes and leaves the rest of the buffer as it was.
        memcpy(buffer, value.constData(), static_cast<size_t>(qMin(size, value.size())));
        return RIZER_OK;
    });
}

int32_t Simulator::writeProp(const char16_t *hardwareId, int32_t magic, const uint8_t *buffer, int32_t size,
                             int32_t property)
{
    return onDevice("dcWriteProp", hardwareId, magic, [&](SimDeviceSpec &device) {
        if (!buffer || size < 0 || size > RIZER_TRANSFER_SIZE)
            return kOutOfRange;
        // Creates the property or replaces its whole value.
        device.props.insert(property, QByteArray(reinterpret_cast<const char *>(buffer), size));
        return RIZER_OK;
    });
}

int32_t Simulator::resetIntoBoot(const char *function, const char16_t *hardwareId, int32_t magic, uint8_t *status)
{
    return onDevice(function, hardwareId, magic, [&](SimDeviceSpec &device) {
        // Only one device can be in the boot loader at a time, so a second reset gets kBusy until
        // the first update finishes or a reset command clears it.
        if (m_bootOwner >= 0)
            return kBusy;
        if (status)
            *status = 1;
        // The device's position, found from its address in the vector, is what the queued events
        // and timers refer to.
        const int index = static_cast<int>(&device - m_config.devices.data());
        m_bootOwner = index;
        // Removal events are queued at once, and the boot loader arrives after bootDelayMs; with a
        // negative delay it never does and the device stays the owner.
        plug(index, false);
        // A boot loader that never shows up stands for a device that did not restart.
        if (m_config.timings.bootDelayMs >= 0)
            after(m_config.timings.bootDelayMs, [this] { setBootPresent(true); });
        return RIZER_OK;
    });
}

int32_t Simulator::eraseRom(const char16_t *hardwareId, int32_t magic)
{
    return onBootDevice("dcEraseRom", hardwareId, magic, [this] {
        m_bootLoader.erase();
        return RIZER_OK;
    });
}

int32_t Simulator::bornRom(const char16_t *hardwareId, int32_t magic, const uint8_t *block, int32_t size,
                           int32_t offset)
{
    return onBootDevice("dcBornRom", hardwareId, magic, [&] {
        // Each stored chunk, the zero-size end marker included, counts down
        // m_bootLeavesAfterChunks: with 3 armed, the third chunk succeeds but the boot loader then
        // leaves and the next call gets kAbsent.
        const int32_t result = m_bootLoader.write(block, size, offset);
        // The user pulls the device out in the middle of writing.
        if (result == RIZER_OK && m_bootLeavesAfterChunks > 0 && --m_bootLeavesAfterChunks == 0)
            setBootPresent(false);
        return result;
    });
}

int32_t Simulator::checkRom(const char16_t *hardwareId, int32_t magic, uint32_t length, uint32_t check)
{
    return onBootDevice("dcCheckRom", hardwareId, magic, [&] { return m_bootLoader.check(length, check); });
}

int32_t Simulator::finishUpdateRom(const char16_t *hardwareId, int32_t magic)
{
    return onBootDevice("dcFinishUpdateRom", hardwareId, magic, [this] {
        // Without a checked image the device stays in its boot loader, as a real one would.
        if (!m_bootLoader.checked())
            return kBadArgument;
        // The index is kept before m_bootOwner is cleared, and setBootPresent runs first so its
        // removal events still carry the owner's index.
        const int index = m_bootOwner;
        setBootPresent(false);
        m_bootOwner = -1;
        // After returnDelayMs the device takes its updatedVersion and comes back with arrival
        // events.
        after(m_config.timings.returnDelayMs, [this, index] {
            SimDeviceSpec &device = m_config.devices[index];
            device.version = device.updatedVersion;
            plug(index, true);
        });
        return RIZER_OK;
    });
}

// Calls the simulator does not model still get delays, injected failures and the magic check.
int32_t Simulator::unused(const char *function, int32_t magic)
{
    return enter(function, magic);
}

// ---- the simulator's thread ------------------------------------------------------------------

void Simulator::plug(int index, bool present)
{
    // Every caller already holds m_mutex.
    m_config.devices[index].present = present;
    queueEvents(index, present ? kArrival : kRemoval);
}

void Simulator::setBootPresent(bool present)
{
    // Boot loader events are credited to the device that owns it; with no owner only the flag
    // changes.
    m_bootPresent = present;
    if (m_bootOwner >= 0)
        queueEvents(m_bootOwner, present ? kArrival : kRemoval);
}

// eventsPerChange copies of each event, the device's index shifted into the high half: device 2
// arriving gives 0x00020001; a count of 0 or less queues none.
void Simulator::queueEvents(int index, uint32_t code)
{
    // The device's place rides in the high half, which the client is meant to ignore.
    for (int i = 0; i < m_config.timings.eventsPerChange; ++i)
        m_events.push_back(static_cast<uint32_t>(index) << 16 | code);
    wake();
}

// Timers are kept unsorted; run scans them all on each pass, and the wake makes it recompute its
// timeout.
void Simulator::after(int ms, std::function<void()> action)
{
    m_timers.push_back({Clock::now() + std::chrono::milliseconds(ms), std::move(action)});
    wake();
}

void Simulator::wake()
{
    // A failed write, as when the non-blocking pipe is full, loses nothing, since unread bytes
    // already make it readable.
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &byte, 1);
    }
}

void Simulator::deliver()
{
    // One item at a time is taken under the lock and its callback is called without it, so a
    // callback can call back into the library without deadlocking on m_mutex; events go out before
    // reports.
    for (;;) {
        RizerEventCallback eventCallback = nullptr;
        RizerDataCallback dataCallback = nullptr;
        uint32_t event = 0;
        QByteArray report;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_events.empty()) {
                event = m_events.front();
                m_events.pop_front();
                eventCallback = m_eventCallback;
            } else if (!m_reports.empty()) {
                report = m_reports.front();
                m_reports.pop_front();
                dataCallback = m_dataCallback;
            } else {
                return;
            }
        }
        // An item popped while no callback was registered is dropped.
        if (eventCallback)
            eventCallback(event);
        if (dataCallback) {
            const auto *bytes = reinterpret_cast<const uint8_t *>(report.constData());
            // The callback gets the address of a pointer to the bytes; they stay valid only until
            // this iteration ends.
            dataCallback(&bytes, static_cast<uint32_t>(report.size()));
        }
    }
}

void Simulator::run()
{
    while (!m_stop) {
        // At most 200 ms between passes, cut to the nearest timer plus 1 ms: a timer due in 37 ms
        // gives 38.
        int timeout = 200;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Clock::time_point now = Clock::now();
            for (auto it = m_timers.begin(); it != m_timers.end();) {
                if (it->due <= now) {
                    // Due actions run on this thread with m_mutex held, which is why plug and
                    // setBootPresent, called from timers, do not lock.
                    const std::function<void()> action = std::move(it->action);
                    it = m_timers.erase(it);
                    action();
                } else {
                    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(it->due - now).count();
                    timeout = static_cast<int>(qMin<long long>(timeout, left + 1));
                    ++it;
                }
            }
        }
        // Events queued by fired timers are delivered before the thread waits again.
        deliver();
        pollfd fds[2] = {{m_wakePipe[0], POLLIN, 0}, {m_control.fd(), POLLIN, 0}};
        // On timeout or error the loop starts over, which also rechecks m_stop.
        if (::poll(fds, 2, timeout) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            // The pipe is non-blocking, so reading until it is empty cannot hang and one poll
            // wakeup covers any number of wakes.
            char drain[64];
            while (::read(m_wakePipe[0], drain, sizeof(drain)) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            QByteArray line;
            // While a client is read, for up to a second per read, timers and deliveries wait.
            const int client = m_control.accept(&line);
            if (client >= 0) {
                const QByteArray answer = control(line);
                deliver(); // the events a command caused are out before its answer
                ControlSocket::reply(client, answer);
            }
        }
    }
}

// ---- control commands ------------------------------------------------------------------------

int Simulator::indexOf(const QString &deviceId) const
{
    // The first device with that DeviceID, or -1.
    for (int i = 0; i < m_config.devices.size(); ++i) {
        if (m_config.devices.at(i).deviceId == deviceId)
            return i;
    }
    return -1;
}

QByteArray Simulator::stateText() const
{
    // A compact JSON snapshot for the "state" command, read under the lock held by control.
    QJsonArray devices;
    for (const SimDeviceSpec &device : m_config.devices) {
        devices.append(QJsonObject{{QStringLiteral("DeviceID"), device.deviceId},
                                   {QStringLiteral("HardwareID"), device.hardwareId},
                                   {QStringLiteral("Version"), device.version},
                                   {QStringLiteral("present"), device.present}});
    }
    const QJsonObject state{
        {QStringLiteral("devices"), devices},
        {QStringLiteral("boot"), QJsonObject{{QStringLiteral("present"), m_bootPresent},
                                             {QStringLiteral("owner"), m_bootOwner >= 0
                                                                           ? m_config.devices.at(m_bootOwner).deviceId
                                                                           : QString()},
                                             {QStringLiteral("erased"), m_bootLoader.erased()},
                                             {QStringLiteral("written"), m_bootLoader.written()},
                                             {QStringLiteral("checked"), m_bootLoader.checked()}}},
        {QStringLiteral("dataCallbackFor"), m_dataHardwareId},
    };
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

QByteArray Simulator::control(const QByteArray &line)
{
    // simplified collapses runs of whitespace, so "plug  kb1" splits into two words; an empty line
    // gives one empty word and the help text.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray command = words.value(0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (command == "ping")
        return ok("pong");
    if (command == "help" || command.isEmpty())
        return ok("commands: ping | state | plug ID | unplug ID | mem ID ADDRESS HEX | peek ID ADDRESS COUNT | "
                  "prop ID PROPID HEX | propget ID PROPID | data ID HEX | version ID VERSION | event VALUE | "
                  "fail FUNCTION [N|always|off] | slow FUNCTION|all MS | "
                  "set bootDelayMs|returnDelayMs|eventsPerChange VALUE | boot unplug [AFTER_CHUNKS] | boot plug | "
                  "reset  (see sim/rizer/README.md)");
    if (command == "state")
        return ok(stateText());
    // Clears injected faults, pending timers and queues and the boot loader, then rereads the
    // file; registered callbacks stay. On a read error the old devices remain, with the rest
    // already cleared.
    if (command == "reset") {
        m_failures.clear();
        m_delays.clear();
        m_timers.clear();
        m_events.clear();
        m_reports.clear();
        m_bootOwner = -1;
        m_bootPresent = false;
        m_bootLeavesAfterChunks = 0;
        m_bootLoader = SimBootLoader();
        QString reason;
        SimConfig config;
        if (!loadSimConfig(m_configPath, &config, &reason))
            return error(reason.toUtf8());
        m_config = config;
        startInBootLoader();
        return ok();
    }
    if (command == "fail" && words.size() >= 2) {
        // Without a count the failure is permanent; a count below 1, or one that is not a number,
        // becomes a single failure.
        const QByteArray how = words.value(2, "always");
        if (how == "off")
            m_failures.remove(words.at(1));
        else
            m_failures.insert(words.at(1), how == "always" ? -1 : qMax(1, how.toInt()));
        return ok();
    }
    if (command == "slow" && words.size() == 3) {
        // Negative delays become 0, and a 0 entry still overrides "all": "slow dcRead 0" exempts
        // dcRead from a global delay.
        m_delays.insert(words.at(1), qMax(0, words.at(2).toInt()));
        return ok();
    }
    if (command == "event" && words.size() == 2) {
        // Base 0 accepts "0x20001" as well as "131073"; the raw value is queued once, without
        // eventsPerChange, and run delivers it before answering.
        m_events.push_back(static_cast<uint32_t>(words.at(1).toLongLong(nullptr, 0)));
        return ok();
    }
    if (command == "set" && words.size() == 3) {
        // A value that is not a number sets the setting to 0.
        const int value = words.at(2).toInt();
        if (words.at(1) == "bootDelayMs")
            m_config.timings.bootDelayMs = value;
        else if (words.at(1) == "returnDelayMs")
            m_config.timings.returnDelayMs = value;
        else if (words.at(1) == "eventsPerChange")
            m_config.timings.eventsPerChange = value;
        else
            return error("unknown setting " + words.at(1));
        return ok();
    }
    if (command == "boot")
        return bootCommand(words);
    return deviceCommand(words);
}

QByteArray Simulator::bootCommand(const QList<QByteArray> &words)
{
    const QByteArray what = words.value(1);
    // With a count, the next chunks written, in a later flash too, decide when the boot loader
    // leaves; without one it leaves now.
    if (what == "unplug" && words.size() == 3) {
        // Armed ahead: counts the chunks of the next flash too.
        m_bootLeavesAfterChunks = qMax(1, words.at(2).toInt());
        return ok();
    }
    if (what == "unplug" && words.size() == 2) {
        if (!m_bootPresent)
            return error("no boot loader present");
        setBootPresent(false);
        return ok();
    }
    if (what == "plug" && words.size() == 2) {
        // Only a boot loader that has an owner and is absent can come back.
        if (m_bootOwner < 0 || m_bootPresent)
            return error("no device left in its boot loader");
        setBootPresent(true);
        return ok();
    }
    return error("unknown command: " + words.join(' '));
}

QByteArray Simulator::deviceCommand(const QList<QByteArray> &words)
{
    const QByteArray command = words.value(0);
    // Every device command names the DeviceID in its second word.
    const int index = indexOf(QString::fromUtf8(words.value(1)));
    if (words.size() < 2 || index < 0)
        return error("unknown command or device: " + words.join(' '));
    SimDeviceSpec &device = m_config.devices[index];
    // Values go through simNumber, so "0x10" and "16" agree; a missing word gives 0, and numbers
    // above 0x7fffffff turn negative and fail the range checks.
    const auto number = [&words](int i) { return static_cast<int32_t>(simNumber(QString::fromLatin1(words.value(i)))); };
    if (command == "plug" || command == "unplug") {
        // Plugging a present device, or unplugging an absent one, is refused, so no duplicate
        // events are queued.
        if (device.present == (command == "plug"))
            return error("device already in that state");
        plug(index, command == "plug");
        return ok();
    }
    if (command == "mem" && words.size() == 4) {
        const QByteArray bytes = QByteArray::fromHex(words.at(3));
        const int32_t address = number(2);
        // Four bytes into 65536 bytes of memory may start at 65532 at most.
        if (address < 0 || address > device.memory.size() - bytes.size())
            return error("address out of range");
        device.memory.replace(address, bytes.size(), bytes);
        return ok();
    }
    if (command == "peek" && words.size() == 4) {
        const int32_t address = number(2);
        const int32_t count = number(3);
        // The count may be 0, which answers "ok" with no bytes.
        if (address < 0 || count < 0 || address > device.memory.size() - count)
            return error("address out of range");
        return ok(device.memory.mid(address, count).toHex());
    }
    if (command == "prop" && words.size() == 4) {
        // Creates or replaces the property with the decoded bytes.
        device.props.insert(number(2), QByteArray::fromHex(words.at(3)));
        return ok();
    }
    if (command == "propget" && words.size() == 3)
        return ok(device.props.value(number(2)).toHex());
    if (command == "data" && words.size() == 3) {
        // Reports go only to the device the current data callback was registered for.
        if (!m_dataCallback || m_dataHardwareId != device.hardwareId)
            return error("no data callback registered for this device");
        m_reports.push_back(QByteArray::fromHex(words.at(2)));
        return ok();
    }
    if (command == "version" && words.size() == 3) {
        // Changes the version the device reports after its next finished update, not the one it
        // reports now.
        device.updatedVersion = QString::fromUtf8(words.at(2));
        return ok();
    }
    return error("unknown command: " + words.join(' '));
}
