#pragma once

#include <QUrl>
#include <QWidget>

class ClientHandler;
class QCefWebView;

// A pop-up view: a frameless dialog window whose whole area is one browser view showing a page of
// the application. Activating it makes its view the one that receives page requests and itself
// the window that window requests move. Closing it by any means deletes it.
class PopWidget : public QWidget
{
    Q_OBJECT
public:
    PopWidget(ClientHandler &handler, const QUrl &address, const QSize &size, QWidget *parent);

    QCefWebView *view() const { return m_view; }
    QUrl address() const { return m_address; }

    // Makes this pop-up the target of page requests and window requests.
    void takeRequests();

signals:
    void activated(PopWidget *popUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ClientHandler &m_handler;
    QUrl m_address;
    QCefWebView *m_view = nullptr;
};
