/*
 * Builds a pop-up around one QCefWebView, keeps the view the size of the window, and on each
 * activation points the handler at this pop-up again.
 */
#include "window/PopWidget.h"

#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "browser/WebPage.h"

#include <QEvent>
#include <QResizeEvent>

PopWidget::PopWidget(ClientHandler &handler, const QUrl &address, const QSize &size, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint), m_handler(handler), m_address(address)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(size);
    m_view = new QCefWebView(handler, this);
    m_view->resize(size);
    m_view->load(address);
    // The page's title names the window in the desktop's window lists.
    if (m_view->page())
        connect(m_view->page(), &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    // The widget filters its own events to catch WindowActivate; the event still goes on to normal
    // handling.
    installEventFilter(this);
}

void PopWidget::takeRequests()
{
    m_handler.setListener(m_view);
    m_handler.setMainWindowHandle(this);
}

bool PopWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::WindowActivate) {
        takeRequests();
        emit activated(this);
    }
    return QWidget::eventFilter(watched, event);
}

void PopWidget::resizeEvent(QResizeEvent *event)
{
    m_view->resize(event->size());
    QWidget::resizeEvent(event);
}
