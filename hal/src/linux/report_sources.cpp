#include "linux/report_sources.hpp"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace velarin::hal {
namespace {

using Clock = std::chrono::steady_clock;

// One read of a source, shared by the worker that reads it and the runs that wait for it.
struct SourceRead {
    std::function<void(SystemReport&)> source;
    std::optional<Clock::time_point> began;  // once its worker has begun it
    bool done = false;
    SystemReport part;
};

using ReadKey = std::pair<std::string, std::string>;  // folder, source

// Reads read one after the other by one worker; from `given_up` on, they are left to another (the
// worker is held by the read before it).
struct Batch {
    std::vector<std::pair<ReadKey, std::shared_ptr<SourceRead>>> reads;
    std::size_t given_up;
};

// The reads under way, by folder and source (a read leaves once it has answered), and the workers
// that read them: one worker reads a run's sources in turn, so that a run costs one wake-up of
// that worker and one of the run's thread, and no thread is made for it. A worker held by a read
// that hangs stays with it; the reads after it go to an idle worker, or to one made for them.
// Everything here is guarded by one lock.
class Reads {
public:
    // The read of `key` under way, or a new one (`started` true) when none is.
    std::shared_ptr<SourceRead> take(const ReadKey& key, const std::function<void(SystemReport&)>& source,
                                     bool& started) {
        std::shared_ptr<SourceRead>& slot = under_way_[key];
        started = slot == nullptr;
        if (started) {
            slot = std::make_shared<SourceRead>();
            slot->source = source;
        }
        return slot;
    }

    // Has an idle worker read `batch`'s reads, or a new one when none is idle (or, when the
    // system refuses a thread, this thread).
    void post(std::unique_lock<std::mutex>& lock, std::shared_ptr<Batch> batch) {
        if (batch->reads.empty()) return;
        queue_.push_back(std::move(batch));
        if (idle_ > 0) {
            work_.notify_one();
            return;
        }
        try {
            std::thread([this] { work(); }).detach();
        } catch (const std::system_error&) {
            auto own = std::move(queue_.back());
            queue_.pop_back();
            read_batch(lock, *own);
        }
    }

    std::mutex mutex;
    // Told each time a batch ends (its reads answered, or given up to another worker).
    std::condition_variable answered;

private:
    [[noreturn]] void work() {
        ::pthread_setname_np(::pthread_self(), "velarin-sources");
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle_;
            work_.wait(lock, [&] { return !queue_.empty(); });
            --idle_;
            auto batch = std::move(queue_.front());
            queue_.pop_front();
            read_batch(lock, *batch);
        }
    }

    void read_batch(std::unique_lock<std::mutex>& lock, Batch& batch) {
        for (std::size_t i = 0; i < batch.reads.size() && i < batch.given_up; ++i) {
            auto& [key, read] = batch.reads[i];
            read->began = Clock::now();
            lock.unlock();
            SystemReport part;
            try {
                read->source(part);
            } catch (const std::exception&) {
                part = {};  // a path the library cannot take, memory running out: nothing of it
            }
            lock.lock();
            read->part = std::move(part);
            read->done = true;
            const auto it = under_way_.find(key);
            if (it != under_way_.end() && it->second == read) under_way_.erase(it);
        }
        // Told with the lock released, so that the run it wakes takes the lock at once.
        lock.unlock();
        answered.notify_all();
        lock.lock();
    }

    std::map<ReadKey, std::shared_ptr<SourceRead>> under_way_;
    std::deque<std::shared_ptr<Batch>> queue_;
    std::condition_variable work_;
    int idle_ = 0;
};

Reads& reads() {
    // Never destroyed: a read still hung on its worker while the program exits must not find it gone.
    static auto* const all = new Reads();
    return *all;
}

}  // namespace

SystemReport read_report_sources(const std::filesystem::path& folder, std::span<const ReportSource> sources,
                                 std::chrono::milliseconds limit) {
    Reads& all = reads();
    std::unique_lock lock(all.mutex);
    std::vector<std::shared_ptr<SourceRead>> waited;
    waited.reserve(sources.size());
    auto batch = std::make_shared<Batch>();
    for (const ReportSource& source : sources) {
        ReadKey key{folder.string(), std::string(source.name)};
        bool started = false;
        auto read = all.take(key, source.read, started);
        if (started) batch->reads.emplace_back(std::move(key), read);
        waited.push_back(std::move(read));
    }
    batch->given_up = batch->reads.size();
    std::vector<std::shared_ptr<Batch>> batches{batch};
    all.post(lock, std::move(batch));

    // Each read is waited for until `limit` after it began. A read of this run's that goes past
    // its limit holds its worker: the reads after it go to another.
    const auto waited_by = [&](const SourceRead& read) { return *read.began + limit; };
    Clock::time_point posted = Clock::now();  // when reads of this run last went to a worker
    for (;;) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> next;
        bool waiting = false;
        for (const auto& read : waited) {
            if (read->done) continue;
            if (!read->began) {
                // Not begun yet: its worker is on the reads before it (or has yet to start).
                waiting = true;
                continue;
            }
            if (now < waited_by(*read)) {
                waiting = true;
                next = std::min(next.value_or(waited_by(*read)), waited_by(*read));
            }
        }
        if (!waiting) break;
        for (const auto& held : batches) {
            for (std::size_t i = 0; i < held->given_up; ++i) {
                const SourceRead& read = *held->reads[i].second;
                if (read.done || !read.began || now < waited_by(read)) continue;
                // Hung: the reads after it, not begun, go to another worker.
                if (i + 1 >= held->given_up) break;
                auto rest = std::make_shared<Batch>();
                rest->reads.assign(held->reads.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   held->reads.begin() + static_cast<std::ptrdiff_t>(held->given_up));
                rest->given_up = rest->reads.size();
                held->given_up = i + 1;
                batches.push_back(rest);
                all.post(lock, std::move(rest));
                posted = now;
                break;
            }
        }
        // Reads that no worker has begun (a machine too busy to run it) are waited for as long as
        // a read would be, from the moment they went to one.
        if (!next && now >= posted + limit) break;
        all.answered.wait_until(lock, next.value_or(posted + limit));
    }

    const auto limit_s = static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::seconds>(limit).count());
    SystemReport report;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (waited[i]->done) {
            merge_report(report, waited[i]->part);  // a copy: another run may wait for the same read
            continue;
        }
        SystemReport not_read;
        not_read.not_read.emplace();
        for (const std::string_view section : sources[i].sections)
            not_read.not_read->push_back({std::string(section), limit_s});
        merge_report(report, std::move(not_read));
    }
    return report;
}

}  // namespace velarin::hal
