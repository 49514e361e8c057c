#include "Utils/StateTable.h"

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

#include <cstdlib>
#include <new>

namespace Quorvel {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free,
              "the table is shared between processes and needs lock-free 64-bit atomics");

bool StateTable::Create(std::size_t megabytes) {
    Destroy();
    const std::size_t wanted = megabytes * 1024 * 1024;
    bucketCount = wanted > 2 * sizeof(Bucket) ? wanted / sizeof(Bucket) - 1 : 1;
    bytes = (bucketCount + 1) * sizeof(Bucket);
#ifdef __EMSCRIPTEN__
    memory = std::aligned_alloc(64, bytes);
    if (!memory) return false;
#else
    // Untouched pages cost nothing: the table grows into its cap as states arrive.
    memory =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        memory = nullptr;
        return false;
    }
#endif
    counters = new (memory) Counters{};
    counters->held.store(0);
    buckets = reinterpret_cast<Bucket*>(static_cast<char*>(memory) + sizeof(Bucket));
    return true;
}

void StateTable::Destroy() {
    if (!memory) return;
#ifdef __EMSCRIPTEN__
    std::free(memory);
#else
    ::munmap(memory, bytes);
#endif
    memory = nullptr;
    counters = nullptr;
    buckets = nullptr;
    bytes = 0;
    bucketCount = 0;
}

StateTable::~StateTable() { Destroy(); }

bool StateTable::Insert(std::uint64_t hash) {
    if (!buckets) return true;
    // 0 marks an empty slot, so the one hash of 0 is stored as 1.
    if (hash == 0) hash = 1;
    Bucket& bucket = buckets[(hash >> 7) % bucketCount];
    for (std::size_t i = 0; i < SLOTS; ++i) {
        std::uint64_t seen = bucket.slots[i].load(std::memory_order_relaxed);
        if (seen == hash) return false;
        if (seen == 0) {
            if (bucket.slots[i].compare_exchange_strong(seen, hash)) {
                counters->held.fetch_add(1, std::memory_order_relaxed);
                return true;
            }
            if (seen == hash) return false;
        }
    }
    // Full: the slot named by the hash's low bits makes room (a forgotten state is only searched
    // again, never wrongly skipped).
    bucket.slots[hash % SLOTS].store(hash, std::memory_order_relaxed);
    return true;
}

std::uint64_t StateTable::Count() const { return counters ? counters->held.load() : 0; }

}  // namespace Quorvel
