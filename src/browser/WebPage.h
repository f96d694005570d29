#pragma once

#include <QWebEnginePage>

class ClientHandler;

// The page of one view: new windows open in the system's browser instead of a view of ours,
// and the page's console goes to the debug output.
class WebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    WebPage(QWebEngineProfile *profile, ClientHandler &handler, QObject *parent = nullptr);

signals:
    // A main-frame navigation is starting: the current document and its queries are going away.
    void mainFrameNavigating(const QUrl &url);

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceId) override;

private:
    ClientHandler &m_handler;
};
