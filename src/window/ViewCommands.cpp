/*
 * Carries out the page's view commands against the handler's main browser, the pop-up views and
 * the desktop. Addresses for the views go through the application's page list, and any address the
 * list does not know is refused. Addresses for the system browser must be web or mail addresses.
 * loadurl, openView and closeView never answer their callback, and any command missing its
 * argument returns silently.
 */
#include "window/ViewCommands.h"

#include "browser/ClientHandler.h"
#include "browser/QCefWebView.h"
#include "common/Log.h"
#include "window/ClientSize.h"
#include "window/PopUpViews.h"

#include <QDesktopServices>

namespace {

// Only addresses a web browser serves: a local file handed to the desktop could be a launcher.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS:" passes, while file:, ftp: or an address
    // with no scheme do not.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("mailto"));
}

} // namespace

void ViewCommands::loadurl(const CommandArgs &args, const CallbackPtr &)
{
    if (!Args::has(args, "url"))
        return;
    const QString url = Args::text(args, "url");
    QCefWebView *browser = m_handler.getMainBrowser();
    // Only the application's own pages: any other file would not load (and could not use the bridge).
    const QUrl address = url.isEmpty() ? QUrl() : m_pages.pageUrl(url);
    if (!browser || address.isEmpty()) {
        m_handler.sendOnBrowserMsg(QStringLiteral("loadUrlError"));
        return;
    }
    browser->load(address);
}

void ViewCommands::goback(const CommandArgs &, const CallbackPtr &callback)
{
    if (QCefWebView *browser = m_handler.getMainBrowser())
        browser->back();
    // Success is answered even when there is no main browser and nothing moved.
    replySuccess(callback, QStringLiteral("goback"));
}

void ViewCommands::goforward(const CommandArgs &, const CallbackPtr &callback)
{
    if (QCefWebView *browser = m_handler.getMainBrowser())
        browser->forward();
    replySuccess(callback, QStringLiteral("goforward"));
}

void ViewCommands::openUrl(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::has(args, "url"))
        return;
    // Tolerant parsing accepts common mistakes in the text before the scheme check decides.
    const QUrl url(Args::text(args, "url"), QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        replyFailure(callback, 0, QStringLiteral("open failed: not a web address"));
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        replyFailure(callback, 0, QStringLiteral("open failed"));
        return;
    }
    replySuccess(callback, QStringLiteral("open successed"));
}

void ViewCommands::openView(const CommandArgs &args, const CallbackPtr &)
{
    if (!Args::hasAll(args, {"relativeUrl", "size"}))
        return;
    // A size without "," has no height: nothing opens.
    const QString size = Args::text(args, "size");
    if (!size.contains(QLatin1Char(',')))
        return;
    const QString relativeUrl = Args::text(args, "relativeUrl");
    // An empty address means the page list does not know the relative address; that case is only
    // logged, and the caller gets no answer.
    const QUrl address = m_pages.pageUrl(relativeUrl);
    if (address.isEmpty()) {
        Log::write(Log::Severity::Warning, "window", __LINE__,
                   QStringLiteral("openView: %1 is not one of the application's pages").arg(relativeUrl));
        return;
    }
    m_popUps.openPopUp(address, parseClientSize(size));
}

void ViewCommands::closeView(const CommandArgs &, const CallbackPtr &)
{
    m_popUps.closeCurrent();
}

void ViewCommands::sendMsgToMainBrowser(const CommandArgs &args, const CallbackPtr &callback)
{
    if (!Args::has(args, "msg"))
        return;
    // Success is answered once the text is handed to the handler, whatever the main page then does
    // with it.
    m_handler.sendOnBrowserMsg(Args::text(args, "msg"));
    replySuccess(callback, QStringLiteral("sendMsgToMainBrowser success"));
}
