#pragma once

#include <QList>
#include <QMap>
#include <QString>

// Where a request's text variables go.
enum class VariableLayout { Unset = 0, InQuery = 1, FormEncoded = 2, Multipart = 3 };

// One file to upload; its whole content is sent as one multipart part.
struct HttpRequestFile {
    QString fieldName;
    QString localPath;
    QString uploadName; // empty: the file name of localPath is announced
    QString mimeType;   // empty: the part has no Content-Type line
};

// The description of one call to the vendor API server.
struct HttpRequestRecord {
    explicit HttpRequestRecord(const QString &url = QString(), const QString &method = QStringLiteral("GET"));

    // Replaces the value of an existing key. Variables are kept sorted by key.
    void addVariable(const QString &key, const QString &value);
    void addFile(const QString &fieldName, const QString &localPath, const QString &uploadName,
                 const QString &mimeType);

    QString url;
    QString method;
    VariableLayout layout = VariableLayout::Unset;
    QMap<QString, QString> variables;
    QList<HttpRequestFile> files;
};
