/*
 * Runs input capture on its own thread. The thread's start signal enters a loop that receives
 * strokes from the interceptor until a stop is requested or receive fails. Each stroke's key map
 * is looked up through a snapshot of the shared map set. Bound strokes go through the tracker and
 * emit start or stop signals; unbound strokes are sent back out unchanged. Maps are swapped under
 * a mutex, and the flags and the stop request are atomics, so other threads can set them at any
 * time.
 */
#include "device/DEVICE_FILTER.h"

#include "common/LogCategories.h"
#include "device/TimingThreads.h"
#include "platform/InputInterceptor.h"

#include <QThread>

namespace {

bool isMouseDown(quint16 state)
{
    return state == Stroke::RightDown || state == Stroke::MiddleDown || state == Stroke::Button4Down
           || state == Stroke::Button5Down;
}

bool isMouseUp(quint16 state)
{
    // A release is recognised when the state is even and half of it is one of the four press
    // states; that is, the release value is twice its press value.
    return state % 2 == 0 && isMouseDown(state / 2);
}

} // namespace

DEVICE_FILTER::DEVICE_FILTER(QThread *thread, std::unique_ptr<InputInterceptor> interceptor)
    : m_interceptor(std::move(interceptor)), m_maps(std::make_shared<KeyMapSet>())
{
    // Registering MacroBinding lets the start signal carry it across threads in a queued
    // connection.
    qRegisterMetaType<MacroBinding>();
    moveToThread(thread);
    // Because the object was moved first, start runs on the capture thread, not on the
    // constructing thread.
    connect(thread, &QThread::started, this, &DEVICE_FILTER::start);
}

DEVICE_FILTER::~DEVICE_FILTER() = default;

void DEVICE_FILTER::setKeyMaps(std::shared_ptr<const KeyMapSet> maps)
{
    std::lock_guard<std::mutex> lock(m_mapsMutex);
    m_maps = std::move(maps);
}

void DEVICE_FILTER::setFlags(bool keyboard, bool mouse)
{
    m_keyboardFlag = keyboard;
    m_mouseFlag = mouse;
}

void DEVICE_FILTER::requestStop()
{
    m_stopRequested = true;
    // The wake lets a receive that is blocked waiting for input return, so the loop sees the flag
    // without another stroke arriving.
    if (m_interceptor)
        m_interceptor->wake();
}

void DEVICE_FILTER::start()
{
    TimingThreads::raiseCurrentThread();
    Stroke stroke;
    while (!m_stopRequested && m_interceptor->receive(&stroke))
        handle(stroke);
}

void DEVICE_FILTER::handle(const Stroke &stroke)
{
    std::shared_ptr<const KeyMapSet> maps;
    {
        std::lock_guard<std::mutex> lock(m_mapsMutex);
        // Copying the shared pointer under the lock keeps this map set alive for the whole stroke,
        // even if setKeyMaps replaces it meanwhile.
        maps = m_maps;
    }
    const bool keyboard = stroke.kind == Stroke::Kind::Keyboard;
    const KeyMap *map = maps->mapFor(stroke.hardwareId, keyboard, m_keyboardFlag, m_mouseFlag);
    if (keyboard) {
        qCDebug(lcDevice) << "keyboard come" << stroke.code;
        // The E0 prefix bit becomes flag 1 and its absence flag 0, matching the flag attribute of
        // the configuration. A stroke without the KeyUp bit is a press.
        const quint32 keyCode = KeyCodes::make((stroke.state & Stroke::KeyE0) ? 1 : 0, stroke.code);
        if (!act(map, keyCode, !(stroke.state & Stroke::KeyUp)))
            m_interceptor->send(stroke);
        return;
    }
    qCDebug(lcDevice) << "mouse come" << stroke.state;
    const quint32 asDown = KeyCodes::make(KeyCodes::kMouseFlag, stroke.state);
    // Halving the state maps a release onto its press value, so a press and its release look up
    // the same bound key code.
    const quint32 asUp = KeyCodes::make(KeyCodes::kMouseFlag, stroke.state / 2);
    // Mouse strokes are passed on only when neither reading is bound. Otherwise they are kept
    // back, even when they turn out to be neither a press nor a release.
    if (!map || (!map->contains(asDown) && !map->contains(asUp))) {
        m_interceptor->send(stroke);
        return;
    }
    if (isMouseDown(stroke.state)) {
        qCDebug(lcDevice) << "mouse down";
        act(map, asDown, true);
    } else if (isMouseUp(stroke.state)) {
        qCDebug(lcDevice) << "mouse up";
        act(map, asUp, false);
    }
}

bool DEVICE_FILTER::act(const KeyMap *map, quint32 keyCode, bool down)
{
    // A null map (no map for this device) and a missing key both mean unbound, which tells the
    // caller to pass the stroke on.
    const auto found = map ? map->constFind(keyCode) : KeyMap::const_iterator();
    if (!map || found == map->constEnd())
        return false;
    const MacroBinding &binding = found.value();
    switch (down ? m_tracker.keyDown(keyCode, binding) : m_tracker.keyUp(keyCode, binding)) {
    case BoundKeyTracker::Action::Start:
        emit startMacroRequested(binding);
        break;
    case BoundKeyTracker::Action::Stop:
        emit stopMacroRequested();
        break;
    case BoundKeyTracker::Action::None:
        break;
    }
    return true;
}
