#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The virtual output device through which macros reach the system: it takes the 65-byte
// keyboard and mouse reports of OutputReport and turns them into real input. Reports may be
// written from any thread.
class OutputDevice
{
public:
    virtual ~OutputDevice() = default;

    // 0 when the report was delivered, else the system's error code.
    virtual int writeReport(const QByteArray &report) = 0;

    // Types text into the window under the mouse pointer; nothing when there is none.
    virtual void postText(const QString &text) = 0;

    // What turns the reports into input ("uinput", "XTest", ...), for the log.
    virtual QString backendName() const = 0;

    struct Opening {
        std::unique_ptr<OutputDevice> device; // null when no backend is usable
        QString logLine; // which backend is used and why the others are not
    };

    // The machine's device: uinput where /dev/uinput is writable, else X11 XTest where an X
    // display is there.
    static Opening openSystem();
};
