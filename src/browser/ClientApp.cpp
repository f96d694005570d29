/*
 * Prepares the process environment for Qt WebEngine, holds the runtime settings, configures the
 * shared default profile on first use and assembles the bridge page script. prepareEnvironment
 * must run before the QApplication exists. initialize must come before the first profile() call,
 * since the profile reads the settings only then.
 */
#include "browser/ClientApp.h"

#include "browser/LocalFileGuard.h"

#include <QDir>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <unistd.h>

static void initBrowserResources()
{
    // The bridge script lives in this static library's resources.
    Q_INIT_RESOURCE(browser);
}

ClientApp::ClientApp()
{
    initBrowserResources();
}

void ClientApp::prepareEnvironment()
{
    // Chromium refuses to run its sandbox as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without an X server the browser still runs, drawing in software.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // No GPU on these machines, and no background traffic to hosts the program never asked for.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char *flag : {"--disable-gpu", "--disable-background-networking",
                             "--disable-component-update"}) {
        // A switch already present, whether set by the user or by an earlier call, is not added
        // twice.
        if (!flags.contains(flag))
            flags += QByteArray(" ") + flag;
    }
    // trimmed() drops the leading space left when the variable started empty.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void ClientApp::initialize(const Settings &settings)
{
    m_settings = settings;
}

QWebEngineProfile *ClientApp::profile()
{
    // Settings are applied only on this first call; a later initialize no longer changes the
    // profile.
    if (m_profile)
        return m_profile;
    m_profile = QWebEngineProfile::defaultProfile();
    if (!m_settings.cachePath.isEmpty())
        m_profile->setCachePath(m_settings.cachePath);
    // Session cookies are kept across runs only when persistSessionCookies is set; otherwise only
    // cookies that are themselves persistent are stored.
    m_profile->setPersistentCookiesPolicy(m_settings.persistSessionCookies
                                              ? QWebEngineProfile::ForcePersistentCookies
                                              : QWebEngineProfile::AllowPersistentCookies);
    m_profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    m_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    // ... but only to the application's own pages.
    m_profile->setUrlRequestInterceptor(new LocalFileGuard(m_profile));
    return m_profile;
}

QWebEngineScript ClientApp::bridgeScript()
{
    QByteArray source;
    for (const char *path : {":/qtwebchannel/qwebchannel.js", ":/browser/bridge.js"}) {
        QFile file(QString::fromLatin1(path));
        // A resource that cannot be opened is skipped without error, leaving the script shorter.
        if (file.open(QIODevice::ReadOnly))
            source += file.readAll() + "\n";
    }
    QWebEngineScript script;
    script.setName(QStringLiteral("velmora-bridge"));
    script.setSourceCode(QString::fromUtf8(source));
    // Runs before any of the page's own scripts, in the page's world so they can call its
    // functions, and only in the top frame.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}
