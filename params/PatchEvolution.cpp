#include "params/PatchEvolution.h"

namespace vnx {

namespace {

// Parameters that mutate at every amount, and those that join them from 0.25 on.
constexpr int kNarrowSet[] = {0,  4,  8,  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 31, 32,
                              33, 34, 35, 36, 37, 41, 43, 45, 46, 47, 49, 53, 58, 60, 61, 62};
constexpr int kWideOnly[] = {3, 7, 11, 29, 30, 50, 51, 54, 55};

constexpr float kWideAmount = 0.25f;

float draw(Random15& random) {
    return static_cast<float>(random.next()) / 32767.0f;
}

}  // namespace

PatchEvolution::PatchEvolution() {
    clear();
}

void PatchEvolution::clear() {
    for (auto& slot : slots_) {
        for (auto& v : slot) {
            v.store(0.0f, std::memory_order_relaxed);
        }
    }
    for (auto& entry : pool_) {
        entry.store(0, std::memory_order_relaxed);
    }
    poolCount_.store(0, std::memory_order_relaxed);
    selected_.store(kNoSlot, std::memory_order_relaxed);
}

bool PatchEvolution::isMutable(int parameter, float amount) {
    for (int p : kNarrowSet) {
        if (p == parameter) {
            return true;
        }
    }
    if (amount >= kWideAmount) {
        for (int p : kWideOnly) {
            if (p == parameter) {
                return true;
            }
        }
    }
    return false;
}

void PatchEvolution::makeChild(float amount, int slot, const Program& current, Random15& random) {
    // Every parameter is inherited from its own randomly drawn parent; the base is complete
    // before the slot is written, since the pool may name this very slot.
    ParameterValues base{};
    const int count = poolCount();
    if (count == 0) {
        base = current.values();
    } else {
        for (int k = 0; k < kNumParameters; ++k) {
            int j = static_cast<int>(static_cast<float>(count) * draw(random));
            if (j >= count) {
                j = count - 1;
            }
            base[k] = slotValue(poolEntry(j), k);
        }
    }
    for (int k = 0; k < kNumParameters; ++k) {
        const float r = draw(random);
        float value = base[k];
        if (isMutable(k, amount)) {
            const float r2 = draw(random);
            if (r < 0.5f) {
                value = base[k] - amount * r2;
                if (value < 0.0f) {
                    value = 0.0f;
                }
            } else {
                value = base[k] + amount * r2;
                if (value > 0.99f) {
                    value = 0.99f;
                }
            }
        }
        slots_[slot][k].store(value, std::memory_order_relaxed);
    }
}

void PatchEvolution::evolve(float amount, const Program& current, Random15& random) {
    for (int slot = 0; slot < kSnapshotSlot; ++slot) {
        makeChild(amount, slot, current, random);
    }
    for (int k = 0; k < kNumParameters; ++k) {
        slots_[kSnapshotSlot][k].store(current.value(k), std::memory_order_relaxed);
    }
    poolCount_.store(0, std::memory_order_relaxed);
}

void PatchEvolution::addSelectedToPool() {
    const int slot = selectedChild();
    const int count = poolCount();
    if (slot == kNoSlot || count >= kSlots) {
        return;
    }
    pool_[count].store(slot, std::memory_order_relaxed);
    poolCount_.store(count + 1, std::memory_order_relaxed);
}

void PatchEvolution::storeIntoSelected(int index, float v) {
    const int slot = selectedChild();
    if (slot != kNoSlot && isParameterIndex(index)) {
        slots_[slot][index].store(v, std::memory_order_relaxed);
    }
}

ParameterValues PatchEvolution::slotValues(int slot) const {
    ParameterValues out{};
    for (int k = 0; k < kNumParameters; ++k) {
        out[k] = slotValue(slot, k);
    }
    return out;
}

EvolutionSnapshot PatchEvolution::snapshot() const {
    EvolutionSnapshot out;
    out.poolCount = poolCount();
    out.selected = selectedChild();
    for (int slot = 0; slot < kSlots; ++slot) {
        out.slots[static_cast<size_t>(slot)] = slotValues(slot);
        // Entries past the count are left-overs of an earlier pool that nothing reads.
        out.pool[static_cast<size_t>(slot)] = slot < out.poolCount ? poolEntry(slot) : 0;
    }
    return out;
}

void PatchEvolution::restore(const EvolutionSnapshot& snapshot) {
    for (int slot = 0; slot < kSlots; ++slot) {
        for (int k = 0; k < kNumParameters; ++k) {
            slots_[slot][k].store(snapshot.slots[static_cast<size_t>(slot)][static_cast<size_t>(k)],
                                  std::memory_order_relaxed);
        }
        pool_[slot].store(snapshot.pool[static_cast<size_t>(slot)], std::memory_order_relaxed);
    }
    poolCount_.store(snapshot.poolCount, std::memory_order_relaxed);
    selected_.store(snapshot.selected, std::memory_order_relaxed);
}

}  // namespace vnx
