#include "engine/VoiceGroup.h"

#include <algorithm>

#include "common/Lanes.h"

namespace vnx {

namespace {

// Every value of a voice's proc state that changes frame by frame, paired with its lane form.
// f(lanes value, voice value) is called for each.
template <class LaneState, class VoiceState, class F>
void forEachProcValue(LaneState& lanes, VoiceState& voice, F&& f) {
    f(lanes.procCounter, voice.procCounter);
    f(lanes.procSmooth, voice.procSmooth);
    for (int b = 0; b < kMaxBands; ++b) {
        f(lanes.bands[b].ic1, voice.bands[b].ic1);
        f(lanes.bands[b].ic2, voice.bands[b].ic2);
    }
    for (int s = 0; s < 2; ++s) {
        f(lanes.distStage1[s].ic1, voice.distStage1[s].ic1);
        f(lanes.distStage1[s].ic2, voice.distStage1[s].ic2);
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

}  // namespace

bool sameVoiceGroup(const VoiceRun& a, const VoiceRun& b) {
    return a.start == b.start && a.proc.function == b.proc.function && a.bypass == b.bypass &&
           a.ladder.highPass == b.ladder.highPass;
}

void VoiceGroup::load(VoiceRun* runs, int count, std::array<float, ProcState::kLineLength>& scratchLine) {
    for (int l = 0; l < kLaneCount; ++l) {
        const bool real = l < count;
        VoiceRun& run = runs[real ? l : 0];
        loadLane(l, run, real ? run.voice->proc.flangerLine.data() : scratchLine.data());
        voices_[l] = real ? run.voice : nullptr;
    }
    count_ = count;
    start_ = runs[0].start;
    bypass_ = runs[0].bypass;
    fading_ = false;
    for (int l = 0; l < count; ++l) {
        fading_ = fading_ || runs[l].fadeStep != 0.0f;
    }
}

void VoiceGroup::store() {
    for (int l = 0; l < count_; ++l) {
        storeLane(l, *voices_[l]);
    }
}

void VoiceGroup::loadLane(int l, VoiceRun& run, float* flangerLine) {
    Voice& voice = *run.voice;
    const auto put = [l](auto& lanes, const auto& value) { laneSet(lanes, l, value); };
    for (int k = 0; k < 3; ++k) {
        const Oscillator& source = voice.oscillators[k];
        forEachMovingOscillatorValue(osc_[k], source, put);
        stepSet(osc_[k].stepCount, l, source.stepCount);
        put(osc_[k].ratio, source.ratio);
        put(osc_[k].volume, source.volume);
        put(osc_[k].sampleScale, source.sampleScale);
        put(osc_[k].loopLength, source.loopLength);
        osc_[k].data[l] = source.data;
    }
    forEachProcValue(proc_, voice.proc, put);
    proc_.flangerLine[l] = flangerLine;

    const ProcPeriod& p = run.proc;
    period_.function = p.function;
    period_.bandCount = p.bandCount;
    put(period_.m, p.m);
    put(period_.z, p.z);
    put(period_.e, p.e);
    put(period_.k, p.k);
    put(period_.flangeFeedback, p.flangeFeedback);
    for (int b = 0; b < kMaxBands; ++b) {
        put(period_.coefficients[b].a1, p.coefficients[b].a1);
        put(period_.coefficients[b].a2, p.coefficients[b].a2);
        put(period_.coefficients[b].a3, p.coefficients[b].a3);
        put(period_.coefficients[b].k, p.coefficients[b].k);
        put(period_.gains[b], p.gains[b]);
    }
    put(period_.phaserCoef, p.phaserCoef);
    const auto putCoefficients = [&](DistortionCoefficientsOf<Lanes>& lanes, const DistortionCoefficients& c) {
        put(lanes.m11, c.m11);
        put(lanes.m12, c.m12);
        put(lanes.m21, c.m21);
        put(lanes.m22, c.m22);
        put(lanes.b1, c.b1);
        put(lanes.b2, c.b2);
        put(lanes.openness, c.openness);
    };
    putCoefficients(period_.dist, p.dist);
    put(period_.distU, p.distU);

    forEachFilterValue(filter_, voice.filter, put);
    put(ladder_.base, run.ladder.base);
    put(ladder_.cutoffTarget, run.ladder.cutoffTarget);
    put(ladder_.resonance, run.ladder.resonance);
    ladder_.highPass = run.ladder.highPass;

    noise_[l] = run.noise;
    put(ampSmooth_, voice.ampSmooth);
    put(ampTarget_, run.ampTarget);
    put(fadeGain_, voice.fadeGain);
    put(fadeStep_, run.fadeStep);
    put(fadeWait_, run.fadeWait);
    put(d_, run.d);
}

void VoiceGroup::storeLane(int l, Voice& voice) const {
    const auto take = [l](const auto& lanes, auto& value) { value = laneGet(lanes, l); };
    for (int k = 0; k < 3; ++k) {
        forEachMovingOscillatorValue(osc_[k], voice.oscillators[k], take);
        voice.oscillators[k].stepCount = stepGet(osc_[k].stepCount, l);
    }
    forEachProcValue(proc_, voice.proc, take);
    forEachFilterValue(filter_, voice.filter, take);
    voice.ampSmooth = laneGet(ampSmooth_, l);
    voice.fadeGain = laneGet(fadeGain_, l);
}

// Stage by stage: the oscillators (which depend only on the amplitude smoothing), then the proc
// function; amplitude and filter follow frame by frame. Each voice's values still go through the
// same steps in the same order as one frame at a time.
void VoiceGroup::prepareChunk(int n) {
    for (int j = 0; j < n; ++j) {
        const Lanes d = d_;
        d_ = -d;
        ampSmooth_ = 0.1f * ampTarget_ + 0.9f * ampSmooth_;
        amp_[j] = ampSmooth_;
        frames_[j] = {osc_[0].read(), osc_[1].read(),   osc_[2].read(), osc_[0].ratio,
                      osc_[0].volume, osc_[1].volume, d};
        osc_[0].advance(ampSmooth_);
        osc_[1].advance(ampSmooth_);
        osc_[2].advance(ampSmooth_);
    }
    procApplyFrames(proc_, period_, frames_, n, out_, noise_);
}

Lanes VoiceGroup::finishFrame(int j) {
    Lanes x = out_[j] * amp_[j];
    if (!bypass_) {
        x = filter_.process(x, ladder_, frames_[j].d);
    }
    if (fading_) {
        // A lane without a fade keeps a gain of exactly 1: its samples stay as they are.
        const LaneInts running = fadeWait_ <= 0.0f;
        fadeGain_ = select(running, maxOf(fadeGain_ - fadeStep_, splat<Lanes>(0.0f)), fadeGain_);
        fadeWait_ = fadeWait_ - 1.0f;
        x = x * fadeGain_;
    }
    return x;
}

namespace {

// Voice by voice, in list order: the same sums as rendering the voices one after another.
void addVoices(Lanes x, int count, float& sumLeft, float& sumRight) {
    for (int l = 0; l < count; ++l) {
        sumLeft += x[l];
        sumRight += x[l];
    }
}

}  // namespace

void renderVoiceGroups(VoiceGroup* groups, int groupCount, float* left, float* right, int32_t end) {
    for (int32_t first = groups[0].start(); first < end; first += VoiceGroup::kChunk) {
        const int n = std::min(VoiceGroup::kChunk, end - first);
        for (int g = 0; g < groupCount; ++g) {
            groups[g].prepareChunk(n);
        }
        for (int j = 0; j < n; ++j) {
            float sumLeft = left[first + j];
            float sumRight = right[first + j];
            if (groupCount == 2) {
                const Lanes a = groups[0].finishFrame(j);
                const Lanes b = groups[1].finishFrame(j);
                addVoices(a, groups[0].count(), sumLeft, sumRight);
                addVoices(b, groups[1].count(), sumLeft, sumRight);
            } else {
                addVoices(groups[0].finishFrame(j), groups[0].count(), sumLeft, sumRight);
            }
            left[first + j] = sumLeft;
            right[first + j] = sumRight;
        }
    }
}

}  // namespace vnx
