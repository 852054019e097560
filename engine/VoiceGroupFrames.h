// The member functions of VoiceGroupOf (VoiceGroup.h), included only by the lane units
// (engine/Lanes*.cpp). Each of them inlines everything it calls ([[gnu::flatten]]): the unit's
// code, compiled for its instruction set, then never calls a shared copy of an inline helper
// that another unit compiled for another one.
#pragma once

#include <algorithm>
#include <cstring>

#include "common/Lanes.h"
#include "engine/ProcFrames.h"
#include "engine/VoiceGroup.h"

namespace vnx {

namespace voice_group_detail {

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

}  // namespace voice_group_detail

template <class L, class Isa>
[[gnu::flatten]] void VoiceGroupOf<L, Isa>::load(VoiceRun* runs, int count, float* scratchLine, int32_t from) {
    for (int l = 0; l < kLanes; ++l) {
        const bool real = l < count;
        VoiceRun& run = runs[real ? l : 0];
        loadLane(l, run, real ? run.voice->proc.flangerLine.data() : scratchLine);
        runs_[static_cast<size_t>(l)] = real ? &run : nullptr;
    }
    for (auto& osc : osc_) {
        osc.narrowSteps();
    }
    count_ = count;
    start_ = std::max(runs[0].start, from);
    bypass_ = runs[0].bypass;
    fading_ = false;
    for (int l = 0; l < count; ++l) {
        fading_ = fading_ || runs[l].fadeStep != 0.0f;
    }
}

template <class L, class Isa>
[[gnu::flatten]] void VoiceGroupOf<L, Isa>::store() {
    for (int l = 0; l < count_; ++l) {
        VoiceRun& run = *runs_[static_cast<size_t>(l)];
        storeLane(l, *run.voice);
        run.d = laneGet(d_, l);
        run.noise = noise_[static_cast<size_t>(l)];
        run.fadeWait = laneGet(fadeWait_, l);
    }
}

template <class L, class Isa>
void VoiceGroupOf<L, Isa>::loadLane(int l, VoiceRun& run, float* flangerLine) {
    using namespace voice_group_detail;
    Voice& voice = *run.voice;
    const auto put = [l](auto& lanes, const auto& value) { laneSet(lanes, l, value); };
    const auto lane = static_cast<size_t>(l);
    for (int k = 0; k < 3; ++k) {
        const Oscillator& source = voice.oscillators[k];
        forEachMovingOscillatorValue(osc_[k], source, put);
        stepSet(osc_[k].stepCount, l, source.stepCount);
        put(osc_[k].ratio, source.ratio);
        put(osc_[k].volume, source.volume);
        put(osc_[k].sampleScale, source.sampleScale);
        put(osc_[k].loopLength, source.loopLength);
        osc_[k].data[lane] = source.data;
    }
    forEachProcValue(proc_, voice.proc, put);
    proc_.flangerLine[lane] = flangerLine;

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
    const auto putCoefficients = [&](DistortionCoefficientsOf<L>& lanes, const DistortionCoefficients& c) {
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

    noise_[lane] = run.noise;
    put(ampSmooth_, voice.ampSmooth);
    put(ampTarget_, run.ampTarget);
    put(fadeGain_, voice.fadeGain);
    put(fadeStep_, run.fadeStep);
    put(fadeWait_, run.fadeWait);
    put(d_, run.d);
}

template <class L, class Isa>
void VoiceGroupOf<L, Isa>::storeLane(int l, Voice& voice) const {
    using namespace voice_group_detail;
    const auto take = [l](const auto& lanes, auto& value) { value = laneGet(lanes, l); };
    for (int k = 0; k < 3; ++k) {
        forEachMovingOscillatorValue(osc_[k], voice.oscillators[k], take);
        voice.oscillators[k].stepCount = osc_[k].stepAt(l);
    }
    forEachProcValue(proc_, voice.proc, take);
    forEachFilterValue(filter_, voice.filter, take);
    voice.ampSmooth = laneGet(ampSmooth_, l);
    voice.fadeGain = laneGet(fadeGain_, l);
}

// Stage by stage: the oscillators (which depend only on the amplitude smoothing), then the proc
// function; amplitude and filter follow frame by frame. Each voice's values still go through the
// same steps in the same order as one frame at a time.
template <class L, class Isa>
[[gnu::flatten]] void VoiceGroupOf<L, Isa>::prepareChunk(int n) {
    for (int j = 0; j < n; ++j) {
        const L d = d_;
        d_ = -d;
        ampSmooth_ = 0.1f * ampTarget_ + 0.9f * ampSmooth_;
        amp_[j] = ampSmooth_;
        frames_[j] = {osc_[0].read(), osc_[1].read(), osc_[2].read(), osc_[0].ratio, osc_[0].volume, osc_[1].volume, d};
        osc_[0].advance(ampSmooth_);
        osc_[1].advance(ampSmooth_);
        osc_[2].advance(ampSmooth_);
    }
    proc_frames::applyFrames(proc_, period_, frames_, n, out_, noise_);
}

template <class L, class Isa>
inline L VoiceGroupOf<L, Isa>::finishFrame(int j) {
    L x = out_[j] * amp_[j];
    if (!bypass_) {
        x = filter_.process(x, ladder_, frames_[j].d);
    }
    if (fading_) {
        // A lane without a fade keeps a gain of exactly 1: its samples stay as they are.
        const auto running = fadeWait_ <= 0.0f;
        fadeGain_ = select(running, maxOf(fadeGain_ - fadeStep_, splat<L>(0.0f)), fadeGain_);
        fadeWait_ = fadeWait_ - 1.0f;
        x = x * fadeGain_;
    }
    return x;
}

// Voice by voice, in lane order, each voice's samples of the chunk: every sample gets the same
// sums in the same order as rendering the voices one after another, and the additions of
// different frames do not wait for each other. The chunk is turned voice by voice first, so that
// the additions run kLanes frames at a time.
template <class L, class Isa>
inline void VoiceGroupOf<L, Isa>::addVoices(const L* out, int n, float* left, float* right) const {
    alignas(L) float voices[kLanes][kChunk];
    for (int j = 0; j < n; ++j) {
        for (int l = 0; l < count_; ++l) {
            voices[l][j] = out[j][l];
        }
    }
    int j = 0;
    for (; j + kLanes <= n; j += kLanes) {
        L sumLeft;
        L sumRight;
        std::memcpy(&sumLeft, left + j, sizeof(L));
        std::memcpy(&sumRight, right + j, sizeof(L));
        for (int l = 0; l < count_; ++l) {
            L voice;
            std::memcpy(&voice, &voices[l][j], sizeof(L));
            sumLeft += voice;
            sumRight += voice;
        }
        std::memcpy(left + j, &sumLeft, sizeof(L));
        std::memcpy(right + j, &sumRight, sizeof(L));
    }
    for (; j < n; ++j) {
        for (int l = 0; l < count_; ++l) {
            left[j] += voices[l][j];
            right[j] += voices[l][j];
        }
    }
}

template <class L, class Isa>
[[gnu::flatten]] void VoiceGroupOf<L, Isa>::finishChunk(int n, float* left, float* right) {
    for (int j = 0; j < n; ++j) {
        out_[j] = finishFrame(j);
    }
    addVoices(out_, n, left, right);
}

template <class L, class Isa>
[[gnu::flatten]] void VoiceGroupOf<L, Isa>::finishChunks(VoiceGroupOf& a, VoiceGroupOf& b, int n, float* left,
                                                         float* right) {
    for (int j = 0; j < n; ++j) {
        const L x = a.finishFrame(j);
        const L y = b.finishFrame(j);
        a.out_[j] = x;
        b.out_[j] = y;
    }
    a.addVoices(a.out_, n, left, right);
    b.addVoices(b.out_, n, left, right);
}

}  // namespace vnx
