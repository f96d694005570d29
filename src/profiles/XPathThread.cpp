#include "profiles/XPathThread.h"

#include "profiles/ProfileXPath.h"

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

std::atomic<int> g_runaways{0};

// pugixml cannot be told to stop an evaluation, but every node set it builds takes memory from
// the allocation functions it is given. Once a job is abandoned, its thread is refused memory by
// an exception, which unwinds the evaluation at once (pugixml keeps its temporary memory in scope
// guards, and nothing on that path is noexcept); ProfileXPath takes it as a failed selection.
// Merely returning no memory would leave pugixml going on with partial node sets for many
// seconds. Other threads, and this one before it is abandoned, get memory as always.
thread_local const std::atomic<bool> *t_abandoned = nullptr;

void *allocate(size_t size)
{
    if (t_abandoned && t_abandoned->load(std::memory_order_relaxed))
        throw std::bad_alloc();
    return std::malloc(size);
}

void deallocate(void *pointer)
{
    std::free(pointer);
}

// Installed before main() runs, before any thread exists: pugixml's own functions are malloc and
// free too, so memory allocated either way is freed alike.
struct AllocatorInstaller {
    AllocatorInstaller() { pugi::set_memory_management_functions(allocate, deallocate); }
} g_allocatorInstaller;

} // namespace

class XPathThread::Job
{
public:
    ProfileSelections selections;
    bool compiled = true;
    std::function<void()> finished;
    std::mutex mutex;
    std::condition_variable done;
    bool isDone = false;
    std::atomic<bool> abandoned{false};
};

struct XPathThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::shared_ptr<Job> next;
    std::shared_ptr<Job> current;
    bool quit = false;      // end when idle
    bool abandoned = false; // given up while at work: counted as a runaway until it ends

    void run()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return next || quit; });
                if (!next || quit)
                    break;
                job = current = std::move(next);
            }
            evaluate(*job);
            std::lock_guard<std::mutex> lock(mutex);
            current.reset();
            if (quit)
                break;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (abandoned)
            --g_runaways;
    }

    static void evaluate(Job &job)
    {
        t_abandoned = &job.abandoned;
        ProfileSelections selections = job.selections;
        bool compiled = true;
        for (ProfileSelection &selection : selections) {
            pugi::xml_node first;
            compiled = compiled
                && (selection.firstOnly ? ProfileXPath::selectFirst(*selection.document, selection.xpath, &first)
                                        : ProfileXPath::selectAll(*selection.document, selection.xpath, &selection.nodes));
            if (selection.firstOnly && first)
                selection.nodes = {first};
        }
        t_abandoned = nullptr;
        std::lock_guard<std::mutex> lock(job.mutex);
        job.selections = std::move(selections);
        job.compiled = compiled;
        job.isDone = true;
        job.done.notify_all();
        if (!job.abandoned && job.finished)
            job.finished();
    }

    // Under `mutex`.
    void abandonCurrent()
    {
        quit = true;
        wake.notify_one();
        if (!current || abandoned)
            return;
        std::lock_guard<std::mutex> lock(current->mutex);
        if (current->isDone)
            return;
        current->abandoned = true;
        abandoned = true;
        ++g_runaways;
    }
};

XPathThread::XPathThread() : m_state(std::make_shared<State>())
{
    std::thread(&State::run, m_state).detach();
}

XPathThread::~XPathThread()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->abandonCurrent();
}

std::shared_ptr<XPathThread::Job> XPathThread::start(ProfileSelections selections, std::function<void()> finished)
{
    auto job = std::make_shared<Job>();
    job->selections = std::move(selections);
    job->finished = std::move(finished);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->next = job;
    m_state->wake.notify_one();
    return job;
}

bool XPathThread::waitFor(const std::shared_ptr<Job> &job, int milliseconds)
{
    std::unique_lock<std::mutex> lock(job->mutex);
    return job->done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return job->isDone; });
}

bool XPathThread::results(const std::shared_ptr<Job> &job, ProfileSelections *selections)
{
    std::lock_guard<std::mutex> lock(job->mutex);
    *selections = job->selections;
    return job->compiled;
}

void XPathThread::abandon()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->abandonCurrent();
}

int XPathThread::runaways()
{
    return g_runaways.load();
}
