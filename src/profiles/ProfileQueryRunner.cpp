#include "profiles/ProfileQueryRunner.h"

#include "common/Log.h"
#include "profiles/ProfileStore.h"

#include <QSet>

namespace {

QString shortened(const QString &xpath)
{
    return xpath.size() <= 120 ? xpath : xpath.left(120) + QStringLiteral("...");
}

void logWarning(const QString &text)
{
    Log::write(Log::Severity::Warning, "profiles", __LINE__, text);
}

} // namespace

ProfileQueryRunner::ProfileQueryRunner(ProfileStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &ProfileQueryRunner::boundPassed);
    connect(this, &ProfileQueryRunner::workerDone, this, &ProfileQueryRunner::jobFinished, Qt::QueuedConnection);
}

// A thread still at work is abandoned with it: it never reports to this object again.
ProfileQueryRunner::~ProfileQueryRunner() = default;

void ProfileQueryRunner::enqueue(std::function<void()> command)
{
    m_waiting.enqueue(std::move(command));
    runWaiting();
}

void ProfileQueryRunner::runWaiting()
{
    if (m_running)
        return;
    m_running = true;
    while (!m_job && !m_waiting.isEmpty())
        m_waiting.dequeue()();
    m_running = false;
}

void ProfileQueryRunner::select(ProfileSelections selections, Then then)
{
    if (XPathThread::runaways() >= MaxRunaways) {
        logWarning(QStringLiteral("profile query refused while %1 earlier ones still run: %2")
                       .arg(XPathThread::runaways())
                       .arg(shortened(selections.empty() ? QString() : selections.front().xpath)));
        then(false, selections);
        return;
    }
    if (!m_thread)
        m_thread = std::make_unique<XPathThread>();
    m_selections = selections;
    m_then = std::move(then);
    // Called on the worker: only the news crosses over, through the event loop.
    m_job = m_thread->start(std::move(selections), [this] { emit workerDone(QPrivateSignal()); });
    if (XPathThread::waitFor(m_job, InPlaceWaitMs)) {
        finish();
        return;
    }
    m_bound.start(qMax(0, m_boundMs - InPlaceWaitMs));
}

void ProfileQueryRunner::jobFinished()
{
    // The news may also be of a job that was handed over in place long ago.
    if (!m_job || !XPathThread::waitFor(m_job, 0))
        return;
    m_bound.stop();
    finish();
    runWaiting();
}

void ProfileQueryRunner::boundPassed()
{
    if (!m_job)
        return;
    if (XPathThread::waitFor(m_job, 0)) {
        jobFinished();
        return;
    }
    logWarning(QStringLiteral("profile query stopped after %1 ms: %2").arg(m_boundMs).arg(shortened(m_selections.front().xpath)));
    m_thread->abandon();
    m_thread.reset();
    // The worker goes on reading these documents: the commands get copies to change from now on.
    QSet<QString> detached;
    for (const ProfileSelection &selection : m_selections) {
        if (!detached.contains(selection.path))
            m_store.detachDocument(selection.path);
        detached.insert(selection.path);
    }
    m_job.reset();
    Then then = std::move(m_then);
    ProfileSelections selections = std::move(m_selections);
    then(false, selections);
    runWaiting();
}

void ProfileQueryRunner::finish()
{
    ProfileSelections selections;
    const bool compiled = XPathThread::results(m_job, &selections);
    m_job.reset();
    m_selections.clear();
    Then then = std::move(m_then);
    then(compiled, selections);
}
