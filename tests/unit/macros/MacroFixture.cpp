/*
 * Builds the macro tests' shared setup: it writes the conf and configuration fixtures into a
 * temporary application directory, loads the conf store from it, and gives the binding a fake HID
 * scan and one vendor ID.
 */
#include "MacroFixture.h"

#include "device/RizerEntries.h"
#include "platform/HidEnumerator_Fake.h"
#include "profiles/ClientIdentity.h"

const QStringList MacroFixture::kHidPaths = {
    QStringLiteral("\\\\?\\hid#vid_1234&pid_abcd#0001"), QStringLiteral("\\\\?\\hid#vid_5678&pid_ef01#0002"),
    QStringLiteral("\\\\?\\hid#vid_9abc&pid_0001#0003"), QStringLiteral("\\\\?\\hid#vid_2f4a&pid_0870#0004")};
const QString MacroFixture::kOtherKeyboard = QStringLiteral("HID\\VID_1234&PID_ABCD&MI_00");

// loader takes devices, conf and profiles, which the header declares before it, so they are built
// first.
MacroFixture::MacroFixture()
    : conf(), devices(RizerEntries{}), loader(devices, conf, profiles)
{
    dir.write(QStringLiteral("Resources/profiles/conf.xml"), fixtureBytes(QStringLiteral("macros/conf-macros.xml")));
    dir.write(QStringLiteral("view/device/OTHERKB/xml/configuration.xml"),
              fixtureBytes(QStringLiteral("macros/configuration.xml")));
    // Where "../escape" would lead: never read.
    dir.write(QStringLiteral("view/escape/xml/configuration.xml"),
              fixtureBytes(QStringLiteral("macros/configuration.xml")));
    // Loaded only after conf.xml has been written.
    conf.load(ClientIdentity::fromInterfaces({}));
    devices.setHidEnumerator(std::make_unique<FakeHidEnumerator>(kHidPaths));
    devices.setVendorIds({QStringLiteral("2F4A0870")});
}

QString MacroFixture::confBytes() const
{
    return QString::fromUtf8(dir.read(QStringLiteral("Resources/profiles/conf.xml")));
}
