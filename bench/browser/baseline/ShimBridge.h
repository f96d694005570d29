#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// The baseline's whole bridge: one invokable that answers through a signal, and a signal for events.
class ShimBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Answers at once; "bench:emit:N" first emits N "onBrowserMsg" events.
    Q_INVOKABLE void call(int id, const QString &request);

signals:
    void reply(int id, const QString &text);
    void pageEvent(const QString &name, const QVariantList &args);
};
