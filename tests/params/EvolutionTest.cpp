// Patch evolution: children, the mutable sets, the limits, the parent pool and the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/PluginFixture.h"

namespace vnx::test {
namespace {

class Evolution : public PluginFixture {
protected:
    // A current program with every value at v.
    void fillCurrent(float v) {
        for (int i = 0; i < kNumParameters; ++i) {
            plugin->setParameter(i, v);
        }
    }
    const PatchEvolution& evolution() { return plugin->instrument().store().evolution(); }
};

TEST_F(Evolution, ChildrenDifferOnlyInMutableParametersAndByAtMostTheAmount) {
    for (float amount : {0.12f, 0.25f}) {
        fillCurrent(0.5f);
        plugin->instrument().evolve(amount);
        bool wideMoved = false;
        for (int slot = 0; slot < 15; ++slot) {
            const ParameterValues child = evolution().slotValues(slot);
            for (int k = 0; k < kNumParameters; ++k) {
                if (!PatchEvolution::isMutable(k, amount)) {
                    ASSERT_EQ(child[k], 0.5f) << "slot " << slot << " parameter " << k;
                } else {
                    ASSERT_LE(std::fabs(child[k] - 0.5f), amount + 1e-6f) << "slot " << slot << " parameter " << k;
                }
            }
            wideMoved = wideMoved || child[3] != 0.5f;
        }
        EXPECT_EQ(wideMoved, amount >= 0.25f) << amount;  // "osc1 vol" is in the wide set only
        EXPECT_EQ(evolution().slotValues(15), plugin->instrument().store().program(plugin->getProgram()).values());
    }
    EXPECT_TRUE(PatchEvolution::isMutable(46, 0.12f));
    EXPECT_FALSE(PatchEvolution::isMutable(57, 0.25f));
    EXPECT_FALSE(PatchEvolution::isMutable(59, 0.25f));
}

TEST_F(Evolution, MovesStopAtTheCapAndTheFloor) {
    fillCurrent(0.995f);
    plugin->instrument().evolve(0.25f);
    bool sawCap = false;
    for (int slot = 0; slot < 15; ++slot) {
        const ParameterValues child = evolution().slotValues(slot);
        for (int k = 0; k < kNumParameters; ++k) {
            if (!PatchEvolution::isMutable(k, 0.25f)) {
                EXPECT_EQ(child[k], 0.995f);
            } else {
                EXPECT_LE(child[k], 0.995f);  // up is capped at 0.99, below the base
                sawCap = sawCap || child[k] == 0.99f;
            }
        }
    }
    EXPECT_TRUE(sawCap);

    fillCurrent(0.05f);
    plugin->instrument().evolve(0.12f);
    bool sawFloor = false;
    for (int slot = 0; slot < 15; ++slot) {
        for (float v : evolution().slotValues(slot)) {
            EXPECT_GE(v, 0.0f);
            sawFloor = sawFloor || v == 0.0f;
        }
    }
    EXPECT_TRUE(sawFloor);
}

TEST_F(Evolution, ThePoolTakesTheSelectedSlotAsOftenAsAsked) {
    plugin->instrument().addSelectedToPool();
    EXPECT_EQ(evolution().poolCount(), 0);  // nothing selected yet
    plugin->instrument().applyChild(3);
    for (int i = 0; i < 3; ++i) {
        plugin->instrument().addSelectedToPool();
    }
    ASSERT_EQ(evolution().poolCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(evolution().poolEntry(i), 3);
    }
    for (int i = 0; i < 20; ++i) {
        plugin->instrument().addSelectedToPool();
    }
    EXPECT_EQ(evolution().poolCount(), 16);

    // With a pool, every child inherits from its parents: here the one slot.
    const ParameterValues parent = evolution().slotValues(3);
    plugin->instrument().evolve(0.12f);
    EXPECT_EQ(evolution().poolCount(), 0);
    const ParameterValues child = evolution().slotValues(0);
    for (int k = 0; k < kNumParameters; ++k) {
        if (!PatchEvolution::isMutable(k, 0.12f)) {
            EXPECT_EQ(child[k], parent[k]) << k;
        }
    }
}

TEST_F(Evolution, SlotSixteenRestoresTheProgramOfTheLastGeneration) {
    fillCurrent(0.3f);
    plugin->instrument().evolve(0.12f);
    const ParameterValues before = plugin->instrument().store().program(plugin->getProgram()).values();
    plugin->instrument().applyChild(5);
    EXPECT_NE(plugin->instrument().store().program(plugin->getProgram()).values(), before);
    plugin->instrument().applyChild(15);
    EXPECT_EQ(plugin->instrument().store().program(plugin->getProgram()).values(), before);
}

TEST_F(Evolution, EditsGoIntoTheSelectedSlotAndStayWithItsNumber) {
    plugin->instrument().applyChild(1);
    plugin->setParameter(46, 0.7f);
    EXPECT_FLOAT_EQ(evolution().slotValues(1)[46], 0.7f);
    plugin->instrument().evolve(0.25f);
    EXPECT_EQ(evolution().selectedChild(), 1);
    plugin->setParameter(46, 0.2f);
    EXPECT_FLOAT_EQ(evolution().slotValues(1)[46], 0.2f);
    EXPECT_FLOAT_EQ(plugin->getParameter(46), 0.2f);
}

}  // namespace
}  // namespace vnx::test
