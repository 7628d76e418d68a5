#pragma once
// Text made in chunks on several threads and taken in order: for writers
// whose formatting costs more than the writing of its bytes. The result is
// the same as one thread formatting chunk after chunk.
//
//   korvel::format_in_order(chunks,
//       [&](size_t k, std::string& text) { text = ...chunk k...; },   // on any thread
//       [&](const std::string& text) { write(text); });               // in order, on this thread
#include <algorithm>
#include <atomic>
#include <exception>
#include <cstddef>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace korvel {

// format(k, text) fills `text` (which may hold an earlier chunk's text) with
// chunk k; at most `threads` chunks are in the making at a time (0: the
// machine's cores, up to 8). A failure of format(k) reaches the caller when
// chunk k's turn comes, after the chunks before it were taken.
template <class Format, class Take>
void format_in_order(std::size_t count, Format&& format, Take&& take, unsigned threads = 0) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    if (count <= 1 || threads <= 1) {
        std::string text;
        for (std::size_t k = 0; k < count; ++k) {
            format(k, text);
            take(static_cast<const std::string&>(text));
        }
        return;
    }
    const std::size_t window = std::min<std::size_t>(threads, count);
    std::vector<std::string> texts(window);
    std::vector<std::future<void>> pending(window);  // destroyed first: waits for what is in flight
    auto start = [&](std::size_t k) {
        auto job = [&format, &texts, k, window] { format(k, texts[k % window]); };
        try {
            pending[k % window] = std::async(std::launch::async, job);
        } catch (const std::system_error&) {
            pending[k % window] = std::async(std::launch::deferred, job);  // no thread to be had
        }
    };
    for (std::size_t k = 0; k < window; ++k) start(k);
    for (std::size_t k = 0; k < count; ++k) {
        pending[k % window].get();
        take(static_cast<const std::string&>(texts[k % window]));
        if (k + window < count) start(k + window);
    }
}

// fn(k) for every k in [0, count), on up to `threads` threads (0: the
// machine's cores, up to 8), the calling one among them; returns when all
// are done. A failure reaches the caller (the first by k).
template <class Fn>
void for_each_chunk(std::size_t count, Fn&& fn, unsigned threads = 0) {
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    const std::size_t workers = std::min<std::size_t>(threads, count);
    if (workers <= 1) {
        for (std::size_t k = 0; k < count; ++k) fn(k);
        return;
    }
    std::vector<std::future<void>> done(count);
    std::vector<std::future<void>> helpers;
    std::vector<std::promise<void>> results(count);
    for (std::size_t k = 0; k < count; ++k) done[k] = results[k].get_future();
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k; (k = next++) < count;) {
            try {
                fn(k);
                results[k].set_value();
            } catch (...) {
                results[k].set_exception(std::current_exception());
            }
        }
    };
    for (std::size_t w = 1; w < workers; ++w) {
        try {
            helpers.push_back(std::async(std::launch::async, work));
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (auto& h : helpers) h.get();
    for (auto& d : done) d.get();
}

}  // namespace korvel
