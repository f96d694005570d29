#pragma once

#include <QString>
#include <QVector>

#include "common/CommandArgs.h"

// The command table: names compared case-sensitively, in table order; the first equal name runs.
class CommandDispatcher
{
public:
    struct Entry {
        QString name;
        CommandFn run;
    };

    void setTable(QVector<Entry> table) { m_table = std::move(table); }
    const QVector<Entry> &table() const { return m_table; }

    // False when no entry has the name: the request is dropped without an answer.
    bool dispatch(const QString &name, const CommandArgs &args, const CallbackPtr &callback) const;

private:
    QVector<Entry> m_table;
};
