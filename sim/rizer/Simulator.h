#pragma once

#include "ControlSocket.h"
#include "SimBootLoader.h"
#include "SimConfig.h"
#include "device/rizer_api.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The simulated devices behind librizer.so. Library calls run on the caller's thread; events,
// data reports, timed steps of the firmware flow and control commands run on the simulator's
// own thread, which is also the thread every callback comes from.
class Simulator
{
public:
    // Loads the JSON file and starts the thread on first use.
    static Simulator &instance();
    ~Simulator();

    int32_t deviceExist(const char16_t *hardwareId);
    int32_t devices(uint8_t *list, int32_t listSize);
    int32_t setEventCallback(RizerEventCallback *cell);
    int32_t setDataCallback(const char16_t *hardwareId, int32_t magic, RizerDataCallback *cell);
    int32_t readMemory(const char16_t *hardwareId, int32_t magic, uint8_t *buffer, int32_t size, int32_t address);
    int32_t writeMemory(const char16_t *hardwareId, int32_t magic, const uint8_t *buffer, int32_t size,
                        int32_t address);
    int32_t readProp(const char16_t *hardwareId, int32_t magic, uint8_t *buffer, int32_t size, int32_t property);
    int32_t writeProp(const char16_t *hardwareId, int32_t magic, const uint8_t *buffer, int32_t size,
                      int32_t property);
    // dcReset and dcRebootRom: the device leaves and its boot loader appears after a delay.
    int32_t resetIntoBoot(const char *function, const char16_t *hardwareId, int32_t magic, uint8_t *status);
    int32_t eraseRom(const char16_t *hardwareId, int32_t magic);
    int32_t bornRom(const char16_t *hardwareId, int32_t magic, const uint8_t *block, int32_t size, int32_t offset);
    int32_t checkRom(const char16_t *hardwareId, int32_t magic, uint32_t length, uint32_t check);
    int32_t finishUpdateRom(const char16_t *hardwareId, int32_t magic);
    // Exports the client never calls: they only count as calls.
    int32_t unused(const char *function, int32_t magic);

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        Clock::time_point due;
        std::function<void()> action; // runs with the lock held
    };

    Simulator();
    void load();
    void run();
    QByteArray control(const QByteArray &line);
    QByteArray deviceCommand(const QList<QByteArray> &words);
    QByteArray stateText() const;

    // Delay and injected failure of one call, then the magic check.
    int32_t enter(const char *function, int32_t magic);
    // A call on a present device / on the boot loader: absent gives an error, else work's result.
    template <typename Work>
    int32_t onDevice(const char *function, const char16_t *hardwareId, int32_t magic, Work work);
    template <typename Work>
    int32_t onBootDevice(const char *function, const char16_t *hardwareId, int32_t magic, Work work);
    SimDeviceSpec *presentDevice(const char16_t *hardwareId);
    int indexOf(const QString &deviceId) const;
    bool isBootDevice(const char16_t *hardwareId) const;
    void plug(int index, bool present);
    // The boot loader of m_bootOwner comes or goes, with the owner's arrival or removal events.
    void setBootPresent(bool present);
    // A device named by the configuration starts in its boot loader.
    void startInBootLoader();
    QByteArray bootCommand(const QList<QByteArray> &words);
    void queueEvents(int index, uint32_t code);
    void after(int ms, std::function<void()> action);
    void wake();
    void deliver();

    mutable std::mutex m_mutex;
    QString m_configPath;
    QString m_socketPath;
    SimConfig m_config;
    QHash<QByteArray, int> m_failures; // function -> calls left to fail, -1 = all
    QHash<QByteArray, int> m_delays;   // function or "all" -> milliseconds
    RizerEventCallback m_eventCallback = nullptr;
    RizerDataCallback m_dataCallback = nullptr;
    QString m_dataHardwareId;
    std::deque<uint32_t> m_events;
    std::deque<QByteArray> m_reports;
    std::vector<Timer> m_timers;
    int m_bootOwner = -1;  // the device in its boot loader
    bool m_bootPresent = false;
    int m_bootLeavesAfterChunks = 0; // > 0: the boot loader is pulled out after so many chunks
    SimBootLoader m_bootLoader;

    ControlSocket m_control;
    int m_wakePipe[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
