#pragma once

#include <QObject>

#include "common/CommandArgs.h"

// "downloadUrlError": fetches and installs the sync package a page names by URL, on a thread of
// its own, and reports the outcome to the page as "checkLoadFile,success" / "checkLoadFile,fail".
class PackageUrlCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr char kSubFolder[] = "loadUrl";

    using QObject::QObject;

    void downloadUrlError(const CommandArgs &args, const CallbackPtr &callback);

signals:
    // The package landed in the application directory (or the URL names no file).
    void valid();
    // The download or the package failed.
    void invalid();
};
