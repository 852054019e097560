#include "engine/VoiceRenderer.h"

#include <cstdlib>
#include <cstring>

namespace vnx {

// One per lane unit that this build compiles (engine/CMakeLists.txt); each makes its renderer.
VoiceRenderer* newPortableVoiceRenderer();
#if defined(VARNOXEL_LANES_X86)
VoiceRenderer* newSseVoiceRenderer();
VoiceRenderer* newAvx2VoiceRenderer();
VoiceRenderer* newAvx512VoiceRenderer();
#endif
#if defined(VARNOXEL_LANES_NEON)
VoiceRenderer* newNeonVoiceRenderer();
#endif

VoiceRenderer::VoiceRenderer() = default;
VoiceRenderer::~VoiceRenderer() = default;

namespace {

bool runs(LanePath path) {
    switch (path) {
        case LanePath::portable:
#if defined(VARNOXEL_LANES_X86)
        case LanePath::sse:  // part of x86-64
#endif
#if defined(VARNOXEL_LANES_NEON)
        case LanePath::neon:  // part of ARM64
#endif
            return true;
#if defined(VARNOXEL_LANES_X86)
        case LanePath::avx2:
            return __builtin_cpu_supports("avx2");
        case LanePath::avx512:
            // The unit uses the 512-bit foundation and the double-word/quad-word conversions.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#endif
        default:
            return false;
    }
}

constexpr LanePath kAllPaths[] = {LanePath::portable, LanePath::sse, LanePath::neon, LanePath::avx2, LanePath::avx512};

}  // namespace

const char* lanePathName(LanePath path) {
    switch (path) {
        case LanePath::portable:
            return "portable";
        case LanePath::sse:
            return "sse";
        case LanePath::neon:
            return "neon";
        case LanePath::avx2:
            return "avx2";
        case LanePath::avx512:
            return "avx512";
    }
    return "?";
}

int lanesOfPath(LanePath path) {
    switch (path) {
        case LanePath::avx2:
            return 8;
        case LanePath::avx512:
            return 16;
        default:
            return 4;
    }
}

std::vector<LanePath> supportedLanePaths() {
    std::vector<LanePath> paths;
    for (const LanePath path : kAllPaths) {
        if (runs(path)) {
            paths.push_back(path);
        }
    }
    return paths;
}

LanePath preferredLanePath() {
    const std::vector<LanePath> paths = supportedLanePaths();
    if (const char* wanted = std::getenv("VARNOXEL_LANES")) {
        for (const LanePath path : paths) {
            if (std::strcmp(wanted, lanePathName(path)) == 0) {
                return path;
            }
        }
    }
    return paths.back();
}

std::unique_ptr<VoiceRenderer> makeVoiceRenderer(LanePath path) {
    if (!runs(path)) {
        path = preferredLanePath();
    }
    switch (path) {
#if defined(VARNOXEL_LANES_X86)
        case LanePath::sse:
            return std::unique_ptr<VoiceRenderer>(newSseVoiceRenderer());
        case LanePath::avx2:
            return std::unique_ptr<VoiceRenderer>(newAvx2VoiceRenderer());
        case LanePath::avx512:
            return std::unique_ptr<VoiceRenderer>(newAvx512VoiceRenderer());
#endif
#if defined(VARNOXEL_LANES_NEON)
        case LanePath::neon:
            return std::unique_ptr<VoiceRenderer>(newNeonVoiceRenderer());
#endif
        default:
            return std::unique_ptr<VoiceRenderer>(newPortableVoiceRenderer());
    }
}

namespace {

// Renders each period with the narrowest of its paths whose one group holds all the period's
// voices, the widest beyond that: empty lanes cost as much as full ones, so a few voices in 16
// lanes cost more than in 4. Every path gives the same bits, so the choice changes only the time.
class FittingVoiceRenderer final : public VoiceRenderer {
public:
    // paths: narrowest first.
    explicit FittingVoiceRenderer(const std::vector<LanePath>& paths) {
        for (const LanePath path : paths) {
            renderers_.push_back(makeVoiceRenderer(path));
        }
    }

    LanePath path() const override { return renderers_.back()->path(); }

    void render(VoiceRun* runs, int count, float* left, float* right, int32_t from, int32_t to) override {
        size_t k = 0;
        while (k + 1 < renderers_.size() && lanesOfPath(renderers_[k]->path()) < count) {
            ++k;
        }
        renderers_[k]->render(runs, count, left, right, from, to);
    }

private:
    std::vector<std::unique_ptr<VoiceRenderer>> renderers_;
};

}  // namespace

std::unique_ptr<VoiceRenderer> makeVoiceRenderer() {
    // The processor's own vector paths up to the preferred one (never the portable one). A
    // preferred path of 4 lanes, portable included, leaves one: then that path alone.
    const LanePath preferred = preferredLanePath();
    std::vector<LanePath> paths;
    for (const LanePath path : supportedLanePaths()) {
        if (path != LanePath::portable && lanesOfPath(path) <= lanesOfPath(preferred)) {
            paths.push_back(path);
        }
    }
    if (paths.size() < 2) {
        return makeVoiceRenderer(preferred);
    }
    return std::make_unique<FittingVoiceRenderer>(paths);
}

}  // namespace vnx
