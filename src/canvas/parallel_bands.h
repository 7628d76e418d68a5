#pragma once
// The paint pass's heavy layers on every core. An image is split into bands
// of whole rows; each band is painted by one thread, which writes only its
// own rows and draws everything in the order the single-threaded pass draws
// it, so every pixel goes through the same blends in the same order and the
// picture is the single-threaded one exactly. Lists are first sorted into
// the bands they reach, in chunks worked on at the same time; a band reads
// the chunks in order.
#include <algorithm>
#include <cstddef>
#include <functional>

namespace korvel::raster {

// Threads the painters use: 0 (the default) means one per core, at most 16,
// or the count in the environment variable KORVEL_PAINT_THREADS; 1 paints
// everything on the calling thread.
// `split_small`: small layers are split into as many bands as large ones
// (for tests that compare the bands with one thread).
void set_paint_threads(int threads, bool split_small = false);
int paint_threads();

// Runs task(0) … task(count − 1), spread over the paint threads (the caller
// is one of them), and returns when all are done. The first exception a
// task throws is thrown again here once the others have finished.
void run_parallel(int count, const std::function<void(int)>& task);

// Rows of an image of `height` rows split into bands.
struct Bands {
    int height = 0, count = 1, rows = 0;  // rows of each band but the last
    // About one band for each `per_band` of `work` (items to draw), so that
    // a small layer is not spread over threads that may be slow to come.
    explicit Bands(int image_height, std::size_t work = ~std::size_t(0), std::size_t per_band = 1);
    int begin(int band) const { return band * rows; }
    int end(int band) const { return band + 1 == count ? height : (band + 1) * rows; }
    // The bands that rows y0 … y1 (inclusive, any reals) reach; first > last: none.
    void reach(double y0, double y1, int& first, int& last) const {
        first = 1, last = 0;
        if (!(y1 >= 0.0) || !(y0 < height)) return;
        const int a = y0 <= 0.0 ? 0 : static_cast<int>(y0);
        const int b = y1 >= height - 1 ? height - 1 : static_cast<int>(y1) + 1;
        first = a / rows, last = std::min(count - 1, b / rows);
    }
};

// Splits 0 … n − 1 into about `per_thread` chunks for each paint thread
// (at least `min_size` items each): chunk c is [begin(c), begin(c + 1)).
struct Chunks {
    std::size_t n = 0, size = 1;
    int count = 0;
    Chunks(std::size_t items, std::size_t min_size, int per_thread = 4);
    std::size_t begin(int c) const { return std::min(n, static_cast<std::size_t>(c) * size); }
    std::size_t end(int c) const { return std::min(n, static_cast<std::size_t>(c + 1) * size); }
};

}  // namespace korvel::raster
