#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "common/CommandArgs.h"

// The command table: names compared case-sensitively; of equal names the first in table order
// runs (looked up by hash: the page asks for a command for every control it draws).
class CommandDispatcher
{
public:
    struct Entry {
        QString name;
        CommandFn run;
    };

    void setTable(QVector<Entry> table);
    const QVector<Entry> &table() const { return m_table; }

    // False when no entry has the name: the request is dropped without an answer.
    bool dispatch(const QString &name, const CommandArgs &args, const CallbackPtr &callback) const;

private:
    QVector<Entry> m_table;
    QHash<QString, int> m_index; // name -> its first entry
};
