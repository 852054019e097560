#include "BundleTurtle.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>
#include <string_view>

#include "common/ProcFunctions.h"
#include "common/WaveSet.h"
#include "lv2/Lv2Identity.h"
#include "params/ParameterTable.h"

namespace vnx::lv2bundle {

namespace {

namespace fb = factorybank;
using namespace vnx::lv2;

constexpr const char* kPrefixes =
    "@prefix atom:   <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:   <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:   <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:    <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix midi:   <http://lv2plug.in/ns/ext/midi#> .\n"
    "@prefix opts:   <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset:   <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:    <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:   <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state:  <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time:   <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:     <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid:   <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix xsd:    <http://www.w3.org/2001/XMLSchema#> .\n\n";

// A float as a Turtle decimal or double that reads back as the same float: the shortest exact
// form, with a point where it would otherwise read as an integer.
std::string number(float value) {
    char text[32] = {};
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    std::string out(text, result.ptr);
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

// A Turtle string literal.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string trimmed(const char* text) {
    std::string_view view(text);
    while (!view.empty() && view.front() == ' ') {
        view.remove_prefix(1);
    }
    while (!view.empty() && view.back() == ' ') {
        view.remove_suffix(1);
    }
    return std::string(view);
}

std::string uri(const std::string& text) {
    return "<" + text + ">";
}

std::string presetUri(size_t program) {
    return uri(kPresetPrefix + std::to_string(program + 1));
}

std::string bankUri(fb::Category category) {
    return uri(std::string(kBankPrefix) + fb::categoryName(category));
}

// "Bass", "Percussion": the bank's label.
std::string bankLabel(fb::Category category) {
    std::string word = fb::categoryName(category);
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return "Varnoxel " + word;
}

void scalePoint(std::ostringstream& out, bool& first, float value, const std::string& label) {
    out << (first ? " ;\n        lv2:scalePoint " : " ,\n            ") << "[ rdfs:label " << quoted(label)
        << " ; rdf:value " << number(value) << " ]";
    first = false;
}

// The port of parameter i, with value the default (the program the instrument starts with).
void parameterPort(std::ostringstream& out, int i, float value) {
    const ParameterSpec& row = parameterTable[static_cast<size_t>(i)];
    out << " , [\n        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << (kFirstParameterPort + static_cast<uint32_t>(i)) << " ;\n"
        << "        lv2:symbol " << quoted(portSymbol(i)) << " ;\n"
        << "        lv2:name " << quoted(trimmed(row.hostName)) << " ;\n";
    if (row.purpose[0] != 0) {
        out << "        rdfs:comment " << quoted(row.purpose) << " ;\n";
    }
    out << "        lv2:default " << number(value) << " ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0";
    bool first = true;
    switch (row.unit) {
        case Unit::shape: {
            constexpr const char* kShapes[kWaveSets] = {"sine", "pulse", "saw", "square"};
            for (const char* shape : kShapes) {
                float at = 0.0f;
                fb::waveShapeValue(shape, at);
                scalePoint(out, first, at, shape);
            }
            out << " ;\n        lv2:portProperty lv2:enumeration";
            break;
        }
        case Unit::procFunction:
            for (int n = 1; n <= kProcFunctions; ++n) {
                scalePoint(out, first, fb::procFunctionValue(n), std::to_string(n) + " " + fb::procFunctionName(n));
            }
            out << " ;\n        lv2:portProperty lv2:enumeration";
            break;
        case Unit::toggle:
            scalePoint(out, first, 0.0f, row.offText);
            scalePoint(out, first, 1.0f, row.onText);
            out << " ;\n        lv2:portProperty lv2:toggled";
            break;
        case Unit::noEffect:
            out << " ;\n        lv2:portProperty pprops:notOnGUI";
            break;
        default:
            break;
    }
    out << "\n    ]";
}

}  // namespace

std::string portSymbol(int index) {
    const auto symbolOf = [](const char* key) {
        std::string symbol;
        for (const char c : std::string_view(key)) {
            const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            symbol += keep ? c : '_';
        }
        return symbol;
    };
    std::string own = symbolOf(parameterTable[static_cast<size_t>(index)].fileKey);
    for (int other = 0; other < kNumParameters; ++other) {
        if (other != index && symbolOf(parameterTable[static_cast<size_t>(other)].fileKey) == own) {
            return own + "_" + std::to_string(index);
        }
    }
    return own;
}

std::string manifestTtl(const fb::FactoryBank& bank) {
    std::ostringstream out;
    out << kPrefixes;
    out << uri(kPluginUri) << "\n    a lv2:Plugin , lv2:InstrumentPlugin ;\n    lv2:binary <" << kBinary
        << "> ;\n    rdfs:seeAlso <" << kPluginTtl << "> .\n\n";
    out << uri(kUiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << kBinary << "> ;\n    rdfs:seeAlso <" << kUiTtl
        << "> .\n";
    for (size_t k = 0; k < bank.programs.size(); ++k) {
        out << "\n"
            << presetUri(k) << "\n    a pset:Preset ;\n    lv2:appliesTo " << uri(kPluginUri)
            << " ;\n    rdfs:seeAlso <" << kPresetsTtl << "> .\n";
    }
    return out.str();
}

std::string pluginTtl(const fb::FactoryBank& bank) {
    const ParameterValues start = fb::bankSlots(bank).values[0];
    std::ostringstream out;
    out << kPrefixes;
    out << uri(kSessionKey) << "\n"
        << "    a rdf:Property ;\n"
        << "    rdfs:label \"session state\" ;\n"
        << "    rdfs:comment \"Every program with its name, the current program and the evolution\" ;\n"
        << "    rdfs:range atom:Chunk .\n\n";
    out << uri(kPluginUri) << "\n"
        << "    a lv2:Plugin , lv2:InstrumentPlugin , doap:Project ;\n"
        << "    doap:name \"Varnoxel\" ;\n"
        << "    doap:shortdesc \"Polyphonic synthesizer: stored waveforms, proc functions, filter and effects\" ;\n"
        << "    doap:maintainer [ foaf:name \"QRT\" ] ;\n"
        << "    lv2:minorVersion 0 ;\n"
        << "    lv2:microVersion 0 ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << uri(kUiUri) << " ;\n"
        << "    lv2:port [\n"
        << "        a lv2:InputPort , atom:AtomPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports midi:MidiEvent , time:Position ;\n"
        << "        lv2:designation lv2:control ;\n"
        << "        lv2:index " << kControlPort << " ;\n"
        << "        lv2:symbol \"control\" ;\n"
        << "        lv2:name \"MIDI in\"\n"
        << "    ] , [\n"
        << "        a lv2:OutputPort , lv2:AudioPort ;\n"
        << "        lv2:index " << kLeftPort << " ;\n"
        << "        lv2:symbol \"out_left\" ;\n"
        << "        lv2:name \"Varnoxel L\"\n"
        << "    ] , [\n"
        << "        a lv2:OutputPort , lv2:AudioPort ;\n"
        << "        lv2:index " << kRightPort << " ;\n"
        << "        lv2:symbol \"out_right\" ;\n"
        << "        lv2:name \"Varnoxel R\"\n"
        << "    ]";
    for (int i = 0; i < kNumParameters; ++i) {
        parameterPort(out, i, start[i]);
    }
    out << " .\n";
    return out.str();
}

std::string uiTtl() {
    std::ostringstream out;
    out << kPrefixes;
    // instance-access: the panel shows and changes the programs, their names, the files and
    // the evolution, which no port carries.
    out << uri(kUiUri) << "\n"
        << "    a ui:X11UI ;\n"
        << "    ui:binary <" << kBinary << "> ;\n"
        << "    lv2:requiredFeature ui:parent , ui:idleInterface , <http://lv2plug.in/ns/ext/instance-access> ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize , opts:options ;\n"
        << "    lv2:extensionData ui:idleInterface ;\n"
        << "    opts:supportedOption ui:scaleFactor .\n";
    return out.str();
}

std::string presetsTtl(const fb::FactoryBank& bank) {
    const fb::BankSlots slots = fb::bankSlots(bank);
    std::ostringstream out;
    out << kPrefixes;
    std::set<fb::Category> categories;
    for (const fb::DesignedProgram& program : bank.programs) {
        categories.insert(program.category);
    }
    for (const fb::Category category : categories) {
        out << bankUri(category) << "\n    a pset:Bank ;\n    rdfs:label " << quoted(bankLabel(category)) << " .\n\n";
    }
    out << uri(kProgramKey) << "\n"
        << "    a rdf:Property ;\n"
        << "    rdfs:label \"program\" ;\n"
        << "    rdfs:comment \"The program of the bank to select, counted from 1\" ;\n"
        << "    rdfs:range xsd:int .\n\n";
    // Each preset selects its program as a host's program change would (the state), and names
    // the program's values for hosts that show or apply only port values.
    for (size_t k = 0; k < bank.programs.size(); ++k) {
        const fb::DesignedProgram& program = bank.programs[k];
        out << presetUri(k) << "\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << uri(kPluginUri) << " ;\n"
            << "    rdfs:label " << quoted(program.name) << " ;\n"
            << "    pset:bank " << bankUri(program.category) << " ;\n"
            << "    state:state [ " << uri(kProgramKey) << " \"" << (k + 1) << "\"^^xsd:int ] ;\n"
            << "    lv2:port";
        for (int i = 0; i < kNumParameters; ++i) {
            out << (i == 0 ? " [ " : " , [ ") << "lv2:symbol " << quoted(portSymbol(i)) << " ; pset:value "
                << number(slots.values[k][i]) << " ]";
        }
        out << " .\n\n";
    }
    return out.str();
}

}  // namespace vnx::lv2bundle
