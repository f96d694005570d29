#pragma once

#include <QObject>
#include <QStringList>

#include "common/CommandArgs.h"

class ClientHandler;

// "downloadUrlError": fetches and installs the sync package a page names by URL, on a thread of
// its own, and tells the page the outcome as "checkLoadFile,success" / "checkLoadFile,fail".
// The download threads belong to this object and stop with it.
class PackageUrlCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSubFolder[] = "loadUrl";

    explicit PackageUrlCheck(ClientHandler &handler, QObject *parent = nullptr);

    void downloadUrlError(const CommandArgs &args, const CallbackPtr &callback);

signals:
    // An installed package replaced these files (full paths).
    void filesReplaced(const QStringList &paths);

public slots:
    // The outcomes, under the names the main window's slots had in the runtime's interface.
    void on_downloadUrlvalid();
    void on_downloadUrlInvalid();

private:
    ClientHandler &m_handler;
};
