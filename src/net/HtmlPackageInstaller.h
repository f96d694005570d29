#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

// Puts an unpacked HTML package (tupdates/html/ready) in place over the page files in
// view/device/: folders first, then every file, each copy retried 30 times 100 ms apart while
// the destination is not accessible; after that the user chooses between another round and
// giving up. The retries are timer-driven, so the event loop runs on meanwhile. The ready folder
// is cleared in the end, whatever the outcome. Nothing is written outside view/device/.
class HtmlPackageInstaller : public QObject
{
    Q_OBJECT
public:
    static constexpr int AttemptsPerRound = 30;
    static constexpr int RetryDelayMs = 100;

    // Asked after a failed round with the destination path; true = try another round.
    using RetryPrompt = std::function<bool(const QString &destination)>;

    explicit HtmlPackageInstaller(QObject *parent = nullptr);

    // Replaces the message box (tests answer it themselves).
    void setRetryPrompt(RetryPrompt prompt) { m_prompt = std::move(prompt); }
    bool isRunning() const { return m_running; }

    // Starts the installation; finished() tells how it ended.
    void start();

    // The message box the user answers: Retry (true) or Cancel.
    static bool askRetry(const QString &destination);

signals:
    // True when every file of the package is in place.
    void finished(bool installed);

private:
    bool plan();
    void copyNext();
    bool copyOne(const QString &source, const QString &destination) const;
    void end(bool installed);
    static void clear();

    RetryPrompt m_prompt;
    QVector<QPair<QString, QString>> m_files; // source, destination
    int m_next = 0;
    int m_attempts = 0;
    bool m_running = false;
    QTimer m_retry;
};
