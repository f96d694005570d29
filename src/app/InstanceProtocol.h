#pragma once

#include <QString>
#include <QStringList>

// The single-instance wire format: commands and answers are texts ended by ";".
namespace InstanceProtocol {

// The local server's name; both instances use it.
extern const char kServerName[];

// What a connected client may send before its command ends with ";": "CMD:show;" is 9 bytes. A
// client with this much pending is dropped, so no client can make the running instance hold more.
constexpr int kMaxPendingBytes = 4096;

QString showCommand();                  // "CMD:show;"
QString response(qint64 processId);     // "RES:<pid>;"
// The running instance's pid from the collected answer text; false while it is incomplete.
bool parseResponse(const QString &buffer, quint64 *processId);

struct Item {
    bool isCommand = false; // started with "CMD:"
    QString text;           // a command: the text between "CMD:" and ";"; otherwise the whole text
};
struct Walk {
    QList<Item> items;      // every ";"-terminated text, in order
    int consumed = 0;       // characters used; an unterminated rest stays for the next read
};
Walk walk(const QString &text);

} // namespace InstanceProtocol
