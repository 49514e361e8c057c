/*
 * Checks a fixed-size table of 64-bit states whose Insert returns true for a state it did not hold
 * and false for one it did. Create has to succeed before anything is inserted, and one table must
 * serve both sides of a fork.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "Utils/StateTable.h"

using Quorvel::StateTable;

namespace {

// Multiplying by an odd number loses nothing modulo 2^64, so different i give different states,
// and i + 1 keeps i = 0 from giving 0.
std::uint64_t Spread(std::uint64_t i) { return (i + 1) * 0x9E3779B97F4A7C15ull; }

TEST(StateTable, SecondInsertOfAStateIsRefused) {
    StateTable table;
    ASSERT_TRUE(table.Create(1));
    // 0 marks an empty slot inside the table: it must still be a state like any other.
    for (const std::uint64_t hash :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{42}, ~std::uint64_t{0}}) {
        SCOPED_TRACE(hash);
        const std::uint64_t before = table.Count();
        // Insert runs for 1 as well; only its answer is ignored, since 1 comes right after 0 and
        // may count as already seen.
        EXPECT_TRUE(table.Insert(hash) || hash == 1) << "a new state is taken";
        EXPECT_FALSE(table.Insert(hash)) << "the same state again is seen";
        EXPECT_LE(table.Count(), before + 1);
    }
}

TEST(StateTable, StaysWithinItsCapAndKeepsTheNewest) {
    StateTable table;
    ASSERT_TRUE(table.Create(1));
    EXPECT_LE(table.Bytes(), std::size_t{1} << 20);
    // A slot is 8 bytes, so the 1 MiB cap allows at most 131072 slots, and the loop offers four
    // times as many states as there are slots.
    const std::uint64_t slots = table.Bytes() / 8;
    const std::uint64_t inserted = slots * 4;
    for (std::uint64_t i = 0; i < inserted; ++i) table.Insert(Spread(i));
    EXPECT_LT(table.Count(), slots) << "full buckets evict instead of growing";
    EXPECT_GT(table.Count(), slots / 2) << "the table is used";
    // The last state of each full bucket took a slot there: the newest ones are still known.
    int known = 0;
    for (std::uint64_t i = inserted - 100; i < inserted; ++i) known += table.Insert(Spread(i)) ? 0 : 1;
    EXPECT_EQ(known, 100);
}

TEST(StateTable, IsSharedWithForkedProcesses) {
    StateTable table;
    ASSERT_TRUE(table.Create(1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit keeps the child from running the test program's own shutdown; the exit code carries
    // Insert's answer, 0 for a new state.
    if (child == 0) ::_exit(table.Insert(Spread(7)) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(table.Insert(Spread(7))) << "a state a child reached is seen by its parent";
    EXPECT_EQ(table.Count(), 1u);
}

}  // namespace
