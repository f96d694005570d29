#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include "browser/ApplicationPages.h"
#include "common/QueryCallback.h"
#include "window/PopWidget.h"

class ClientHandler;
class QCefWebView;
class QWidget;

// The main window's pop-up views: one per address, each a page of the application's view/ folder.
// The pop-up activated or opened last is the current one, the one "closeView" closes. Whenever the
// pop-up that received page requests goes, by "closeView" or by being closed any other way, the
// main window's view receives them again.
class PopUpViews : public QObject
{
    Q_OBJECT
public:
    // No pop-up is smaller than this, whatever size was asked for.
    static constexpr QSize kSmallest{100, 100};

    PopUpViews(ClientHandler &handler, QCefWebView &mainView, QWidget &mainWindow);

    PopWidget *popUp(const QUrl &address) const { return m_popUps.value(address.toString()); }
    PopWidget *current() const { return m_current; }
    int count() const { return m_popUps.size(); }

public slots:
    // Shows the page in a new pop-up of that size (fitted to the screen), unless its address
    // already has one. Addresses that are not pages of view/ open nothing.
    void openPopUp(const QUrl &address, const QSize &size);
    // The main window takes the requests back; the current pop-up, if any, closes.
    void closeCurrent();

signals:
    // A request from a pop-up's page.
    void jsMessage(const QString &request, CallbackPtr callbackPtr);

private:
    void restoreMainWindow();
    void placeNearMainWindow(PopWidget *popUp) const;

    ClientHandler &m_handler;
    QCefWebView &m_mainView;
    QWidget &m_mainWindow;
    const ApplicationPages m_pages;
    QMap<QString, PopWidget *> m_popUps; // by address
    QPointer<PopWidget> m_current;
};
