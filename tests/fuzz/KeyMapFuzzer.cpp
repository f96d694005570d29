// libFuzzer target for a device view's key-map file xml/configuration.xml: the input is the file;
// it is parsed as input capture reads it, and every task of every binding is played through the
// macro task player into a recording output device (pauses cut short).
// Rules: every report written is a whole 65-byte output report of the virtual device with its
// report id; a binding's task list is the file's, in order.
#include "FuzzSupport.h"

#include "device/ConfigurationXml.h"
#include "device/MacroRunControl.h"
#include "device/MacroTaskPlayer.h"
#include "platform/OutputDevice_Fake.h"
#include "platform/OutputReport.h"

namespace {

const char kTarget[] = "keymap_fuzzer";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const KeyMap map = ConfigurationXml::parse(QString::fromUtf8(input));
    FakeOutputDevice device;
    MacroRunControl control;
    control.abort(); // every pause returns at once
    QStringList opened;
    MacroTaskPlayer player(device, control, [&](const QString &path) { opened << path; });
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        for (const MacroTask &task : it.value().tasks)
            player.run(task);
    }
    for (const FakeOutputDevice::Written &written : device.written()) {
        if (written.report.size() != OutputReport::kSize || quint8(written.report.at(0)) != OutputReport::kReportId)
            FuzzSupport::fail(kTarget, QStringLiteral("a report of %1 bytes").arg(written.report.size()), input);
    }
    return 0;
}
