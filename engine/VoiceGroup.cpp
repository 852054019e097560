#include "engine/VoiceGroup.h"

#include <algorithm>

#include "common/Lanes.h"

namespace vnx {

namespace {

constexpr int kChunk = 32;  // frames per stage

// Every value of a voice's proc state that changes frame by frame, paired with its lane form.
// f(lanes value, voice value) is called for each.
template <class LaneState, class VoiceState, class F>
void forEachProcValue(LaneState& lanes, VoiceState& voice, F&& f) {
    f(lanes.procCounter, voice.procCounter);
    f(lanes.procSmooth, voice.procSmooth);
    for (int b = 0; b < kMaxBands; ++b) {
        f(lanes.bands[b].x1, voice.bands[b].x1);
        f(lanes.bands[b].x2, voice.bands[b].x2);
        f(lanes.bands[b].y1, voice.bands[b].y1);
        f(lanes.bands[b].y2, voice.bands[b].y2);
    }
    for (int s = 0; s < 2; ++s) {
        f(lanes.distStage1[s].x0, voice.distStage1[s].x0);
        f(lanes.distStage1[s].x1, voice.distStage1[s].x1);
        f(lanes.distStage1[s].x2, voice.distStage1[s].x2);
        f(lanes.distStage1[s].y0, voice.distStage1[s].y0);
        f(lanes.distStage1[s].y1, voice.distStage1[s].y1);
        f(lanes.distStage1[s].y2, voice.distStage1[s].y2);
    }
    f(lanes.flangerFeedback, voice.flangerFeedback);
    f(lanes.oscPhaseCount, voice.oscPhaseCount);
    f(lanes.oscPhaseFrac, voice.oscPhaseFrac);
    f(lanes.chaosValue, voice.chaosValue);
    f(lanes.phaserIn, voice.phaserIn);
    f(lanes.phaserY1, voice.phaserY1);
    f(lanes.phaserY2, voice.phaserY2);
    f(lanes.phaserFeedback, voice.phaserFeedback);
    f(lanes.distA, voice.distA);
    f(lanes.distB, voice.distB);
}

template <class LaneFilter, class VoiceFilter, class F>
void forEachFilterValue(LaneFilter& lanes, VoiceFilter& voice, F&& f) {
    f(lanes.cutoffSmooth, voice.cutoffSmooth);
    f(lanes.x0, voice.x0);
    f(lanes.y1, voice.y1);
    f(lanes.y2, voice.y2);
    f(lanes.y3, voice.y3);
    f(lanes.y4, voice.y4);
}

template <class LaneOscillator, class VoiceOscillator, class F>
void forEachMovingOscillatorValue(LaneOscillator& lanes, VoiceOscillator& voice, F&& f) {
    f(lanes.position, voice.position);
    f(lanes.wrapOffset, voice.wrapOffset);
}

// The four voices' state in lanes. Lanes without a voice repeat the first voice.
struct GroupState {
    OscillatorPlayback<Lanes> osc[3];
    ProcStateOf<Lanes> proc;
    ProcPeriodOf<Lanes> period;
    LadderFilterOf<Lanes> filter;
    LadderPeriodOf<Lanes> ladder;
    NoiseOf<Lanes> noise;
    Lanes ampSmooth{};
    Lanes ampTarget{};
    Lanes d{};

