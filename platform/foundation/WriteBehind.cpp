/*
 * Queues property-list writes for one detached background thread, which the first write starts.
 * The thread takes jobs in order, writes each with the lock released and posts the outcome to the
 * dispatch queue. The mutex guards the shared Writer state, except pending, an atomic count that
 * lets the wait and pending checks skip the lock when nothing is outstanding.
 */
#include "WriteBehind.h"

#include "Dispatch.h"
#include "PropertyList.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

namespace {

struct Job {
    std::string systemPath;
    Dictionary dictionary;
    std::function<void(bool)> completion;
};

struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue;
    bool writing { false };
    bool started { false };
    // Goes up only when a job is queued, not when one is merged, and down only after its write
    // finishes, so it equals the queue size plus any job being written.
    std::atomic<int> pending { 0 };
};

Writer& writer()
{
    // Lives for the life of the process, like its thread.
    static Writer* const s_writer = new Writer;
    return *s_writer;
}

void run()
{
    Writer& w = writer();
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.changed.wait(lock, [&] { return !w.queue.empty(); });
        Job job = std::move(w.queue.front());
        w.queue.pop_front();
        w.writing = true;
        // The write runs unlocked so callers can queue or merge jobs meanwhile; the popped job is
        // no longer in the queue, so a new write of its path is queued behind it rather than
        // merged into it.
        lock.unlock();
        bool written = writeDictionary(job.systemPath, job.dictionary);
        if (job.completion)
            dispatch::async([completion = std::move(job.completion), written] { completion(written); });
        lock.lock();
        w.writing = false;
        w.pending.fetch_sub(1);
        w.changed.notify_all();
    }
}

}

void writeDictionaryBehind(std::string_view systemPath, Dictionary dictionary, std::function<void(bool)> completion)
{
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    if (!w.started) {
        std::thread(run).detach();
        w.started = true;
    }
    for (auto& job : w.queue) {
        if (job.systemPath != systemPath)
            continue;
        // Not begun: the newer content takes its place, and only its
        // outcome is told.
        job.dictionary = std::move(dictionary);
        job.completion = std::move(completion);
        return;
    }
    w.pending.fetch_add(1);
    w.queue.push_back({ std::string(systemPath), std::move(dictionary), std::move(completion) });
    w.changed.notify_all();
}

void waitForWritesBehind()
{
    Writer& w = writer();
    if (w.pending.load() == 0)
        return;
    std::unique_lock lock(w.mutex);
    w.changed.wait(lock, [&] { return w.queue.empty() && !w.writing; });
}

bool writesBehindPending()
{
    return writer().pending.load() > 0;
}

}
