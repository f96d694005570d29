#pragma once

#include "platform/HidReportDecoder.h"
#include "platform/OutputDevice.h"

#include <mutex>

typedef struct _XDisplay Display;

// The output device as X11 XTest input on the X display: real key and pointer events that
// every X client sees as coming from the core keyboard and pointer. Key codes are the X
// server's evdev-based ones (evdev code + 8). The backend keeps its own display connection.
class XTestOutputDevice : public OutputDevice
{
public:
    ~XTestOutputDevice() override;

    // Null with the reason when there is no X display or it lacks XTest.
    static std::unique_ptr<XTestOutputDevice> open(QString *error);

    int writeReport(const QByteArray &report) override;
    // Any character, through a spare key code mapped to its key symbol for the moment it is typed.
    void postText(const QString &text) override;
    QString backendName() const override;

private:
    explicit XTestOutputDevice(Display *display);
    void fake(const QVector<HidReportDecoder::Action> &actions);
    void typeCharacter(uint codePoint);

    std::mutex m_mutex;
    HidReportDecoder m_decoder;
    Display *m_display;
};
