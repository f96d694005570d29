#include "browser/WebPage.h"

#include "browser/ClientHandler.h"
#include "common/LogCategories.h"

namespace {

// Receives the first navigation of a would-be pop-up, hands its address to the system's browser
// and goes away: no view is ever created for it.
class PopupCatcher : public QWebEnginePage
{
public:
    PopupCatcher(QWebEngineProfile *profile, ClientHandler &handler) : QWebEnginePage(profile), m_handler(handler) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (!m_done) {
            m_done = true;
            m_handler.OnBeforePopup(url);
            deleteLater();
        }
        return false;
    }

private:
    ClientHandler &m_handler;
    bool m_done = false;
};

} // namespace

WebPage::WebPage(QWebEngineProfile *profile, ClientHandler &handler, QObject *parent)
    : QWebEnginePage(profile, parent), m_handler(handler)
{
}

QWebEnginePage *WebPage::createWindow(WebWindowType)
{
    return new PopupCatcher(profile(), m_handler);
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Navigation is never blocked; the bridge only learns that the old document is going.
    if (isMainFrame)
        emit mainFrameNavigating(url);
    return true;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                       int lineNumber, const QString &sourceId)
{
    qCDebug(lcBrowser).noquote() << "js:" << sourceId << lineNumber << message;
}
