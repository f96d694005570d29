#pragma once

#include <QByteArray>
#include <QVector>

// The top-level collections of a HID report descriptor (the sysfs "report_descriptor" of a hidraw
// node's hid device). The system the device layer was written for lists one interface per
// top-level collection; so does our HID enumeration.
namespace HidReportDescriptor {

struct Collection {
    quint16 usagePage = 0;
    quint16 usage = 0;
};

// In descriptor order. A descriptor cut off inside an item ends the list there.
QVector<Collection> topLevelCollections(const QByteArray &descriptor);

} // namespace HidReportDescriptor
