#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class E2eApp;

// Uses the shipped pages of a running program as a person would: clicks, values typed, keys
// pressed, and what the page shows. Every step waits until the page can take it.
class PageDriver
{
public:
    explicit PageDriver(E2eApp &app) : m_app(app) {}

    bool waitFor(const QString &condition, int timeoutMs = 10000);
    // Clicks the first element matching `selector` (inside `within`) whose text holds `text`.
    bool click(const QString &selector, const QString &text = QString(), const QString &within = QStringLiteral("body"));
    // Gives an input or select a value and tells the page with that event.
    bool setValue(const QString &selector, const QString &value, const char *event = "change");
    // Real key presses (xdotool's key names) into the program's window.
    void pressKeys(const QString &keys);

    QString bodyText();
    QString toastText();
    // The steps of the open macro editor as screen readers hear them ("1. Press A").
    QStringList editorSteps();

    QByteArray conf() const;
    // Waits until conf.xml holds the text.
    bool confHolds(const QByteArray &text, int timeoutMs = 5000) const;
    // Drives the simulator inside the running program (its socket is rizer.sock); its answer line.
    QString rizerctl(const QStringList &arguments) const;

private:
    E2eApp &m_app;
};

// A JavaScript string literal of the text.
QString jsString(const QString &text);
// A file below tests/fixtures.
QByteArray fixture(const QString &name);
// The settings file the program ships with.
QByteArray shippedConf();
// The macros of a key-map file, one line per macro with its steps, for comparing two of them.
QStringList macroLines(const QByteArray &xml);
