// Patch evolution: fifteen children made by mutating the current program (or a pool of chosen
// parents), and a sixteenth slot holding the program as it was at the last generation.
//
// Slots are numbered 0..15 here (the panel's generator buttons 1..16). Generations can be made
// on the audio thread (MIDI program change) while the editor applies or edits a child, so slot
// values, pool and selection are atomics.
#pragma once

#include <array>
#include <atomic>

#include "common/Random15.h"
#include "params/Program.h"

namespace vnx {

// Everything the evolution holds, as plain values: what a host session keeps of it.
struct EvolutionSnapshot {
    std::array<ParameterValues, 16> slots{};
    int poolCount = 0;
    std::array<int, 16> pool{};  // slots 0..15; entries from poolCount on are 0
    int selected = -1;           // a slot, or -1 for none
};

class PatchEvolution {
public:
    static constexpr int kSlots = 16;
    static constexpr int kSnapshotSlot = 15;
    static constexpr int kNoSlot = -1;
    static_assert(kSlots == 16 && kNoSlot == -1, "EvolutionSnapshot holds 16 slots and -1 for none");

    PatchEvolution();

    // Empties all slots, the pool and the selection.
    void clear();
    // Children 0..14 from the pool (or from current when the pool is empty), a snapshot of
    // current into slot 15, then an empty pool. The selection is kept.
    void evolve(float amount, const Program& current, Random15& random);
    void makeChild(float amount, int slot, const Program& current, Random15& random);
    // Whether a parameter may mutate: a narrow set below amount 0.25, a wide set from 0.25.
    static bool isMutable(int parameter, float amount);
    // Appends the selected slot to the pool while it has room.
    void addSelectedToPool();

    int selectedChild() const { return selected_.load(std::memory_order_relaxed); }
    void select(int slot) { selected_.store(slot, std::memory_order_relaxed); }
    // Copies a parameter change into the selected slot, if any.
    void storeIntoSelected(int index, float v);

    ParameterValues slotValues(int slot) const;
    EvolutionSnapshot snapshot() const;
    // Takes a snapshot back as it is; the caller has checked its ranges (slots 0..15, pool count
    // 0..16, values 0..1).
    void restore(const EvolutionSnapshot& snapshot);
    int poolCount() const { return poolCount_.load(std::memory_order_relaxed); }
    int poolEntry(int position) const { return pool_[position].load(std::memory_order_relaxed); }

private:
    float slotValue(int slot, int index) const { return slots_[slot][index].load(std::memory_order_relaxed); }

    std::array<std::array<std::atomic<float>, kNumParameters>, kSlots> slots_;
    std::array<std::atomic<int>, kSlots> pool_;
    std::atomic<int> poolCount_{0};
    std::atomic<int> selected_{kNoSlot};
};

}  // namespace vnx
