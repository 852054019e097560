// The manual's text sections: the controls with their ranges, the proc functions, the factory bank.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "FactoryBankSource.h"
#include "Manual.h"
#include "PanelMap.h"
#include "ProcNotes.h"
#include "common/ProcFunctions.h"
#include "params/ParameterTable.h"
#include "params/ParameterUnits.h"

namespace vnx::manual {

namespace {

std::string trimmed(const char* text) {
    std::string s = text;
    const size_t first = s.find_first_not_of(' ');
    const size_t last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// One table row of a parameter: what it does, its range, and what the quarter, half and three
// quarter settings of the knob mean.
std::string parameterRow(const std::string& control, int index) {
    std::ostringstream row;
    row << "| " << control << " | " << index << " `" << trimmed(parameterTable[static_cast<size_t>(index)].hostName)
        << "` | " << parameterPurpose(index) << " | " << parameterRangeText(index) << " | ";
    if (parameterHasScale(index)) {
        row << parameterValueText(index, 0.25f) << " · " << parameterValueText(index, 0.5f) << " · "
            << parameterValueText(index, 0.75f);
    } else {
        row << "—";
    }
    row << " |\n";
    return row.str();
}

constexpr const char* kTableHead =
    "| Control | Parameter | What it does | Range | At ¼ · ½ · ¾ |\n"
    "|---|---|---|---|---|\n";

// Sections of the panel that hold buttons only, and where the manual explains them.
std::string buttonsNote(const std::string& title) {
    if (title == "PATCH") {
        return "Buttons and fields only: see [Programs, banks and patches](#programs-banks-and-patches).\n";
    }
    if (title == "GENERATOR") {
        return "Buttons only: see [Breeding sounds with the generator](#breeding-sounds-with-the-generator).\n";
    }
    return "No parameters.\n";
}

std::string parametersSection() {
    std::ostringstream text;
    for (const PanelSection& section : panelSections()) {
        text << "\n### " << section.number << ". " << section.title << "\n\n";
        if (section.controls.empty()) {
            text << buttonsNote(section.title);
            continue;
        }
        text << kTableHead;
        for (const PanelControl& control : section.controls) {
            text << parameterRow(control.label, control.parameter);
        }
    }
    text << "\n### Parameters without a control\n\n"
            "The host shows these too; the panel has no control for them.\n\n"
         << kTableHead;
    for (int index : parametersWithoutControl()) {
        text << parameterRow("—", index);
    }
    text << "\n";
    return text.str();
}

std::string pictureName(int function) {
    char name[32];
    std::snprintf(name, sizeof name, "proc-%02d.png", function);
    return name;
}

std::string procFunctionsSection() {
    std::ostringstream text;
    text << "\n| # | Function | What it does to the sound | Spectrogram |\n|---|---|---|---|\n";
    for (int n = 1; n <= kProcFunctions; ++n) {
        const char* name = kProcFunctionNames[static_cast<size_t>(n - 1)];
        text << "| " << n << " | " << name << " | " << kProcNotes[static_cast<size_t>(n - 1)] << " | ![" << name
             << "](manual/" << pictureName(n) << ") |\n";
    }
    text << "\n";
    return text.str();
}

// "bass" → "Basses"; a category the manual does not know yet keeps its word, capitalised.
std::string categoryHeading(const std::string& word) {
    static const struct {
        const char* word;
        const char* heading;
    } kHeadings[] = {{"bass", "Basses"}, {"lead", "Leads"},           {"pad", "Pads"},        {"pluck", "Plucks"},
                     {"keys", "Keys"},   {"brass", "Brass"},          {"strings", "Strings"}, {"vocal", "Voices"},
                     {"fx", "Effects"},  {"percussion", "Percussion"}};
    for (const auto& h : kHeadings) {
        if (word == h.word) {
            return h.heading;
        }
    }
    std::string heading = word;
    if (!heading.empty()) {
        heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
    }
    return heading;
}

// The comment line under a program's header in the source ("  # a sine at the played pitch"),
// which says what the program is.
std::string description(const std::vector<std::string>& lines, int headerLine) {
    const size_t next = static_cast<size_t>(headerLine);  // lines are counted from 1
    if (next < lines.size()) {
        const std::string& line = lines[next];
        const size_t hash = line.find_first_not_of(" \t");
        if (hash != std::string::npos && line[hash] == '#') {
            return trimmed(line.substr(hash + 1).c_str());
        }
    }
    return {};
}

std::string factoryBankSection(const std::filesystem::path& root) {
    const std::string source = readFile(root / "resources/factory-bank/factory-bank.txt");
    const factorybank::ParseResult parsed = factorybank::parseFactoryBank(source);
    if (!parsed.ok()) {
        throw ManualError("the factory bank source does not read: " + parsed.error);
    }
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }

    std::vector<std::string> order;  // categories in the order they first appear
    for (const auto& program : parsed.bank.programs) {
        const std::string word = factorybank::categoryName(program.category);
        if (std::find(order.begin(), order.end(), word) == order.end()) {
            order.push_back(word);
        }
    }
    std::ostringstream text;
    text << "\nThe bank holds " << parsed.bank.programs.size()
         << " designed programs; the other slots up to 256 hold the Init program.\n";
    for (const std::string& word : order) {
        text << "\n### " << categoryHeading(word) << "\n\n| Program | Name | Sound |\n|---|---|---|\n";
        for (size_t i = 0; i < parsed.bank.programs.size(); ++i) {
            const auto& program = parsed.bank.programs[i];
            if (factorybank::categoryName(program.category) == word) {
                text << "| " << i + 1 << " | " << program.name << " | " << description(lines, program.line) << " |\n";
            }
        }
    }
    text << "\n";
    return text.str();
}

}  // namespace

std::vector<GeneratedSection> generatedSections(const std::filesystem::path& root) {
    return {
        {"parameters", parametersSection()},
        {"proc-functions", procFunctionsSection()},
        {"factory-bank", factoryBankSection(root)},
    };
}

std::vector<std::string> pictureNames() {
    std::vector<std::string> names{"editor-sections.png"};
    for (int n = 1; n <= kProcFunctions; ++n) {
        names.push_back(pictureName(n));
    }
    return names;
}

}  // namespace vnx::manual
