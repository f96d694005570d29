/*
 * Builds the zero-filled 65-byte reports that the header lays out.
 */
#include "platform/OutputReport.h"

namespace OutputReport {

QByteArray keyboard(quint8 modifiers, std::initializer_list<quint8> keys)
{
    QByteArray report(kSize, '\0');
    report[0] = char(kReportId);
    // The payload is 9 bytes: kind, modifiers, the reserved byte and six key slots, bytes 2 to 10.
    report[1] = char(9);
    report[2] = char(kKeyboard);
    report[3] = char(modifiers);
    // Keys start after reserved byte 4, and the loop stops once six slots are filled.
    int slot = 5;
    for (quint8 key : keys) {
        if (slot == 5 + kKeySlots)
            break;
        report[slot++] = char(key);
    }
    return report;
}

QByteArray mouse(quint8 buttons, qint8 x, qint8 y, qint8 wheel)
{
    QByteArray report(kSize, '\0');
    report[0] = char(kReportId);
    // The payload is 5 bytes: kind, buttons, x, y and wheel, bytes 2 to 6.
    report[1] = char(5);
    report[2] = char(kMouse);
    report[3] = char(buttons);
    report[4] = char(x);
    report[5] = char(y);
    report[6] = char(wheel);
    return report;
}

} // namespace OutputReport