    void load(int l, VoiceRun& run, float* flangerLine) {
        Voice& voice = *run.voice;
        const auto put = [l](auto& lanes, const auto& value) { laneSet(lanes, l, value); };
        for (int k = 0; k < 3; ++k) {
            const Oscillator& source = voice.oscillators[k];
            forEachMovingOscillatorValue(osc[k], source, put);
            stepSet(osc[k].stepCount, l, source.stepCount);
            put(osc[k].ratio, source.ratio);
            put(osc[k].volume, source.volume);
            put(osc[k].sampleScale, source.sampleScale);
            put(osc[k].loopLength, source.loopLength);
            osc[k].data[l] = source.data;
        }
        forEachProcValue(proc, voice.proc, put);
        proc.flangerLine[l] = flangerLine;

        const ProcPeriod& p = run.proc;
        period.function = p.function;
        period.bandCount = p.bandCount;
        put(period.m, p.m);
        put(period.z, p.z);
        put(period.e, p.e);
        put(period.k, p.k);
        put(period.flangeFeedback, p.flangeFeedback);
        for (int b = 0; b < kMaxBands; ++b) {
            put(period.coefficients[b].b0, p.coefficients[b].b0);
            put(period.coefficients[b].b2, p.coefficients[b].b2);
            put(period.coefficients[b].a1, p.coefficients[b].a1);
            put(period.coefficients[b].a2, p.coefficients[b].a2);
            put(period.gains[b], p.gains[b]);
        }
        put(period.phaserCoef, p.phaserCoef);
        put(period.distP, p.distP);
        put(period.distG, p.distG);

        forEachFilterValue(filter, voice.filter, put);
        put(ladder.base, run.ladder.base);
        put(ladder.cutoffTarget, run.ladder.cutoffTarget);
        put(ladder.resonance, run.ladder.resonance);
        ladder.highPass = run.ladder.highPass;

        noise[l] = run.noise;
        put(ampSmooth, voice.ampSmooth);
        put(ampTarget, run.ampTarget);
        put(d, run.d);
    }

    void store(int l, Voice& voice) const {
        const auto take = [l](const auto& lanes, auto& value) { value = laneGet(lanes, l); };
        for (int k = 0; k < 3; ++k) {
            forEachMovingOscillatorValue(osc[k], voice.oscillators[k], take);
            voice.oscillators[k].stepCount = stepGet(osc[k].stepCount, l);
        }
        forEachProcValue(proc, voice.proc, take);
        forEachFilterValue(filter, voice.filter, take);
        voice.ampSmooth = laneGet(ampSmooth, l);
    }
};

}  // namespace

bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b) {
    return a.start == b.start && a.proc.function == b.proc.function && a.bypass == b.bypass &&
           a.ladder.highPass == b.ladder.highPass;
}

void renderVoiceGroup(VoiceRun* runs, int count, float* left, float* right, int32_t end,
                      std::array<float, ProcState::kLineLength>& scratchLine) {
    GroupState g;
    for (int l = 0; l < kLaneCount; ++l) {
        const bool real = l < count;
        VoiceRun& run = runs[real ? l : 0];
        g.load(l, run, real ? run.voice->proc.flangerLine.data() : scratchLine.data());
    }
    // In chunks of frames, stage by stage: the oscillators (which depend only on the amplitude
    // smoothing), then the proc function, then amplitude, filter and the sums. Each voice's
    // values still go through the same steps in the same order.
    const bool bypass = runs[0].bypass;
    ProcFrameOf<Lanes> frames[kChunk];
    Lanes amp[kChunk];
    Lanes out[kChunk];
    for (int32_t first = runs[0].start; first < end; first += kChunk) {
        const int n = std::min(kChunk, end - first);
        for (int j = 0; j < n; ++j) {
            const Lanes d = g.d;
            g.d = -d;
            g.ampSmooth = 0.1f * g.ampTarget + 0.9f * g.ampSmooth;
            amp[j] = g.ampSmooth;
            frames[j] = {g.osc[0].read(), g.osc[1].read(),   g.osc[2].read(), g.osc[0].ratio,
                         g.osc[0].volume, g.osc[1].volume, d};
            g.osc[0].advance(g.ampSmooth);
            g.osc[1].advance(g.ampSmooth);
            g.osc[2].advance(g.ampSmooth);
        }
        procApplyFrames(g.proc, g.period, frames, n, out, g.noise);
        for (int j = 0; j < n; ++j) {
            Lanes x = out[j] * amp[j];
            if (!bypass) {
                x = g.filter.process(x, g.ladder, frames[j].d);
            }
            // Voice by voice, in list order: the same sums as rendering them one after another.
            float sumLeft = left[first + j];
            float sumRight = right[first + j];
            for (int l = 0; l < count; ++l) {
                sumLeft += x[l];
                sumRight += x[l];
            }
            left[first + j] = sumLeft;
            right[first + j] = sumRight;
        }
    }
    for (int l = 0; l < count; ++l) {
        g.store(l, *runs[l].voice);
    }
}

}  // namespace vnx
