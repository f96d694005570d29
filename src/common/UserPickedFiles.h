#pragma once

#include <QSet>
#include <QString>

// The files the user picked in the client's file dialogs during this run. A page may name them
// for export and import although they lie outside the application directory: the user chose them.
class UserPickedFiles
{
public:
    void remember(const QString &path);
    // Exactly a picked path (compared after cleaning ".", ".." and doubled "/").
    bool contains(const QString &path) const;

private:
    QSet<QString> m_paths;
};
