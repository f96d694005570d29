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
    stop();
    if (!m_observer->start(error))
        return false;
    m_reference.start();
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

void MacroRecorder::onKey(int evdevCode, bool pressed)
{
    Set1ScanCodes::Code code;
    if (!m_recording || !Set1ScanCodes::fromEvdev(evdevCode, &code)) {
        qCDebug(lcDevice) << "record: key without a set-1 code" << evdevCode;
        return;
    }
    const quint32 keyCode = KeyCodes::make(code.e0 ? 1 : 0, code.makeCode);
    if (pressed) {
        if (m_held.contains(keyCode))
            return;
        if (!m_first)
            sendPause();
        m_first = false;
        m_held.insert(keyCode);
    } else {
        sendPause();
        m_held.remove(keyCode);
    }
    m_reference.start();
    emit macroItem(QStringLiteral("0"), pressed ? QStringLiteral("1") : QStringLiteral("0"),
                   QString::number(code.makeCode), QString::number(code.e0 ? 1 : 0));
}

void MacroRecorder::sendPause()
{
    emit macroItem(QStringLiteral("2"), QString::number(m_reference.elapsed()), QStringLiteral("0"), QStringLiteral("0"));
}
