#pragma once

// Work on the observations a block at a time: the blocks are produced on
// several threads in whatever order they finish and consumed on the calling
// thread strictly in block order, so that whatever the consumer sums it sums
// in the same order on one thread as on many.

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace polyfit {

// Produces blocks 0 … blocks − 1 with produce(block, slot) on the calling
// thread and up to `helpers` more, and consumes each with consume(block, slot)
// on the calling thread, in block order. A block is produced into slot
// block % slots, which is free again once the block `slots` places before it
// has been consumed; so at most `slots` blocks are held at a time. Neither
// function may throw. When no thread can be started the calling thread does
// all the work alone.
template <typename Produce, typename Consume>
void ProduceInAnyOrderConsumeInOrder(int blocks, int slots, int helpers, Produce produce,
                                     Consume consume) {
    std::atomic<int> next{0};      // the next block nobody has claimed
    std::atomic<int> consumed{0};  // blocks consumed so far
    const std::unique_ptr<std::atomic<int>[]> ready(new std::atomic<int>[slots]);
    for (int i = 0; i < slots; ++i) ready[i].store(-1, std::memory_order_relaxed);

    auto publish = [&](int block) {
        std::atomic<int>& flag = ready[block % slots];
        flag.store(block, std::memory_order_release);
        flag.notify_all();
    };

    // A block is claimed only once its slot is free, so that a claimed block
    // is always one being worked on: a helper asleep on a claim would keep
    // the consumer waiting for that block while the helper waits to be woken.
    auto help = [&] {
        for (;;) {
            int block = next.load(std::memory_order_relaxed);
            if (block >= blocks) return;
            // The slot still holds the block `slots` places back until the
            // consumer is done with it.
            const int done = consumed.load(std::memory_order_acquire);
            if (block - slots >= done) {
                consumed.wait(done, std::memory_order_acquire);
                continue;
            }
            if (!next.compare_exchange_weak(block, block + 1, std::memory_order_relaxed)) continue;
            produce(block, block % slots);
            publish(block);
        }
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers && i + 1 < blocks; ++i) {
        try {
            threads.emplace_back(help);
        } catch (const std::system_error&) {
            break;  // fewer helpers, same results
        }
    }

    for (int block = 0; block < blocks; ++block) {
        std::atomic<int>& flag = ready[block % slots];
        for (;;) {
            const int seen = flag.load(std::memory_order_acquire);
            if (seen == block) break;
            // Rather than wait, produce the next unclaimed block whose slot
            // is free: the block awaited itself, when nobody has taken it.
            int claim = next.load(std::memory_order_relaxed);
            if (claim < blocks && claim - slots < block &&
                next.compare_exchange_strong(claim, claim + 1, std::memory_order_relaxed)) {
                produce(claim, claim % slots);
                publish(claim);
                continue;
            }
            if (claim >= blocks || claim - slots >= block)
                flag.wait(seen, std::memory_order_acquire);
        }
        consume(block, block % slots);
        consumed.store(block + 1, std::memory_order_release);
        consumed.notify_all();
    }
    for (std::thread& t : threads) t.join();
}

}  // namespace polyfit
