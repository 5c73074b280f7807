// A run that runs out of memory anywhere on its way leaves the previous fit
// exactly as it was, like any refused run. Every allocation of the run is made
// to fail in turn, by this program's own operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/adjustment.h"
#include "tests/support/test_support.h"

namespace {

// The allocations left before one fails, on this thread only; negative: none
// fails.
thread_local long allocationsLeft = -1;

void* Allocate(std::size_t size) {
    if (allocationsLeft == 0) {
        allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (allocationsLeft > 0) --allocationsLeft;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace polyfit {
namespace {

TEST(AllocationFailure, anywhere_in_a_run_keeps_the_previous_fit) {
    testing::TempDir folder;
    FitState state = testing::FittedState(folder);
    // A long path and title, so that copying the state allocates as well.
    const std::string path =
        folder.Write(std::string(100, 'o') + ".txt",
                     std::string(200, 'T') + "\n1\n1, 2\n2, 3.5\n3, 4\n4, 6\n999, 0\n");
    state.InputPath = path;
    testing::SelectTerms(state, {1, 2});
    const FitState before = state;
    const ScopedMessageHook quiet({});
    int failures = 0;
    for (long k = 0;; ++k) {
        std::int16_t u = 2;
        bool failed = false;
        allocationsLeft = k;
        try {
            RunAdjustment(state, u);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        allocationsLeft = -1;
        if (!failed) break;
        ++failures;
        ASSERT_TRUE(state == before) << "allocation " << k;
    }
    EXPECT_GT(failures, 3);
    EXPECT_EQ(state.Title, std::string(200, 'T'));
}

}  // namespace
}  // namespace polyfit
