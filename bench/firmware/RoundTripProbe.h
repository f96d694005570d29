#pragma once

#include <QObject>
#include <QThread>

#include <chrono>
#include <vector>

// Measures how fast the main thread's event loop answers: a thread of its own sends a queued
// signal every few milliseconds to an object on the main thread, which answers with a queued
// signal back; the time until the answer arrives is one round trip, as a page request waits for
// its answer.
class RoundTripProbe : public QObject
{
    Q_OBJECT
public:
    explicit RoundTripProbe(int intervalMs);
    ~RoundTripProbe() override;

    void start();
    // Stops and returns the round trips in milliseconds.
    std::vector<double> stop();

private:
    class Sender;
    class Answerer;
    QThread m_thread;
    Sender *m_sender;
    Answerer *m_answerer;
};
