#pragma once

#include "device/BoundKeyTracker.h"
#include "device/KeyMapSet.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

class InputInterceptor;
class QThread;
struct Stroke;

// Input capture of other makers' keyboards and mice, on a thread of its own: every stroke the
// interceptor takes is looked up in the key map of its device; bound strokes start and stop
// macros (through queued signals, the player lives on the main thread) and are kept back, all
// others are passed on unchanged. Key maps and flags are handed in whole from the main thread.
class DEVICE_FILTER : public QObject
{
    Q_OBJECT
public:
    // Moves the filter to the thread; the thread's start runs the capture loop. The interceptor
    // must be open already.
    DEVICE_FILTER(QThread *thread, std::unique_ptr<InputInterceptor> interceptor);
    ~DEVICE_FILTER() override;

    // These three may be called from any thread.
    void setKeyMaps(std::shared_ptr<const KeyMapSet> maps);
    void setFlags(bool keyboard, bool mouse);
    // The loop ends at once (the interceptor is woken); the devices are let go when the
    // filter is deleted.
    void requestStop();

public slots:
    void start();

signals:
    void startMacroRequested(const MacroBinding &binding);
    void stopMacroRequested();

private:
    void handle(const Stroke &stroke);
    // Runs the press or release rule; false when the stroke is not bound.
    bool act(const KeyMap *map, quint32 keyCode, bool down);

    std::unique_ptr<InputInterceptor> m_interceptor;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_keyboardFlag{false};
    std::atomic<bool> m_mouseFlag{false};
    std::mutex m_mapsMutex;
    std::shared_ptr<const KeyMapSet> m_maps;
    BoundKeyTracker m_tracker; // filter thread only
};
