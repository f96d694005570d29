/*
 * Sets up the simulated device library for one test program and records what it is asked to flash.
 * The constructor copies a fixture configuration into a temporary directory and passes its path,
 * and the path of a control socket, to the simulator through environment variables. newHandler
 * loads the library once and then hands out bindings whose dcBornRom entry is replaced by a
 * recorder. The recorder appends each call's (size, offset) to the shared chunks() list and then
 * calls the real entry.
 */
#include "SimulatedRizer.h"

#include "RizerControl.h"
#include "TestDirs.h"
#include "common/AppDirectory.h"
#include "device/devices_handler.h"
#include "net/FirmwareImage.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// The library's own dcBornRom, saved by newHandler; recordingBornRom forwards every call to it, so
// a binding's dcBornRom must not be called before newHandler has set it.
RizerBornRomFn g_realBornRom = nullptr;

int32_t RIZER_CALL recordingBornRom(const char16_t *hardwareId, const char16_t *unused, int32_t magic,
                                    const uint8_t *block, int32_t size, int32_t offset)
{
    // Recorded before the real call, so a call that fails still appears in the list.
    SimulatedRizer::chunks().append({size, offset});
    return g_realBornRom(hardwareId, unused, magic, block, size, offset);
}

} // namespace

SimulatedRizer::SimulatedRizer(const QString &fixture)
{
    QFile::copy(fixturePath(fixture), m_dir.filePath(QStringLiteral("sim.json")));
    // The copy gets owner read and write permissions, whatever permissions the fixture file has.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("sim.json")), QFile::ReadOwner | QFile::WriteOwner);
    qputenv("RIZER_SIM_CONFIG", QFile::encodeName(m_dir.filePath(QStringLiteral("sim.json"))));
    qputenv("RIZER_SIM_SOCKET", QFile::encodeName(m_dir.filePath(QStringLiteral("ctl"))));
}

QList<QPair<int, int>> &SimulatedRizer::chunks()
{
    // One list for the whole program, shared by every binding and every test; the tests clear it
    // themselves.
    static QList<QPair<int, int>> recorded;
    return recorded;
}

devices_handler *SimulatedRizer::newHandler() const
{
    // The application directory is switched to the build's directory only while the library loads,
    // then restored so the test's own directory stays in force.
    const QString appDir = AppDirectory::path();
    AppDirectory::set(QStringLiteral(VELMORA_APP_DIR));
    // Static and never deleted: only the first call constructs it, and later calls reuse its
    // entries.
    static devices_handler *library = new devices_handler; // loads librizer.so once
    AppDirectory::set(appDir);
    RizerEntries entries = library->entries();
    g_realBornRom = entries.dcBornRom;
    entries.dcBornRom = &recordingBornRom;
    return new devices_handler(entries);
}

QString SimulatedRizer::control(const QString &line) const
{
    return rizerControl(m_dir.filePath(QStringLiteral("ctl")), line);
}

QJsonObject SimulatedRizer::state() const
{
    const QString answer = control(QStringLiteral("state"));
    // mid(3) drops the three characters of "ok "; an "error ..." answer is not valid JSON and
    // yields an empty object.
    return QJsonDocument::fromJson(answer.mid(3).toUtf8()).object();
}

FirmwareFlasher::Timing quickFirmwareTiming()
{
    FirmwareFlasher::Timing timing;
    // Gaps between checks of 200, 200 and 300, which place the checks at 200, 400 and 700 ms.
    timing.bootChecks[0] = 200;
    timing.bootChecks[1] = 200;
    timing.bootChecks[2] = 300;
    timing.afterErase = 10;
    timing.afterChunk = 1;
    timing.beforeFinish = 10;
    return timing;
}
