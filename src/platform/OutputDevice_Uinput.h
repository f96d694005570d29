#pragma once

#include "platform/HidReportDecoder.h"
#include "platform/OutputDevice.h"

#include <mutex>

// The output device as a virtual keyboard and mouse made with Linux uinput: each report becomes
// key, button and relative-movement events followed by a synchronisation event.
class UinputOutputDevice : public OutputDevice
{
public:
    // Writes events to a descriptor that is already set up (tests use a pipe); takes it over.
    explicit UinputOutputDevice(int fd, bool created = false);
    ~UinputOutputDevice() override;

    // Creates the virtual keyboard and mouse on the uinput node; null with the reason when the
    // node cannot be opened or refuses the device.
    static std::unique_ptr<UinputOutputDevice> create(const QString &nodePath, QString *error);

    int writeReport(const QByteArray &report) override;
    // uinput reaches whichever window has the keyboard focus, and only the characters of the US
    // layout can be typed.
    void postText(const QString &text) override;
    QString backendName() const override { return QStringLiteral("uinput"); }

private:
    int writeActions(const QVector<HidReportDecoder::Action> &actions);

    std::mutex m_mutex;
    HidReportDecoder m_decoder;
    int m_fd;
    bool m_created;
};
