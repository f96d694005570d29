#pragma once

#include "profiles/ProfileSelection.h"

#include <functional>
#include <memory>

// A thread that evaluates the XPath selections of the profile commands, one job at a time.
// pugixml cannot stop an evaluation once it runs, so a job that takes too long is abandoned
// instead: its thread finishes it on its own (on documents nobody changes any more), then ends.
class XPathThread
{
public:
    class Job;

    XPathThread();
    // Ends the thread once it is idle; a thread still at work is abandoned.
    ~XPathThread();
    XPathThread(const XPathThread &) = delete;
    XPathThread &operator=(const XPathThread &) = delete;

    // Starts evaluating the selections (the thread must be idle). `finished` is called on this
    // thread's side of the job when it is done, unless the job was abandoned first: it must only
    // hand the news on (post an event), never touch the job's documents.
    std::shared_ptr<Job> start(ProfileSelections selections, std::function<void()> finished);

    // Waits at most `milliseconds` for the job; true when it is done.
    static bool waitFor(const std::shared_ptr<Job> &job, int milliseconds);
    // The selections with their nodes, and whether every XPath compiled to a node set. Only after
    // the job is done.
    static bool results(const std::shared_ptr<Job> &job, ProfileSelections *selections);

    // Gives up the job in progress: `finished` will not be called, the thread ends after it and
    // takes no other job.
    void abandon();

    // Abandoned threads still at work, in the whole process.
    static int runaways();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
