#pragma once

// A plain fork and join: the calling thread and a few helpers work through
// blocks that depend on nothing but their own input, each block's results in
// places of its own, and the call returns when every block is done. Nothing
// waits for anything but the join, so no miscounted block can hang it; what
// has to be summed in order is summed afterwards, on the calling thread.

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace polyfit {

// Calls work(block) once for each block 0 … blocks − 1, on the calling thread
// and on up to `helpers` more, and returns when all are done: everything the
// calls wrote is then seen by the caller. `work` may not throw. When no
// thread can be started, the calling thread does all the blocks alone.
template <typename Work>
void ForEachBlock(int blocks, int helpers, Work work) {
    std::atomic<int> next{0};
    auto run = [&] {
        for (int block; (block = next.fetch_add(1, std::memory_order_relaxed)) < blocks;)
            work(block);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::clamp(helpers, 0, std::max(blocks - 1, 0))));
    for (int i = 0; i < helpers && i + 1 < blocks; ++i) {
        try {
            threads.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // fewer helpers, same results
        }
    }
    run();
    for (std::thread& t : threads) t.join();
}

}  // namespace polyfit
