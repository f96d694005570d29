/*
 * Drives the program's pages through E2eApp: each action is a JavaScript snippet that eval runs in
 * the page, and waitFor runs it again and again until it returns true or the timeout ends, so a
 * click or value only lands once the element exists and is enabled. Text goes into those snippets
 * only through jsString, which turns it into a quoted JavaScript literal. Key presses and the
 * simulator are reached outside the page, through the xdotool and rizerctl processes, while conf
 * and confHolds read the settings file from the app's folder. The free helpers load fixture and
 * shipped files and flatten a key-map XML into lines that can be compared.
 */
#include "PageDriver.h"

#include "E2eApp.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QVariant>
#include <QXmlStreamReader>

bool PageDriver::waitFor(const QString &condition, int timeoutMs)
{
    // Each poll gives the condition up to 2000 ms to evaluate; a result whose toBool is false is
    // polled again until timeoutMs runs out.
    return E2eApp::waitUntil([&] { return m_app.eval(condition, 2000).toBool(); }, timeoutMs);
}

bool PageDriver::click(const QString &selector, const QString &text, const QString &within)
{
    // The snippet returns false while the scope or an enabled match is missing, so waitFor keeps
    // retrying for up to 5 s; with the default empty text, includes('') is true and the first
    // match is clicked.
    return waitFor(QStringLiteral(
        "(function () {"
        "  var scope = document.querySelector(%3); if (!scope) return false;"
        "  var found = Array.from(scope.querySelectorAll(%1)).find(function (e) { return e.textContent.includes(%2); });"
        "  if (!found || found.disabled) return false;"
        "  found.click(); return true;"
        "})()").arg(jsString(selector), jsString(text), jsString(within)), 5000);
}

bool PageDriver::setValue(const QString &selector, const QString &value, const char *event)
{
    // The event bubbles so listeners on ancestors see it too; the event name goes in raw inside
    // quotes rather than through jsString, so it must be a plain name such as change or input.
    return waitFor(QStringLiteral(
        "(function () {"
        "  var e = document.querySelector(%1); if (!e || e.disabled) return false;"
        "  e.value = %2; e.dispatchEvent(new Event('%3', { bubbles: true })); return true;"
        "})()").arg(jsString(selector), jsString(value), QLatin1String(event)), 5000);
}

void PageDriver::pressKeys(const QString &keys)
{
    // Focuses the window with exactly that title and waits (--sync) until focus has moved, so the
    // key presses that follow reach it.
    QProcess::execute(QStringLiteral("xdotool"), {"search", "--name", "^Velmora Hub$", "windowfocus", "--sync"});
    QProcess::execute(QStringLiteral("xdotool"), {"key", keys});
}

QString PageDriver::bodyText()
{
    return m_app.eval(QStringLiteral("document.body.innerText")).toString();
}

QString PageDriver::toastText()
{
    // Several toasts come back as one string, e.g. "A | B"; no toasts give an empty string, which
    // callers poll on.
    return m_app.eval(QStringLiteral("Array.from(document.querySelectorAll('.toast-text'), e => e.textContent).join(' | ')"))
        .toString();
}

QStringList PageDriver::editorSteps()
{
    return m_app.eval(QStringLiteral("Array.from(document.querySelectorAll('.dialog .step'))"
                                     ".map(function (s) { return s.getAttribute('aria-label'); })"))
        .toVariant().toStringList();
}

QByteArray PageDriver::conf() const
{
    return m_app.readFile(QStringLiteral("Resources/profiles/conf.xml"));
}

bool PageDriver::confHolds(const QByteArray &text, int timeoutMs) const
{
    // Re-reads the whole file on every poll, so it passes as soon as any write holds the bytes
    // anywhere in the file.
    return E2eApp::waitUntil([&] { return conf().contains(text); }, timeoutMs);
}

QString PageDriver::rizerctl(const QStringList &arguments) const
{
    QProcess tool;
    // The binary and its socket both come from the app's folder; the caller's arguments follow
    // --socket.
    tool.start(m_app.filePath(QStringLiteral("rizerctl")),
               QStringList{QStringLiteral("--socket"), m_app.filePath(QStringLiteral("rizer.sock"))} + arguments);
    // Waits up to 10 s and returns only standard output, trimmed, so a reply such as "ok 04"
    // compares directly.
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QString jsString(const QString &text)
{
    // Serialises a one-element JSON array and strips the brackets: for a"b the compact JSON is
    // ["a\"b"], leaving "a\"b", quotes and escapes included, which JavaScript reads as the same
    // string.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(VELMORA_FIXTURES "/") + name);
    // A missing or unreadable file gives an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray shippedConf()
{
    QFile file(QStringLiteral(VELMORA_SHIPPED_CONF));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList macroLines(const QByteArray &xml)
{
    QStringList lines;
    QXmlStreamReader reader(xml);
    int depth = 0; // 1 the root, 2 a macro, 3 a step
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth drops at each end tag before the start-tag check, so the next sibling macro comes
        // back to depth 2.
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        // Each depth-2 element starts a new line; an attribute the element lacks leaves nothing
        // after its equals sign.
        if (++depth == 2) {
            lines << QStringLiteral("%1 flag=%2 scanCode=%3 playType=%4 playCount=%5:")
                         .arg(a.value("name"), a.value("flag"), a.value("scanCode"), a.value("playType"), a.value("playCount"));
        } else if (depth == 3) {
            // A step appends to the line of the macro that holds it, e.g. " down=05"; elements
            // deeper than 3 are ignored.
            lines.last() += QStringLiteral(" %1=%2").arg(a.value("task"), a.value("value"));
        }
    }
    return lines;
}
