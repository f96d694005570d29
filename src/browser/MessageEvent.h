#pragma once

#include <QEvent>
#include <QString>

#include "common/QueryCallback.h"

// Carries one page request and its answer handle to the view on the Qt main thread.
class MessageEvent : public QEvent
{
public:
    MessageEvent(const QString &request, CallbackPtr callback);

    static QEvent::Type eventType();

    const QString &request() const { return m_request; }
    const CallbackPtr &callback() const { return m_callback; }

private:
    QString m_request;
    CallbackPtr m_callback;
};
