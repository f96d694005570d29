#pragma once

#include "HttpMessage.h"

#include <QFile>
#include <QString>

// One JSON line per request (method, path, query, headers, body), so tests can check what a
// client sent. "-" writes to standard output.
class RequestLog
{
public:
    bool open(const QString &path);
    void write(const HttpRequest &request);

private:
    QFile m_file;
};
