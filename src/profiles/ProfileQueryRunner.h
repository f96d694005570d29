#pragma once

#include "profiles/ProfileSelection.h"
#include "profiles/XPathThread.h"

#include <QObject>
#include <QQueue>
#include <QTimer>

#include <functional>
#include <memory>

class ProfileStore;

// Runs the profile commands one after another, their XPath selections on a worker thread. An
// XPath can ask for far more work than any profile needs (nested counts over every element run for
// minutes): the window must not wait for it. A selection that answers within a few milliseconds,
// as every ordinary one does, lets its command finish at once, as if it had run in place; a slower
// one lets the event loop run meanwhile, and one that runs past the bound fails its command. Its
// evaluation cannot be stopped, so the profiles it reads are handed on as copies and the worker
// finishes on the old ones by itself; while two such runaways are still at work, selections fail
// at once. Commands that arrive meanwhile wait their turn, so they see the profiles in order.
class ProfileQueryRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr int InPlaceWaitMs = 20;
    static constexpr int DefaultBoundMs = 2000;
    static constexpr int MaxRunaways = 2;

    using Then = std::function<void(bool selected, ProfileSelections &selections)>;

    explicit ProfileQueryRunner(ProfileStore &store, QObject *parent = nullptr);
    ~ProfileQueryRunner() override;

    // Runs the command now, or once the commands before it are done.
    void enqueue(std::function<void()> command);
    // For the command that is running (once per command): evaluates every selection, then calls
    // `then` with true and the matches, or with false when an XPath does not compile to a node
    // set or the evaluation ran past the bound. `then` runs before this returns when the answer
    // comes quickly, else from the event loop.
    void select(ProfileSelections selections, Then then);

    // No command running or waiting.
    bool idle() const { return !m_job && m_waiting.isEmpty(); }
    void setBound(int milliseconds) { m_boundMs = milliseconds; }

signals:
    // Emitted on the worker when its selection is done; taken over to this object's thread.
    void workerDone(QPrivateSignal);

private:
    void jobFinished();
    void boundPassed();
    // Hands the job's results to the waiting command.
    void finish();
    void runWaiting();

    ProfileStore &m_store;
    std::unique_ptr<XPathThread> m_thread;
    std::shared_ptr<XPathThread::Job> m_job; // the selection the commands wait for, if any
    Then m_then;
    ProfileSelections m_selections; // as handed to the job: which profiles it reads
    QTimer m_bound;
    int m_boundMs = DefaultBoundMs;
    QQueue<std::function<void()>> m_waiting;
    bool m_running = false;
};
