#pragma once

#include <QStringList>
#include <QTemporaryDir>

// Sends the program log to a temporary file for the lifetime of the object.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    // The message texts (after the "] " of each line), in order.
    QStringList messages() const;
    bool contains(const QString &message) const { return messages().contains(message); }

private:
    QTemporaryDir m_dir;
};
