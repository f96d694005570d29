/*
 * Turns raw evdev key events into strokes and drains a non-blocking device descriptor.
 * readAvailable reads until the descriptor would block. It keeps a trailing partial record across
 * calls and sends each whole record either through toStroke or to pass-through.
 */
#include "platform/EvdevStrokeReader.h"

#include "platform/Set1ScanCodes.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Button → its down state; the up state is twice that.
quint16 mouseDownState(int button)
{
    // The left button and every unlisted code give 0, so they are not treated as mouse strokes.
    switch (button) {
    case BTN_RIGHT: return Stroke::RightDown;
    case BTN_MIDDLE: return Stroke::MiddleDown;
    case BTN_SIDE: return Stroke::Button4Down;
    case BTN_EXTRA: return Stroke::Button5Down;
    default: return 0;
    }
}

} // namespace

EvdevStrokeReader::EvdevStrokeReader(int fd, const QString &hardwareId) : m_fd(fd), m_hardwareId(hardwareId) {}

QString EvdevStrokeReader::hardwareIdText(quint16 vendor, quint16 product)
{
    return QStringLiteral("HID\\VID_%1&PID_%2")
        .arg(vendor, 4, 16, QLatin1Char('0'))
        .arg(product, 4, 16, QLatin1Char('0'))
        .toUpper();
}

bool EvdevStrokeReader::toStroke(const input_event &event, const QString &hardwareId, Stroke *stroke)
{
    // Values 0, 1 and 2 are release, press and repeat; any other value, and any non-key event,
    // goes to pass-through.
    if (event.type != EV_KEY || event.value < 0 || event.value > 2)
        return false;
    const bool released = event.value == 0;
    Stroke result;
    result.hardwareId = hardwareId;
    result.nativeCode = event.code;
    result.nativeValue = event.value;
    if (const quint16 down = mouseDownState(event.code)) {
        // Mouse buttons have no repeat, so a repeat event for one is passed through.
        if (event.value == 2)
            return false;
        result.kind = Stroke::Kind::Mouse;
        // Example: a right button release gives RightDown * 2, its up state.
        result.state = released ? quint16(down * 2) : down;
        *stroke = result;
        return true;
    }
    Set1ScanCodes::Code code;
    if (!Set1ScanCodes::fromEvdev(event.code, &code))
        return false;
    result.kind = Stroke::Kind::Keyboard;
    result.code = code.makeCode;
    // A press and a repeat both get state 0, plus KeyE0 when the set-1 code needs the E0 prefix.
    result.state = quint16((released ? Stroke::KeyUp : 0) | (code.e0 ? Stroke::KeyE0 : 0));
    *stroke = result;
    return true;
}

bool EvdevStrokeReader::readAvailable(QVector<Stroke> *strokes, QVector<input_event> *passThrough)
{
    constexpr int kRecord = int(sizeof(input_event));
    char buffer[64 * sizeof(input_event)];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof(buffer));
        // A read of 0 means the stream ended; EAGAIN means drained for now; any other error means
        // the device is gone.
        if (got == 0)
            return false;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno == EAGAIN;
        // If the buffered bytes come to two and a half records, two are handled and the half
        // record waits in m_partial for the next read.
        m_partial.append(buffer, int(got));
        const int whole = m_partial.size() / kRecord;
        for (int i = 0; i < whole; ++i) {
            input_event event;
            std::memcpy(&event, m_partial.constData() + i * kRecord, sizeof(event));
            Stroke stroke;
            if (toStroke(event, m_hardwareId, &stroke))
                strokes->append(stroke);
            else
                passThrough->append(event);
        }
        m_partial.remove(0, whole * kRecord);
    }
}
