/*
 * Lists the machine's HID interfaces from its hidraw devices and expands each device into one path
 * per top-level collection. When VELMORA_FAKE_HID is set, a fixed list of simulated paths is
 * served through the fake enumerator instead.
 */
#include "platform/HidEnumerator.h"

#include "platform/HidEnumerator_Fake.h"

#include "platform/HidReportDescriptor.h"
#include "platform/HidrawDevices.h"
#include "platform/UsbIds.h"

namespace {

// One interface path per top-level collection, shaped as the system's own:
// "\\?\hid#vid_2f4a&pid_0870&mi_01&col02#hidraw1" ("mi" for composite devices, "col" where an
// interface has several collections).
QStringList interfacePaths(const HidrawDevice &device)
{
    QString ids = QStringLiteral("vid_%1&pid_%2").arg(UsbIds::hex4(device.vendorId), UsbIds::hex4(device.productId));
    if (device.interfaceNumber >= 0)
        ids += QStringLiteral("&mi_%1").arg(device.interfaceNumber, 2, 16, QLatin1Char('0'));
    const int collections = HidReportDescriptor::topLevelCollections(device.reportDescriptor).size();
    QStringList paths;
    // A descriptor with no top-level collection still yields one path. The col suffix appears only
    // with two or more collections; three collections give col01, col02 and col03.
    for (int i = 1; i <= qMax(1, collections); ++i) {
        const QString collection =
            collections > 1 ? QStringLiteral("&col%1").arg(i, 2, 10, QLatin1Char('0')) : QString();
        paths.append(QStringLiteral("\\\\?\\hid#%1%2#%3").arg(ids, collection, device.sysName));
    }
    return paths;
}

class UdevHidEnumerator : public HidEnumerator
{
public:
    bool listInterfaces(QStringList *paths) override
    {
        // The list is cleared first, so a failed listing leaves it empty.
        paths->clear();
        QVector<HidrawDevice> devices;
        if (!HidrawDevices::list(&devices))
            return false;
        for (const HidrawDevice &device : devices)
            paths->append(interfacePaths(device));
        return true;
    }
};

} // namespace

std::unique_ptr<HidEnumerator> HidEnumerator::createSystem()
{
    // Simulated devices of other makers for demos and end-to-end tests, "1234:ABCD,5678:EF01"
    // (vendor:product), listed instead of the machine's.
    const QString simulated = qEnvironmentVariable("VELMORA_FAKE_HID");
    if (!simulated.isEmpty()) {
        QStringList paths;
        for (const QString &ids : simulated.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Entries not of the form a:b are dropped; the ids are lowercased but neither checked
            // as hex nor padded.
            const QStringList pair = ids.trimmed().toLower().split(QLatin1Char(':'));
            if (pair.size() == 2)
                paths.append(QStringLiteral("\\\\?\\hid#vid_%1&pid_%2#simulated").arg(pair.at(0), pair.at(1)));
        }
        // A variable with no valid entry still selects the fake, which then serves an empty list.
        return std::make_unique<FakeHidEnumerator>(paths);
    }
    return std::make_unique<UdevHidEnumerator>();
}
