/*
 * Runs the flash as a chain of single-shot timer steps: each step makes one device-library call
 * and schedules the next through after(), which holds exactly one pending step in m_next. flash
 * checks the device, resets it and polls for the boot loader; resume starts at the erase. begin
 * sets m_running and holds quit, and every path past begin finishes in end, which clears both and
 * emits finished.
 */
#include "net/FirmwareFlasher.h"

#include "common/GlobalState.h"
#include "common/Log.h"
#include "device/devices_handler.h"

#include <QMetaEnum>

namespace {

const char *const kSource = "updatesystem";

// The labels of the flow, as the dialog shows them.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

const QString FirmwareFlasher::BootDevice = QString::fromUtf16(RIZER_BOOT_DEVICE);

FirmwareFlasher::FirmwareFlasher(const devices_handler &handler, QObject *parent)
    : QObject(parent), m_handler(handler)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The step is moved out before it runs because it usually calls after(), which overwrites
        // m_next; replacing the function object while it executes would destroy the closure in
        // use.
        const std::function<void()> step = std::move(m_next);
        step();
    });
}

FirmwareFlasher::~FirmwareFlasher()
{
    // A flasher destroyed mid-flash gives back the quit hold that begin took.
    if (m_running)
        GlobalState::releaseQuit();
}

bool FirmwareFlasher::begin(const QString &imagePath)
{
    // A second start while running is refused without any signal.
    if (m_running)
        return false;
    if (!m_image.load(imagePath)) {
        VLOG(kSource, m_image.errorLine());
        // "The firmware file is not valid; the device was not touched."
        emit statusChanged(text("固件文件无效，设备未作改动"));
        emit finished(BadImage);
        return false;
    }
    m_running = true;
    GlobalState::holdQuit();
    emit progressChanged(0);
    return true;
}

void FirmwareFlasher::end(Outcome outcome, const QString &status)
{
    // m_running is cleared before finished, so a receiver may start another flash at once.
    m_running = false;
    VLOG(kSource, QStringLiteral("Update Info: firmware flash ended: %1")
                      .arg(QString::fromLatin1(QMetaEnum::fromType<Outcome>().valueToKey(outcome))));
    if (!status.isEmpty())
        emit statusChanged(status);
    emit finished(outcome);
    GlobalState::releaseQuit();
}

void FirmwareFlasher::after(int milliseconds, std::function<void()> step)
{
    // Replaces any step still pending and restarts the timer; only the latest step ever runs.
    m_next = std::move(step);
    m_timer.start(milliseconds);
}

void FirmwareFlasher::flash(const QString &hardwareId, const QString &imagePath)
{
    if (!m_handler.deviceExists(hardwareId)) {
        VLOG(kSource, QStringLiteral("Update Error: device '%1' to flash is not attached").arg(hardwareId));
        // "No device to update was found."
        emit statusChanged(text("未找到需要更新的设备"));
        emit finished(DeviceAbsent);
        return;
    }
    if (!begin(imagePath))
        return;
    VLOG(kSource, QStringLiteral("Update Info: resetting '%1' into its boot loader").arg(hardwareId));
    quint8 status = 0;
    m_handler.reset(hardwareId, &status);
    // With the default timing the boot loader is looked for 4, 8 and 13 seconds after the reset.
    after(m_timing.bootChecks[0], [this] { lookForBootDevice(0); });
}

void FirmwareFlasher::resume(const QString &imagePath)
{
    if (!begin(imagePath))
        return;
    VLOG(kSource, QStringLiteral("Update Info: flashing the device waiting in its boot loader"));
    if (!m_handler.deviceExists(BootDevice)) {
        end(BootDeviceMissing, text("鼠标更新失败。。。"));
        return;
    }
    erase();
}

void FirmwareFlasher::lookForBootDevice(int check)
{
    if (m_handler.deviceExists(BootDevice)) {
        erase();
        return;
    }
    // Check 2 is the last of the three delays in bootChecks.
    if (check == 2) {
        end(BootDeviceMissing, text("鼠标更新失败。。。"));
        return;
    }
    after(m_timing.bootChecks[check + 1], [this, check] { lookForBootDevice(check + 1); });
}

void FirmwareFlasher::erase()
{
    m_handler.eraseRom(BootDevice);
    after(m_timing.afterErase, [this] { writeChunk(0); });
}

void FirmwareFlasher::writeChunk(int index)
{
    // A length that is a whole number of chunks ends with a chunk of size 0.
    const int count = static_cast<int>(m_image.length() / ChunkSize) + 1;
    const qint64 offset = qint64(index) * ChunkSize;
    // For a 4,500-byte image: count 3, with chunks of 2000, 2000 and 500 bytes at offsets 0, 2000
    // and 4000; a 4,000-byte image also gets count 3, the last chunk being 0 bytes at offset 4000.
    const int size = static_cast<int>(qMin<qint64>(m_image.length() - offset, ChunkSize));
    const int result = m_handler.bornRom(BootDevice, m_image.firmware(offset, size), size, static_cast<int>(offset));
    if (result != 0) {
        VLOG(kSource, QStringLiteral("Update Error: firmware chunk at %1 (%2 bytes) failed, result %3")
                          .arg(offset)
                          .arg(size)
                          .arg(result));
        // Writing on after a failed chunk could only leave a broken image; the check cannot pass.
        if (!m_handler.deviceExists(BootDevice))
            // "The device was disconnected before the firmware was written; plug it in again and update again."
            end(Unplugged, text("设备已断开，固件未写完，请重新插入设备后重新更新"));
        else
            end(WriteFailed, text("更新失败"));
        return;
    }
    // For count 3 the progress goes 33, 66, 100.
    emit progressChanged((index + 1) * 100 / count);
    if (index + 1 < count) {
        after(m_timing.afterChunk, [this, index] { writeChunk(index + 1); });
        return;
    }
    emit statusChanged(text("更新成功"));
    after(m_timing.afterChunk, [this] { verify(); });
}

void FirmwareFlasher::verify()
{
    // The device compares what it holds against the declared length and the image's check value;
    // any nonzero result is a failure.
    if (m_handler.checkRom(BootDevice, static_cast<quint32>(m_image.length()), m_image.check()) != 0) {
        end(CheckFailed, text("校验失败，请重新更新"));
        return;
    }
    emit statusChanged(text("校验成功,启动设备。。。"));
    after(m_timing.beforeFinish, [this] {
        // Finishing comes last, after the device has accepted the check.
        m_handler.finishUpdateRom(BootDevice);
        end(Flashed, QString());
    });
}
