#include "engine/Voice.h"

namespace vnx {

// Built by the compiler, not at run time.
constinit const Voice kFreshVoice{};

bool isFinite(const Voice& v) {
    // x − x is 0 for a finite x and NaN otherwise, so the sum is 0 exactly when all are finite.
    float sum = 0.0f;
    const auto add = [&sum](float x) { sum += x - x; };
    for (const Oscillator& osc : v.oscillators) {
        add(osc.position);
        add(osc.wrapOffset);
        add(osc.ratio);
    }
    add(v.vibratoSmooth1);
    add(v.vibratoSmooth2);
    add(v.ampSmooth);
    const ProcState& p = v.proc;
    add(p.procSmooth);
    for (const BandState& band : p.bands) {
        add(band.ic1);
        add(band.ic2);
    }
    for (const BandState& band : p.distStage1) {
        add(band.ic1);
        add(band.ic2);
    }
    add(p.flangerFeedback);
    add(p.oscPhaseFrac);
    add(p.chaosValue);
    add(p.phaserIn);
    add(p.phaserY1);
    add(p.phaserY2);
    add(p.phaserFeedback);
    add(p.distA);
    add(p.distB);
    const LadderFilter& f = v.filter;
    add(f.cutoffSmooth);
    add(f.x0);
    add(f.y1);
    add(f.y2);
    add(f.y3);
    add(f.y4);
    return sum == 0.0f;
}

}  // namespace vnx
