/*
 * Opens, tracks and closes pop-up views for the main window, keeping the ClientHandler's listener
 * and window handle pointed at the view that should receive page and window requests. A map by
 * address text stops a second pop-up for one address, m_current follows activation, and each
 * pop-up's destroyed signal tidies the map and hands requests back.
 */
#include "window/PopUpViews.h"

#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "common/Log.h"
#include "window/ClientSize.h"
#include "window/PopWidget.h"

#include <QGuiApplication>
#include <QScreen>

PopUpViews::PopUpViews(ClientHandler &handler, QCefWebView &mainView, QWidget &mainWindow)
    : m_handler(handler), m_mainView(mainView), m_mainWindow(mainWindow)
{
}

void PopUpViews::openPopUp(const QUrl &address, const QSize &size)
{
    if (!m_pages.contains(address)) {
        Log::write(Log::Severity::Warning, "window", __LINE__,
                   QStringLiteral("no pop-up for %1: not one of the application's pages").arg(address.toString()));
        return;
    }
    const QString key = address.toString();
    // An address already open does nothing, not even raising its pop-up.
    if (m_popUps.contains(key))
        return;

    auto *popUp = new PopWidget(m_handler, address, fitToPrimaryScreen(size, kSmallest), &m_mainWindow);
    m_popUps.insert(key, popUp);
    connect(popUp->view(), &QCefWebView::jsMessage, this, &PopUpViews::jsMessage);
    connect(popUp, &PopWidget::activated, this, [this](PopWidget *activated) { m_current = activated; });
    ClientHandler::Listener *popUpListener = popUp->view();
    connect(popUp, &QObject::destroyed, this, [this, key, popUp, popUpListener] {
        // Comparing the pointer keeps an older pop-up's late destruction from removing a newer
        // pop-up opened for the same address.
        if (m_popUps.value(key) == popUp)
            m_popUps.remove(key);
        // A pop-up closed while it received the requests hands them back.
        if (!m_handler.listener() || m_handler.listener() == popUpListener || !m_handler.mainWindowHandle())
            restoreMainWindow();
    });

    placeNearMainWindow(popUp);
    popUp->takeRequests();
    m_current = popUp;
    popUp->show();
}

void PopUpViews::closeCurrent()
{
    // Requests go back to the main view even with no current pop-up, since the QPointer turns null
    // once its pop-up is gone.
    restoreMainWindow();
    if (!m_current)
        return;
    // Removing the key now lets the address open again before the deferred delete runs.
    m_popUps.remove(m_current->address().toString());
    m_current->deleteLater();
    m_current = nullptr;
}

void PopUpViews::restoreMainWindow()
{
    m_handler.setListener(&m_mainView);
    m_handler.setMainWindowHandle(&m_mainWindow);
}

void PopUpViews::placeNearMainWindow(PopWidget *popUp) const
{
    // Centred on the main window's frame when it is shown, otherwise on the primary screen's work
    // area; the pop-up may extend past either.
    const QRect area = m_mainWindow.isVisible() ? m_mainWindow.frameGeometry()
                                                : QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame(QPoint(), popUp->size());
    frame.moveCenter(area.center());
    popUp->move(frame.topLeft());
}
