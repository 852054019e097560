// Renders a control period's voices into the output, several voices side by side in the lanes of
// the widest vector instructions the processor has (chosen at run time from one binary): AVX-512
// (16 voices), AVX2 (8) or SSE (4) on x86-64, NEON (4) on ARM64, plain C++ (4) elsewhere. Every
// path gives the same bits as rendering one voice at a time.
//
// Threads: made at engine construction (any thread); render runs on the audio thread and never
// allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/VoiceRun.h"

namespace vnx {

enum class LanePath { portable, sse, neon, avx2, avx512 };

const char* lanePathName(LanePath path);
int lanesOfPath(LanePath path);
// The paths this build holds and this processor runs, narrowest first.
std::vector<LanePath> supportedLanePaths();
// The widest of them, unless the environment variable VARNOXEL_LANES names another one that is
// supported (portable, sse, neon, avx2 or avx512): for comparing paths in tests and benchmarks.
LanePath preferredLanePath();

class VoiceRenderer {
public:
    // Defined in VoiceRenderer.cpp, so that the lane units, compiled for other instruction sets,
    // share no code with the rest of the program.
    virtual ~VoiceRenderer();
    virtual LanePath path() const = 0;
    // Adds frames [from, to) of the tick of the voices of runs[0..count) into left[0..to − from)
    // and right, each from its start frame, and leaves their state in the voices and the runs.
    // Rendering a tick in pieces gives the same bits as at once. Runs of voices that can share a
    // group (sameVoiceGroup) are next to each other when they should be rendered together.
    virtual void render(VoiceRun* runs, int count, float* left, float* right, int32_t from, int32_t to) = 0;

protected:
    VoiceRenderer();
};

// A renderer of the given path (a supported one, else the preferred one).
std::unique_ptr<VoiceRenderer> makeVoiceRenderer(LanePath path);
// The engine's renderer: each period on the narrowest path up to the preferred one whose lanes
// hold all its voices (a few voices cost less in 4 lanes than in 16); path() is the preferred one.
std::unique_ptr<VoiceRenderer> makeVoiceRenderer();

}  // namespace vnx
