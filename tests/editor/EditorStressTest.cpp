// MIDI program changes arrive on the audio thread while the host's GUI thread idles the open
// editor. The panel is built on a frame without a window, so no X server is involved; under
// ThreadSanitizer any drawing, text or converter change reached from the audio thread shows as
// a race with idle().
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "editor/SynthEditor.h"
#include "tests/editor/EditorFixture.h"

namespace vnx::test {
namespace {

class EditorStress : public EditorPluginFixture {
protected:
    // One block as the audio thread sees it: a program change, then rendering.
    void programChangeBlock(int program) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        const unsigned char message[3] = {0xC0, static_cast<unsigned char>(program), 0};
        std::memcpy(event.midiData, message, 3);
        VstEventList<1> storage;
        storage.events[0] = reinterpret_cast<VstEvent*>(&event);
        storage.get()->numEvents = 1;
        AEffect* e = plugin->getAeffect();
        e->dispatcher(e, effProcessEvents, 0, 0, storage.get(), 0.0f);
        std::vector<float> left(64), right(64);
        float* outputs[] = {left.data(), right.data()};
        e->processReplacing(e, nullptr, outputs, 64);
    }
    VstIntPtr idle() { return dispatch(effEditIdle); }
};

TEST_F(EditorStress, MidiProgramChangesWhileTheEditorIdlesReachEveryControl) {
    host.record = false;
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effMainsChanged, 0, 1);
    SynthEditor& editor = *plugin->synthEditor();
    editor.openWithoutWindow();

    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread audio([&] {
        for (int n = 0; !stop.load(); ++n) {
            programChangeBlock(n % 128);  // 64 to 127 fold onto 0 to 63
            changes.store(n + 1);
        }
    });
    for (int i = 0; i < 3000 || changes.load() < 500; ++i)
        idle();
    stop.store(true);
    audio.join();

    // Every control away from the program, then one more program change from the audio thread.
    for (int index = 0; index < 64; ++index)
        plugin->setParameter(index, (index % 2) ? 0.0f : 1.0f);
    idle();
    std::thread([&] { programChangeBlock(69); }).join();  // program 6
    idle();

    ASSERT_EQ(plugin->getProgram(), 5);
    for (int row = 0; row < SynthEditor::kControlCount; ++row) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(row)];
        SCOPED_TRACE("row " + std::to_string(row + 1));
        CControl* c = editor.control(row);
        EXPECT_FALSE(c->isDirty());  // drawn by that idle
        if (layout.kind == ControlKind::NameField) {
            EXPECT_EQ(static_cast<CTextEdit*>(c)->getText(), plugin->instrument().store().program(5).name());
        } else if (layout.shows == kShowsProgram) {
            EXPECT_EQ(static_cast<CParamDisplay*>(c)->getDisplayText(), "6");
        } else if (layout.kind == ControlKind::Display) {
            EXPECT_FLOAT_EQ(c->getValue(), plugin->getParameter(layout.shows));
        } else if (layout.kind != ControlKind::ActionButton) {
            EXPECT_FLOAT_EQ(c->getValue(), plugin->getParameter(static_cast<VstInt32>(layout.tag)));
        }
    }
    editor.close();
}

}  // namespace
}  // namespace vnx::test
