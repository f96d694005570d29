/*
 * Turns key events from a KeyObserver into macro items. Each press or release gives one item, and
 * every item after the first press is preceded by a pause item holding the milliseconds since the
 * previous event, or since start when there is none. start() resets all recording state each time.
 * The destructor calls stop() so that the observer does not outlive recording.
 */
#include "device/MacroRecorder.h"

#include "common/LogCategories.h"
#include "device/MacroBinding.h"
#include "platform/KeyObserver.h"
#include "platform/Set1ScanCodes.h"

MacroRecorder::MacroRecorder(std::unique_ptr<KeyObserver> observer, QObject *parent)
    : QObject(parent), m_observer(std::move(observer))
{
    connect(m_observer.get(), &KeyObserver::keyEvent, this, &MacroRecorder::onKey);
}

MacroRecorder::~MacroRecorder()
{
    stop();
}

bool MacroRecorder::start(QString *error)
{
    // A second start stops the running observer before starting it again.
    stop();
    if (!m_observer->start(error))
        return false;
    // The first pause is measured from here when a release comes before any recorded event.
    m_started.start();
    m_haveLastEvent = false;
    m_first = true;
    m_held.clear();
    m_recording = true;
    return true;
}

void MacroRecorder::stop()
{
    if (m_recording)
        m_observer->stop();
    m_recording = false;
}

void MacroRecorder::onKey(int evdevCode, bool pressed, quint32 timeMs)
{
    Set1ScanCodes::Code code;
    // Events that arrive while not recording are dropped with the same log line.
    if (!m_recording || !Set1ScanCodes::fromEvdev(evdevCode, &code)) {
        qCDebug(lcDevice) << "record: key without a set-1 code" << evdevCode;
        return;
    }
    const quint32 keyCode = KeyCodes::make(code.e0 ? 1 : 0, code.makeCode);
    if (pressed) {
        // A repeated press of a key that is already held gives no item and leaves the timestamp
        // unchanged.
        if (m_held.contains(keyCode))
            return;
        if (!m_first)
            sendPause(timeMs);
        m_first = false;
        m_held.insert(keyCode);
    } else {
        // A release always gets a pause first, even for a key whose press was not recorded.
        sendPause(timeMs);
        m_held.remove(keyCode);
    }
    m_lastEvent = timeMs;
    m_haveLastEvent = true;
    // An E0 key with make code 0x48 being pressed gives the item ("0","1","72","1").
    emit macroItem(QStringLiteral("0"), pressed ? QStringLiteral("1") : QStringLiteral("0"),
                   QString::number(code.makeCode), QString::number(code.e0 ? 1 : 0));
}

void MacroRecorder::sendPause(quint32 timeMs)
{
    // Unsigned: the difference is right across the clock's wrap-around.
    const qint64 pause = m_haveLastEvent ? qint64(quint32(timeMs - m_lastEvent)) : m_started.elapsed();
    emit macroItem(QStringLiteral("2"), QString::number(pause), QStringLiteral("0"), QStringLiteral("0"));
}
