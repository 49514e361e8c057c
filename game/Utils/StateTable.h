#pragma once
// The solver's table of match states already searched, shared by every search process: a fixed
// block of memory mapped before the first fork, so that a state one process has reached is seen
// by all of them. Full buckets evict an entry: a forgotten state is only searched again.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Quorvel {

class StateTable {
public:
    /// Maps about `megabytes` of shared memory (at least one bucket); false when it cannot.
    bool Create(std::size_t megabytes);
    /// Unmaps the table (in the process that created it, after every search process has ended).
    void Destroy();
    ~StateTable();

    /// Adds the state's hash; false when it was there already (another path reached it first).
    bool Insert(std::uint64_t hash);
    /// States held now (added minus evicted).
    std::uint64_t Count() const;
    /// Bytes of the mapping.
    std::size_t Bytes() const { return bytes; }

private:
    static constexpr std::size_t SLOTS = 8;  // one 64-byte cache line per bucket
    struct Counters {
        std::atomic<std::uint64_t> held;
    };
    struct alignas(64) Bucket {
        std::atomic<std::uint64_t> slots[SLOTS];
    };
    void* memory = nullptr;
    std::size_t bytes = 0;
    Counters* counters = nullptr;
    Bucket* buckets = nullptr;
    std::size_t bucketCount = 0;
};

}  // namespace Quorvel
