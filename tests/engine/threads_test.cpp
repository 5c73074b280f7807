// The run's threads under stress: many blocks on every thread count a
// machine may give, under a time-out of a few seconds, so that a miscounted
// block shows as a failure or a hang here rather than as the slowness of some
// other test; and how many threads the machine is taken to give.

#include <sched.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/adjustment.h"
#include "engine/parallel_blocks.h"
#include "engine/processors.h"
#include "tests/support/test_support.h"

namespace polyfit {
namespace {

TEST(ForEachBlock, does_every_block_once_on_any_number_of_helpers) {
    for (int blocks : {0, 1, 2, 63, 64, 65, 1000}) {
        for (int helpers = 0; helpers <= 8; ++helpers) {
            for (int round = 0; round < 2; ++round) {
                std::vector<std::atomic<int>> done(static_cast<std::size_t>(blocks));
                ForEachBlock(blocks, helpers, [&](int block) {
                    done[static_cast<std::size_t>(block)].fetch_add(1, std::memory_order_relaxed);
                });
                int wrong = 0;
                for (const std::atomic<int>& count : done) wrong += count.load() != 1;
                ASSERT_EQ(wrong, 0) << blocks << " blocks, " << helpers << " helpers";
            }
        }
    }
}

// The largest file the format allows: 32 766 two-variable records, 64 blocks,
// whose values span several magnitudes so that every sum rounds.
std::string LargestSpreadFile() {
    std::mt19937_64 random(1931);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-3, 2);
    auto value = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    std::string text = "Όλες\n2\n";
    char line[96];
    for (int i = 0; i < kMaxRecords; ++i) {
        std::snprintf(line, sizeof line, "%.17g, %.17g, %.17g\n", value(), value(), value());
        text += line;
    }
    return text + "999, 0, 0\n";
}

std::vector<std::uint64_t> ResultBits(const FitState& s) {
    std::vector<std::uint64_t> bits;
    auto add = [&](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (int k = 1; k <= kTermCount; ++k) {
        add(s.Coefficients(k));
        add(s.CoefficientSigmas(k).real());
    }
    for (std::size_t o = 1; o <= s.Residuals.size(); ++o) add(s.Residuals(o));
    add(s.Sigma0);
    add(s.ConditionNumber);
    return bits;
}

TEST(AdjustmentThreads, the_largest_file_gives_the_same_bits_on_one_to_eight_threads) {
    testing::TempDir dir;
    testing::MessageRecorder messages;
    FitState state;
    state.InputPath = dir.Write("largest.txt", LargestSpreadFile());
    for (int k = 1; k <= kTermCount; ++k) SetTermSelected(state, k, true);
    std::vector<std::uint64_t> one;
    for (int threads = 1; threads <= 8; ++threads) {
        SetAdjustmentThreads(threads);
        FitState run = state;
        ASSERT_TRUE(RunAdjustment(run, kTermCount).ok()) << threads;
        ASSERT_EQ(run.ObservationCount, kMaxRecords);
        if (threads == 1) {
            one = ResultBits(run);
        } else {
            EXPECT_EQ(ResultBits(run), one) << threads << " threads";
        }
    }
    SetAdjustmentThreads(0);
    EXPECT_TRUE(messages.texts().empty());
}

struct Quota {
    const char* cpuMax;
    int processors;
};

TEST(Processors, a_cgroup_quota_allows_its_share_rounded_up) {
    const Quota cases[] = {
        {"max 100000\n", 0},
        {"200000 100000\n", 2},
        {"150000 100000", 2},
        {"50000 100000\n", 1},
        {"100000 100000", 1},
        {"800000 100000\n", 8},
        {"", 0},
        {"max", 0},
        {"0 100000", 0},
        {"100000 0", 0},
        {"12x 100000", 0},
        {"-100000 100000", 0},
    };
    for (const Quota& c : cases) EXPECT_EQ(ProcessorsInQuota(c.cpuMax), c.processors) << c.cpuMax;
}

// As under `taskset -c N`: one allowed processor means one thread.
TEST(Processors, a_process_allowed_one_processor_uses_one) {
    const testing::ChildEnd child = testing::RunInChild([] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::string("no mask");
        int first = 0;
        while (!CPU_ISSET(first, &allowed)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) return std::string("cannot pin");
        return std::to_string(UsableProcessors());
    });
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.sent, "1");
}

}  // namespace
}  // namespace polyfit
