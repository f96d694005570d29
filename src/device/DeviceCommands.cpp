/*
 * Handles the page's device property and memory commands. Each command first checks that all
 * required arguments are present. A missing argument returns without any reply; the other checks
 * reply with a failure themselves. Sizes are checked before data, and the device is reached only
 * after every check passes. Reads answer with HexText::byteList of the returned buffer. Writes
 * send a buffer padded with zeros to RIZER_TRANSFER_SIZE, and the real byte count is passed beside
 * it.
 */
#include "device/DeviceCommands.h"

#include "device/HexText.h"
#include "device/devices_handler.h"
#include "device/rizer_api.h"


namespace {

const char kMismatch[] = "writeByAddr failed PARAMSIZE not fit PARAMDATA!";

// A number, or a decimal numeric text. False for anything else.
bool readInteger(const CommandArgs &args, const char *key, int *value)
{
    bool ok = false;
    *value = Args::text(args, key).trimmed().toInt(&ok, 10);
    return ok;
}

// The byte count of a request; answers the failure itself when it does not fit the transfer buffer.
bool readSize(const CommandArgs &args, const char *command, const CallbackPtr &callback, int *size)
{
    // The bounds are inclusive, so PARAMSIZE "0" and "2048" pass while "-1" or "2049" get the
    // failure reply.
    if (readInteger(args, "PARAMSIZE", size) && *size >= 0 && *size <= RIZER_TRANSFER_SIZE)
        return true;
    replyFailure(callback, 0, QStringLiteral("%1 failed PARAMSIZE not in 0-2048!").arg(QLatin1String(command)));
    return false;
}

int readProperty(const CommandArgs &args)
{
    int property = 0;
    // A PARAMID that does not parse leaves the property at 0, without any failure reply.
    readInteger(args, "PARAMID", &property);
    return property;
}

int readAddress(const CommandArgs &args)
{
    return HexText::parseInt32(Args::text(args, "PARAMADDRESS"));
}

// PARAMDATA's items into a zeroed transfer buffer; answers the failure itself when their number
// is not the byte count.
bool readData(const CommandArgs &args, int size, const CallbackPtr &callback, QByteArray *buffer)
{
    const QByteArray items = HexText::byteItems(Args::text(args, "PARAMDATA"));
    // The item count must equal PARAMSIZE exactly; for example, three items with PARAMSIZE 4 are
    // refused.
    if (items.size() != size) {
        replyFailure(callback, 0, QLatin1String(kMismatch));
        return false;
    }
    *buffer = items;
    // Padding to the full transfer size means the library always receives a buffer of
    // RIZER_TRANSFER_SIZE bytes. The size argument tells it how many bytes matter.
    buffer->append(QByteArray(RIZER_TRANSFER_SIZE - size, '\0'));
    return true;
}

bool allZero(const QByteArray &buffer)
{
    // A buffer counts as empty when every byte is NUL; an empty buffer also counts as all zero.
    return buffer.count('\0') == buffer.size();
}

void replyWrite(const CallbackPtr &callback, bool written, const char *command)
{
    const QString name = QLatin1String(command);
    if (written)
        replySuccess(callback, name + QStringLiteral(" success!"));
    else
        replyFailure(callback, 0, name + QStringLiteral(" failed!"));
}

} // namespace

DeviceCommands::DeviceCommands(devices_handler &handler) : m_handler(handler) {}

void DeviceCommands::readDevicesProp(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMID"})
        || !readSize(args, "readDevicesProp", callback, &size))
        return;
    const QByteArray buffer = m_handler.readProp(Args::text(args, "HardwareID"), size, readProperty(args));
    replySuccess(callback, HexText::byteList(buffer, size));
}

void DeviceCommands::writeDevicesProp(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    QByteArray buffer;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMID", "PARAMDATA"})
        || !readSize(args, "writeDevicesProp", callback, &size) || !readData(args, size, callback, &buffer))
        return;
    replyWrite(callback, m_handler.writeProp(Args::text(args, "HardwareID"), buffer, size, readProperty(args)),
               "writeDevicesProp");
}

void DeviceCommands::readByAddr(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMADDRESS"})
        || !readSize(args, "readByAddr", callback, &size))
        return;
    const QByteArray buffer = m_handler.read(Args::text(args, "HardwareID"), size, readAddress(args));
    replySuccess(callback, HexText::byteList(buffer, size));
}

void DeviceCommands::writeByAddr(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    QByteArray buffer;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMADDRESS", "PARAMDATA"})
        || !readSize(args, "writeByAddr", callback, &size) || !readData(args, size, callback, &buffer))
        return;
    replyWrite(callback, m_handler.write(Args::text(args, "HardwareID"), buffer, size, readAddress(args)),
               "writeByAddr");
}

void DeviceCommands::isPropEmpty(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMADDRESS"})
        || !readSize(args, "isPropEmpty", callback, &size))
        return;
    const QByteArray buffer = m_handler.read(Args::text(args, "HardwareID"), size, readAddress(args));
    replySuccess(callback, allZero(buffer) ? QStringLiteral("true") : QStringLiteral("false"));
}

void DeviceCommands::cleanMacroByAddr(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMADDRESS"})
        || !readSize(args, "cleanMacroByAddr", callback, &size))
        return;
    // Clearing writes zeros of the full transfer size; only the first PARAMSIZE bytes are given as
    // the length.
    const QByteArray zeros(RIZER_TRANSFER_SIZE, '\0');
    replyWrite(callback, m_handler.write(Args::text(args, "HardwareID"), zeros, size, readAddress(args)),
               "cleanMacroByAddr");
}

void DeviceCommands::writeMacroByAddr(const CommandArgs &args, const CallbackPtr &callback)
{
    int size = 0;
    QByteArray data;
    // The data is checked before the device is touched, so a malformed request never reads it.
    if (!Args::hasAll(args, {"HardwareID", "DevicePath", "PARAMSIZE", "PARAMADDRESS", "PARAMDATA"})
        || !readSize(args, "writeMacroByAddr", callback, &size) || !readData(args, size, callback, &data))
        return;
    const QString hardwareId = Args::text(args, "HardwareID");
    const int address = readAddress(args);
    // The macro area is written only when it currently reads as all zero. Otherwise the area is
    // left as it is.
    if (!allZero(m_handler.read(hardwareId, size, address))) {
        // An occupied area is answered as a success carrying the PARAMADDRESS text, not "true", so
        // the page can tell the two outcomes apart.
        replySuccess(callback, Args::text(args, "PARAMADDRESS"));
        return;
    }
    if (m_handler.write(hardwareId, data, size, address))
        replySuccess(callback, QStringLiteral("true"));
    else
        replyFailure(callback, 0, QStringLiteral("writeMacroByAddr failed!"));
}
