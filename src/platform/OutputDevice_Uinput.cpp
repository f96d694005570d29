/*
 * Creates a Linux uinput virtual keyboard and mouse and feeds it reports. HidReportDecoder turns
 * each report into key, button, movement and wheel actions, which are written as one batch of
 * input_event records ending in SYN_REPORT. A mutex serialises writeReport, so the decoder's state
 * and the batches from different threads do not interleave. The destructor sends releases for
 * whatever the decoder still holds before the device goes away.
 */
#include "platform/OutputDevice_Uinput.h"

#include "common/LogCategories.h"
#include "platform/DeviceAccess.h"
#include "platform/OutputReport.h"
#include "platform/UsLayoutText.h"

#include <QFile>
#include <QVector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Action = HidReportDecoder::Action;

// The identity the virtual device shows the system.
constexpr quint16 kVendorId = 0x001F;
constexpr quint16 kProductId = 0xBA1C;
const char kDeviceName[] = "Velmora virtual output device";

input_event event(quint16 type, quint16 code, qint32 value)
{
    // The memset zeroes the whole record, timestamps included, before the three fields are set.
    input_event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

input_event toEvent(const Action &action)
{
    switch (action.kind) {
    case Action::Key:
    case Action::Button:
        // Keys and buttons are both EV_KEY events carrying the decoder's code.
        return event(EV_KEY, quint16(action.code), action.value);
    case Action::MoveX:
        return event(EV_REL, REL_X, action.value);
    case Action::MoveY:
        return event(EV_REL, REL_Y, action.value);
    case Action::Wheel:
        return event(EV_REL, REL_WHEEL, action.value);
    }
    return event(EV_SYN, SYN_REPORT, 0);
}

bool setUp(int fd)
{
    // Each ioctl runs only while all earlier ones succeeded, so the first failure stops setup and
    // leaves its errno for create's message.
    bool ok = ioctl(fd, UI_SET_EVBIT, EV_KEY) == 0 && ioctl(fd, UI_SET_EVBIT, EV_REL) == 0
              && ioctl(fd, UI_SET_EVBIT, EV_SYN) == 0;
    for (int key = KEY_ESC; ok && key <= KEY_MICMUTE; ++key)
        ok = ioctl(fd, UI_SET_KEYBIT, key) == 0;
    for (int button = BTN_LEFT; ok && button <= BTN_EXTRA; ++button)
        ok = ioctl(fd, UI_SET_KEYBIT, button) == 0;
    for (int axis : {REL_X, REL_Y, REL_WHEEL})
        ok = ok && ioctl(fd, UI_SET_RELBIT, axis) == 0;
    if (!ok)
        return false;
    uinput_setup setup;
    std::memset(&setup, 0, sizeof(setup));
    setup.id.bustype = BUS_VIRTUAL;
    setup.id.vendor = kVendorId;
    setup.id.product = kProductId;
    // Copies at most UINPUT_MAX_NAME_SIZE - 1 bytes, so the last byte stays the zero that the
    // memset put there.
    std::strncpy(setup.name, kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
    return ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
}

} // namespace

UinputOutputDevice::UinputOutputDevice(int fd, bool created) : m_fd(fd), m_created(created) {}

UinputOutputDevice::~UinputOutputDevice()
{
    // Nothing stays pressed when the device goes.
    writeActions(m_decoder.releaseAll());
    // Only a device this class created is destroyed; a descriptor handed in, such as a test pipe,
    // is just closed.
    if (m_created)
        ioctl(m_fd, UI_DEV_DESTROY);
    ::close(m_fd);
}

std::unique_ptr<UinputOutputDevice> UinputOutputDevice::create(const QString &nodePath, QString *error)
{
    const int fd = ::open(QFile::encodeName(nodePath).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Access errors get DeviceAccess's explanatory text; any other error gets the plain system
    // message.
    if (fd < 0) {
        *error = DeviceAccess::isAccessError(errno)
                     ? DeviceAccess::noAccessText(DeviceAccess::Node::Uinput, nodePath, errno)
                     : QStringLiteral("%1: %2").arg(nodePath, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    if (!setUp(fd)) {
        *error = QStringLiteral("%1 refused the virtual device: %2")
                     .arg(nodePath, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<UinputOutputDevice>(fd, true);
}

int UinputOutputDevice::writeReport(const QByteArray &report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<Action> actions;
    // A report the decoder rejects yields EINVAL and writes nothing.
    if (!m_decoder.decode(report, &actions))
        return EINVAL;
    return writeActions(actions);
}

int UinputOutputDevice::writeActions(const QVector<Action> &actions)
{
    // A report that changes nothing writes no events, not even a SYN_REPORT.
    if (actions.isEmpty())
        return 0;
    QVector<input_event> events;
    for (const Action &action : actions)
        events.append(toEvent(action));
    // The closing SYN_REPORT makes the system take all the report's changes as one input frame.
    events.append(event(EV_SYN, SYN_REPORT, 0));
    const ssize_t size = ssize_t(events.size() * sizeof(input_event));
    const ssize_t written = ::write(m_fd, events.constData(), size_t(size));
    if (written == size)
        return 0;
    // A short write leaves errno unset, so it is reported as EIO.
    return written < 0 ? errno : EIO;
}

void UinputOutputDevice::postText(const QString &text)
{
    // Each character becomes a press report, with left shift as modifier bit 0x02 when needed,
    // followed by an all-up report. writeReport locks per report, so reports from other threads
    // can land between characters.
    for (const QChar character : text) {
        quint8 usage = 0;
        bool shift = false;
        if (!UsLayoutText::keyFor(character, &usage, &shift)) {
            qCDebug(lcPlatform) << "reportMsg: no key for" << character;
            continue;
        }
        writeReport(OutputReport::keyboard(shift ? 0x02 : 0x00, {usage}));
        writeReport(OutputReport::keyboard(0));
    }
}
