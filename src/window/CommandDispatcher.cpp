/*
 * Keeps the command table together with a name-to-position hash, so each request finds its command
 * with one lookup.
 */
#include "window/CommandDispatcher.h"

void CommandDispatcher::setTable(QVector<Entry> table)
{
    m_table = std::move(table);
    m_index.clear();
    for (int i = 0; i < m_table.size(); ++i) {
        // Skipping names already indexed keeps the first entry of a duplicated name, matching
        // table order.
        if (!m_index.contains(m_table.at(i).name))
            m_index.insert(m_table.at(i).name, i);
    }
}

bool CommandDispatcher::dispatch(const QString &name, const CommandArgs &args,
                                 const CallbackPtr &callback) const
{
    const auto found = m_index.constFind(name);
    if (found == m_index.constEnd())
        return false;
    m_table.at(found.value()).run(args, callback);
    return true;
}
