/*
 * Owns the output device and the macro player, and runs input capture as a filter object on a
 * thread of its own. Each start builds a new filter with freshly loaded key maps and the current
 * flags. The player is handed a raw pointer to the output device.
 */
#include "device/VirtualDevice.h"

#include "device/DEVICE_FILTER.h"
#include "device/KeyMapLoader.h"
#include "device/MacroPlayer.h"
#include "platform/InputInterceptor.h"
#include "platform/OutputDevice.h"

#include <QThread>

VirtualDevice::VirtualDevice(std::unique_ptr<OutputDevice> output, InterceptorFactory interceptors,
                             const KeyMapLoader &loader, QObject *parent)
    : QObject(parent), m_output(std::move(output)), m_interceptors(std::move(interceptors)), m_loader(loader),
      m_player(new MacroPlayer(m_output.get(), this))
{
}

VirtualDevice::~VirtualDevice()
{
    stopCapture();
    // The player's runners write to the output device: end them before it goes.
    delete m_player;
    m_player = nullptr;
}

VirtualDevice::StartResult VirtualDevice::start(QString *error)
{
    if (!isOpen())
        return StartResult::NoOutputDevice;
    // A restart first stops any running macro, so nothing keeps playing from the old capture.
    m_player->stopRunner();
    stopCapture();
    std::unique_ptr<InputInterceptor> interceptor = m_interceptors();
    // The old capture is already torn down at this point, so a failure leaves capture off.
    if (!interceptor->open(error))
        return StartResult::NoInput;

    m_filterThread = new QThread(this);
    m_filter = new DEVICE_FILTER(m_filterThread, std::move(interceptor));
    m_filter->setKeyMaps(m_loader.load());
    m_filter->setFlags(m_keyboardFlag, m_mouseFlag);
    // The filter is moved onto its thread and is handed to deleteLater when that thread finishes.
    connect(m_filterThread, &QThread::finished, m_filter, &QObject::deleteLater);
    // Queued, so requests raised on the filter thread run on the thread the player lives in.
    connect(m_filter, &DEVICE_FILTER::startMacroRequested, m_player, &MacroPlayer::startMacro, Qt::QueuedConnection);
    connect(m_filter, &DEVICE_FILTER::stopMacroRequested, m_player, &MacroPlayer::stopMacro, Qt::QueuedConnection);
    m_filterThread->start(QThread::InheritPriority);
    return StartResult::Started;
}

bool VirtualDevice::stop()
{
    if (!isOpen())
        return false;
    m_player->stopRunner();
    stopCapture();
    return true;
}

void VirtualDevice::stopCapture()
{
    if (!m_filterThread)
        return;
    // Waiting is short (the loop is woken) and lets the devices go before anyone takes them again.
    m_filter->requestStop();
    m_filterThread->quit();
    m_filterThread->wait();
    delete m_filterThread;
    m_filterThread = nullptr;
    m_filter = nullptr;
}

void VirtualDevice::reloadKeyMaps()
{
    if (m_filter)
        m_filter->setKeyMaps(m_loader.load());
}

void VirtualDevice::clearCaptureFlags(bool keyboard, bool mouse)
{
    // Flags only go from true to false: (true, false) followed by (false, false) leaves the
    // keyboard flag false and the mouse flag true.
    m_keyboardFlag = m_keyboardFlag && !keyboard;
    m_mouseFlag = m_mouseFlag && !mouse;
    if (m_filter)
        m_filter->setFlags(m_keyboardFlag, m_mouseFlag);
}
