#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DEVICE_FILTER;
class InputInterceptor;
class KeyMapLoader;
class MacroPlayer;
class OutputDevice;
class QThread;

// The virtual output device and what plays through it: opened once at start-up (its absence
// leaves macros off, the rest of the program works), input capture of other makers' devices
// between start() and stop(), and the macro player the capture drives.
class VirtualDevice : public QObject
{
    Q_OBJECT
public:
    using InterceptorFactory = std::function<std::unique_ptr<InputInterceptor>()>;

    // output may be null (no usable backend). The loader must outlive this object.
    VirtualDevice(std::unique_ptr<OutputDevice> output, InterceptorFactory interceptors, const KeyMapLoader &loader,
                  QObject *parent = nullptr);
    // Stops capture and every macro, and waits for their threads.
    ~VirtualDevice() override;

    bool isOpen() const { return m_output != nullptr; }
    bool capturing() const { return m_filter != nullptr; }
    MacroPlayer *player() const { return m_player; }

    enum class StartResult { Started, NoOutputDevice, NoInput };
    // Restarts capture with freshly loaded key maps. NoInput (with the reason) when the
    // devices cannot be taken; capture is then off.
    StartResult start(QString *error);
    // False when there is no output device.
    bool stop();

public slots:
    // Loads the key maps again for a running capture (nothing otherwise).
    void reloadKeyMaps();
    // Clears the keyboard and/or mouse flag (a maker's keyboard or mouse is listed): the generic
    // maps of that kind stop applying. Flags are never set again.
    void clearCaptureFlags(bool keyboard, bool mouse);

private:
    void stopCapture();

    std::unique_ptr<OutputDevice> m_output;
    InterceptorFactory m_interceptors;
    const KeyMapLoader &m_loader;
    MacroPlayer *m_player = nullptr;
    QThread *m_filterThread = nullptr;
    DEVICE_FILTER *m_filter = nullptr;
    bool m_keyboardFlag = true;
    bool m_mouseFlag = true;
};
