/*
 * Builds a request-and-callback event whose type is registered with Qt once, on first use, and
 * shared by every instance.
 */
#include "browser/MessageEvent.h"

MessageEvent::MessageEvent(const QString &request, CallbackPtr callback)
    : QEvent(eventType()), m_request(request), m_callback(std::move(callback))
{
}

QEvent::Type MessageEvent::eventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
