#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QWebEngineProfile;
class QWebEngineScript;

// The browser runtime's application object: the runtime settings the program starts with, the
// browser profile every view shares (cache, persistent cookies), and the page script that gives
// every page cefQuery, cefQueryCancel and setMessageCallback.
class ClientApp
{
public:
    struct Settings {
        QString cachePath;            // temporary directory + "/Cache"
        bool persistSessionCookies = true;
        QColor backgroundColor = QColor::fromRgba(0xFF222529);
    };

    ClientApp();

    // Environment the embedded browser needs before the first QApplication exists
    // (sandbox off as root, software rendering without an X server, extra switches).
    static void prepareEnvironment();

    void initialize(const Settings &settings);

    QStringList cookieableSchemes() const { return m_cookieableSchemes; }
    QColor backgroundColor() const { return m_settings.backgroundColor; }
    // Created on first use (a QApplication must exist).
    QWebEngineProfile *profile();

    // The page script (qwebchannel.js + bridge.js) every view installs in its page.
    static QWebEngineScript bridgeScript();

private:
    Settings m_settings;
    QStringList m_cookieableSchemes{QStringLiteral("http"), QStringLiteral("https")};
    QWebEngineProfile *m_profile = nullptr;
};
