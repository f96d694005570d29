#pragma once

#include <QObject>
#include <QString>

#include "common/QueryCallback.h"

class QCefWebView;
class QWidget;

// Serves the two window requests that never reach the dispatcher ("moveWindow..." and the exact
// minimise text) and forwards every other page request to the current listener.
class WindowRequestHandler : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void OnQuery(QCefWebView *browser, const QString &request, const CallbackPtr &callback);

signals:
    // Emitted (directly) just before the main window is minimised: pending profiles are written.
    void aboutToMinimise();

private:
    QWidget *mainWindow() const;
};
