#include "linux/report_sources.hpp"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace velarin::hal {
namespace {

using Clock = std::chrono::steady_clock;

// One read of a source, shared by the thread that reads and the runs that wait for it.
struct SourceRead {
    explicit SourceRead(Clock::time_point began) : began(began) {}
    const Clock::time_point began;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    SystemReport part;
};

using ReadKey = std::pair<std::string, std::string>;  // folder, source

// The reads under way, by folder and source; a read leaves once it has answered.
class ReadsUnderWay {
public:
    // The read of `key` under way, or a new one (`started` true) when none is.
    std::shared_ptr<SourceRead> take(const ReadKey& key, Clock::time_point now, bool& started) {
        std::lock_guard lock(mutex_);
        std::shared_ptr<SourceRead>& slot = reads_[key];
        started = slot == nullptr;
        if (started) slot = std::make_shared<SourceRead>(now);
        return slot;
    }
    void answered(const ReadKey& key, const std::shared_ptr<SourceRead>& read) {
        std::lock_guard lock(mutex_);
        const auto it = reads_.find(key);
        if (it != reads_.end() && it->second == read) reads_.erase(it);
    }

private:
    std::mutex mutex_;
    std::map<ReadKey, std::shared_ptr<SourceRead>> reads_;
};

ReadsUnderWay& reads_under_way() {
    // Never destroyed: a read still hung on its thread while the program exits must not find it gone.
    static auto* const reads = new ReadsUnderWay();
    return *reads;
}

void run_read(const ReadKey& key, const std::shared_ptr<SourceRead>& read,
              const std::function<void(SystemReport&)>& source) {
    SystemReport part;
    try {
        source(part);
    } catch (const std::exception&) {
        part = {};  // a path the library cannot take, memory running out: nothing of it
    }
    reads_under_way().answered(key, read);
    std::lock_guard lock(read->mutex);
    read->part = std::move(part);
    read->done = true;
    read->answered.notify_all();
}

// Starts the read on a thread of its own; on this one when the system refuses a thread.
void start_read(ReadKey key, std::shared_ptr<SourceRead> read, std::function<void(SystemReport&)> source) {
    try {
        std::thread([key, read, source = std::move(source)] { run_read(key, read, source); }).detach();
    } catch (const std::system_error&) {
        run_read(key, read, source);
    }
}

}  // namespace

SystemReport read_report_sources(const std::filesystem::path& folder, std::span<const ReportSource> sources,
                                 std::chrono::milliseconds limit) {
    std::vector<std::shared_ptr<SourceRead>> reads;
    reads.reserve(sources.size());
    for (const ReportSource& source : sources) {
        ReadKey key{folder.string(), std::string(source.name)};
        bool started = false;
        auto read = reads_under_way().take(key, Clock::now(), started);
        if (started) start_read(std::move(key), read, source.read);
        reads.push_back(std::move(read));
    }
    const auto limit_s = static_cast<std::uint32_t>(std::chrono::ceil<std::chrono::seconds>(limit).count());
    SystemReport report;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SourceRead& read = *reads[i];
        std::unique_lock lock(read.mutex);
        if (read.answered.wait_until(lock, read.began + limit, [&] { return read.done; })) {
            merge_report(report, read.part);  // a copy: another run may wait for the same read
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
