#pragma once

#include "HttpMessage.h"

#include <QByteArray>

// The content of the multipart/form-data part with that field name, or empty.
QByteArray multipartField(const HttpRequest &request, const QByteArray &name);
