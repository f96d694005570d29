/*
 * Sender is moved onto m_thread, where its precise timer emits ping with a steady-clock stamp in
 * nanoseconds; the queued ping reaches Answerer on the constructing thread, whose queued answer
 * carries the same stamp back to Sender::answered, which stores the elapsed milliseconds under
 * m_mutex. start() launches the thread, whose started signal starts the timer; stop() quits and
 * joins it, then copies the stored trips. The destructor quits and joins again before deleting
 * both objects, so it also covers a probe never stopped.
 */
#include "RoundTripProbe.h"

#include <QMutex>
#include <QTimer>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Lives on the probe's thread: pings on a timer, collects the answers.
class RoundTripProbe::Sender : public QObject
{
    Q_OBJECT
public:
    // The timer is a child of Sender, so moveToThread carries it to the probe's thread too.
    explicit Sender(int intervalMs) : m_timer(new QTimer(this))
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(intervalMs);
        connect(m_timer, &QTimer::timeout, this, [this] { emit ping(nowNs()); });
    }
    QTimer *m_timer;
    QMutex m_mutex;
    std::vector<double> m_trips;

signals:
    void ping(qint64 sentNs);

public slots:
    void answered(qint64 sentNs)
    {
        QMutexLocker lock(&m_mutex);
        // Nanoseconds divided by 1e6: an answer 1,500,000 ns after its ping is stored as 1.5 ms.
        m_trips.push_back((nowNs() - sentNs) / 1e6);
    }
};

// Lives on the main thread: answers at once.
class RoundTripProbe::Answerer : public QObject
{
    Q_OBJECT
signals:
    void answer(qint64 sentNs);

public slots:
    void onPing(qint64 sentNs) { emit answer(sentNs); }
};

RoundTripProbe::RoundTripProbe(int intervalMs) : m_sender(new Sender(intervalMs)), m_answerer(new Answerer)
{
    m_sender->moveToThread(&m_thread);
    connect(m_sender, &Sender::ping, m_answerer, &Answerer::onPing, Qt::QueuedConnection);
    connect(m_answerer, &Answerer::answer, m_sender, &Sender::answered, Qt::QueuedConnection);
    connect(&m_thread, &QThread::started, m_sender->m_timer, qOverload<>(&QTimer::start));
    // Emitted on the probe's thread as it ends: the timer stops where it runs.
    connect(&m_thread, &QThread::finished, m_sender->m_timer, &QTimer::stop, Qt::DirectConnection);
}

RoundTripProbe::~RoundTripProbe()
{
    m_thread.quit();
    m_thread.wait();
    delete m_sender;
    delete m_answerer;
}

void RoundTripProbe::start()
{
    m_thread.start();
}

std::vector<double> RoundTripProbe::stop()
{
    m_thread.quit();
    m_thread.wait();
    QMutexLocker lock(&m_sender->m_mutex);
    return m_sender->m_trips;
}

#include "RoundTripProbe.moc"
