// The bank of 256 programs: names, selection, and edits living in the program.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PluginFixture.h"
#include "tests/support/PluginRunner.h"

namespace vnx::test {
namespace {

using Programs = PluginFixture;

TEST_F(Programs, WithoutADefaultBankEveryProgramIsInitAndNumbered) {
    const ParameterValues init = initProgramValues();
    for (int k = 0; k < kNumPrograms; ++k) {
        EXPECT_EQ(text(effGetProgramNameIndexed, k), "Varnoxel " + std::to_string(k + 1));
        EXPECT_EQ(plugin->instrument().store().program(k).values(), init) << k;
    }
    EXPECT_EQ(dispatch(effGetProgram), 0);
    EXPECT_EQ(text(effGetProgramName), "Varnoxel 1");
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(plugin->getParameter(i), parameterTable[i].initValue) << i;
    }
}

TEST_F(Programs, NamesAreCutTo23CharactersAndInitReportsItsNumber) {
    dispatch(effSetProgram, 0, 11);
    dispatch(effSetProgramName, 0, 0, const_cast<char*>("Init"));
    EXPECT_EQ(text(effGetProgramName), "Init 12");
    EXPECT_EQ(text(effGetProgramNameIndexed, 11), "Init");

    dispatch(effSetProgram, 0, 255);
    dispatch(effSetProgramName, 0, 0, const_cast<char*>("Init"));
    EXPECT_EQ(text(effGetProgramName), "Init 256");

    dispatch(effSetProgramName, 0, 0, const_cast<char*>("abcdefghijklmnopqrstuvwxyz1234"));
    EXPECT_EQ(text(effGetProgramName), "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(text(effGetProgramNameIndexed, 255), "abcdefghijklmnopqrstuvw");
}

TEST_F(Programs, IndexedNamesOutsideTheBankAreRefused) {
    for (VstInt32 index : {256, -1, 1000}) {
        char buffer[32] = "unchanged";
        EXPECT_EQ(dispatch(effGetProgramNameIndexed, index, 0, buffer), 0);
        EXPECT_STREQ(buffer, "unchanged");
    }
    char buffer[32];
    EXPECT_EQ(dispatch(effGetProgramNameIndexed, 0, 0, buffer), 1);
}

TEST_F(Programs, SelectingAProgramAppliesAllItsValues) {
    ParameterValues values{};
    for (int i = 0; i < kNumParameters; ++i) {
        values[i] = static_cast<float>(i) / 100.0f;
    }
    plugin->instrument().store().program(7).setValues(values);
    dispatch(effSetProgram, 0, 7);
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(plugin->getParameter(i), values[i]) << i;
    }
    EXPECT_FLOAT_EQ(plugin->instrument().programSelector(), 7.0f / 256.0f);
    EXPECT_EQ(plugin->instrument().renderer().programFade(), 0.0f);
    EXPECT_EQ(plugin->instrument().engine().zoneValue(), 1.0f);
    PluginRunner(*plugin).block(1);  // the engine takes the settings at its next tick
    EXPECT_EQ(plugin->instrument().engine().procEnvelope().decaySteps(), 0);  // value 0.19
}

TEST_F(Programs, EditsLiveInTheProgram) {
    dispatch(effSetProgram, 0, 3);
    plugin->setParameter(46, 0.9f);
    dispatch(effSetProgram, 0, 4);
    EXPECT_FLOAT_EQ(plugin->getParameter(46), 0.5f);
    dispatch(effSetProgram, 0, 3);
    EXPECT_FLOAT_EQ(plugin->getParameter(46), 0.9f);
    EXPECT_FLOAT_EQ(plugin->instrument().store().program(3).value(46), 0.9f);
}

TEST_F(Programs, ApplyingAChildMakesItTheCurrentProgramAndKeepsTheName) {
    dispatch(effSetProgram, 0, 9);
    const ParameterValues child = plugin->instrument().store().evolution().slotValues(2);
    plugin->instrument().applyChild(2);
    EXPECT_EQ(dispatch(effGetProgram), 9);
    EXPECT_EQ(plugin->instrument().store().program(9).values(), child);
    EXPECT_EQ(plugin->instrument().store().evolution().slotValues(2), child);
    EXPECT_EQ(text(effGetProgramName), "Varnoxel 10");
    for (int i = 0; i < kNumParameters; ++i) {
        EXPECT_EQ(plugin->getParameter(i), child[i]) << i;
    }
    EXPECT_FALSE(!plugin->instrument().isActive());
}

}  // namespace
}  // namespace vnx::test
