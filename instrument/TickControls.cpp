#include "instrument/TickControls.h"

#include "params/EnvelopeSteps.h"
#include "params/ParameterTable.h"

namespace vnx {

namespace {

// Envelope shapes from the table's envelope rows.
void readEnvelopes(const ParameterState& values, ControlFrame& frame) {
    for (const ParameterSpec& spec : parameterTable) {
        if (spec.mapping != Mapping::envelopeStage) {
            continue;
        }
        EnvelopeControls& shape = spec.envelope == EnvelopeId::filter ? frame.filterEnvelope
                                  : spec.envelope == EnvelopeId::proc ? frame.procEnvelope
                                                                      : frame.ampEnvelope;
        const float v = values.currentValue(spec.index);
        switch (spec.field) {
            case EnvelopeField::attack:
                shape.attackSteps = envelopeSteps(v);
                break;
            case EnvelopeField::decay:
                shape.decaySteps = envelopeSteps(v);
                break;
            case EnvelopeField::sustain:
                shape.sustain = v;
                break;
            case EnvelopeField::release:
                shape.releaseSteps = envelopeSteps(v);
                break;
        }
    }
}

}  // namespace

TickControls tickControls(const ParameterState& values, int64_t tickCount) {
    const auto current = [&](int index) { return values.currentValue(index); };
    const auto input = [&](int index) { return values.engineInput(index); };
    TickControls t;

    ControlFrame& e = t.engine;
    e.tickCount = tickCount;
    for (int k = 0; k < 3; ++k) {
        const int base = param::oscillatorShape(k);  // then coarse, fine and level
        e.oscillators[static_cast<size_t>(k)] = {current(base), current(base + 1), current(base + 2),
                                                 current(base + 3)};
    }
    e.pitchModRate = input(param::pitchModRate);
    e.pitchModDepth = input(param::pitchModDepth);
    e.zoneGlide = input(param::perfPorta);
    e.procFunction = current(param::procFunction);
    e.procAmount = current(param::procAmount);
    e.procInvert = current(param::procInvert) != 0.0f;
    e.flangeFeedback = current(param::flangeFeedback);
    e.ampVelocity = input(param::ampVelocity);
    e.cutoff = input(param::cutoff);
    e.resonance = input(param::resonance);
    e.filterEnvAmount = input(param::filterEnvAmount);
    e.filterVelocity = input(param::filterVelocity);
    e.filterLfoRate = input(param::filterLfoRate);
    e.filterLfoDepth = input(param::filterLfoDepth);
    e.filterHighPass = input(param::filtLfoSync) != 0.0f;  // "filt lfo sync" switches to high-pass
    e.filterBypass = current(param::filterBypass) != 0.0f;
    readEnvelopes(values, e);

    OutputControls& o = t.output;
    o.oscillatorCount = input(param::oscillatorCount);
    o.detune = input(param::detune);
    o.flangeMix = input(param::flangeMix);
    o.flangeRate = input(param::flangeRate);
    o.flangeRandom = input(param::flangSync);
    o.flangeDepth = input(param::flangeDepth);
    o.flangeFrequency = input(param::flangeFrequency);
    o.flangeFeedback = input(param::flangeFeedback);
    o.procFunction = input(param::procFunction);
    o.chorusMix = input(param::chorusMix);
    o.chorusRate = input(param::chorusRate);
    o.chorusDepth = input(param::chorusDepth);
    const int time[2] = {param::leftDelayTime, param::rightDelayTime};
    const int sync[2] = {param::leftDelaySync, param::rightDelaySync};
    const int mix[2] = {param::leftDelayMix, param::rightDelayMix};
    const int feedback[2] = {param::leftDelayFeedback, param::rightDelayFeedback};
    for (int c = 0; c < 2; ++c) {
        o.echoTime[c] = current(time[c]);
        o.echoSync[c] = current(sync[c]) != 0.0f;
        o.echoMix[c] = input(mix[c]);
        o.echoFeedback[c] = input(feedback[c]);
    }
    o.masterGain = input(param::volume);
    return t;
}

}  // namespace vnx
