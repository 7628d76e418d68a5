#include "canvas/parallel_bands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvel::raster {

namespace {

std::atomic<int> requested_threads{0};
std::atomic<bool> split_small_layers{false};

// One a core, at most 16, unless KORVEL_PAINT_THREADS names a count (1:
// everything on the calling thread, for comparisons).
int default_threads() {
    static const int n = [] {
        if (const char* text = std::getenv("KORVEL_PAINT_THREADS")) {
            const int wanted = std::atoi(text);
            if (wanted > 0) return std::min(wanted, 64);
        }
        return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    }();
    return n;
}

// Worker threads that wait for the tasks of one run at a time; they live
// until the process ends.
class Pool {
public:
    static Pool& instance() {
        static Pool* pool = new Pool;  // never destroyed: workers may still wait at exit
        return *pool;
    }

    void run(int count, int threads, const std::function<void(int)>& task) {
        std::lock_guard<std::mutex> one_run(run_mutex_);
        ensure_workers(threads - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = &task;
            count_ = count;
            next_.store(0);
            wanted_ = std::min(threads - 1, static_cast<int>(workers_.size()));
            joined_ = 0;
            active_ = 0;
            error_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        // Workers that have not joined by now find no task left; the run
        // ends once those that joined are done.
        wanted_ = joined_;
        done_.wait(lock, [&] { return active_ == 0; });
        task_ = nullptr;
        if (error_) std::rethrow_exception(error_);
    }

private:
    void ensure_workers(int n) {
        while (static_cast<int>(workers_.size()) < n) workers_.emplace_back([this] { loop(); });
    }

    void work() {
        for (int i; (i = next_.fetch_add(1)) < count_;) {
            try {
                (*task_)(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!error_) error_ = std::current_exception();
            }
        }
    }

    void loop() {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen && task_ && joined_ < wanted_; });
                seen = generation_;
                ++joined_;
                ++active_;
            }
            work();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --active_;
            }
            done_.notify_all();
        }
    }

    std::mutex run_mutex_, mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0, wanted_ = 0, joined_ = 0, active_ = 0;
    std::atomic<int> next_{0};
    unsigned long generation_ = 0;
    std::exception_ptr error_;
};

}  // namespace

void set_paint_threads(int threads, bool split_small) {
    requested_threads.store(std::max(0, threads));
    split_small_layers.store(split_small);
}

int paint_threads() {
    const int n = requested_threads.load();
    return n > 0 ? std::min(n, 64) : default_threads();
}

void run_parallel(int count, const std::function<void(int)>& task) {
    if (count <= 0) return;
    const int threads = std::min(paint_threads(), count);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) task(i);
        return;
    }
    Pool::instance().run(count, threads, task);
}

Bands::Bands(int image_height, std::size_t work, std::size_t per_band) : height(std::max(0, image_height)) {
    // Three bands a thread, so that a dense part of the plan does not keep
    // one thread busy while the others wait; at least 16 rows each.
    const int threads = paint_threads();
    const std::size_t wanted = std::max<std::size_t>(1, work / std::max<std::size_t>(1, per_band));
    count = threads <= 1 ? 1 : std::clamp(height / 16, 1, 3 * threads);
    if (!split_small_layers.load() && wanted < static_cast<std::size_t>(count)) count = static_cast<int>(wanted);
    rows = (height + count - 1) / std::max(1, count);
    if (rows == 0) rows = 1;
    count = std::max(1, (height + rows - 1) / rows);
}

Chunks::Chunks(std::size_t items, std::size_t min_size, int per_thread) : n(items) {
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, paint_threads() * per_thread));
    size = std::max<std::size_t>(std::max<std::size_t>(1, min_size), (n + wanted - 1) / wanted);
    count = static_cast<int>((n + size - 1) / size);
}

}  // namespace korvel::raster
