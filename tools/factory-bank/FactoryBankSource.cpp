#include "FactoryBankSource.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "common/ProcFunctions.h"
#include "common/WaveSet.h"

namespace vnx::factorybank {

namespace {

// In the order of the Category enumeration.
constexpr std::array<const char*, 15> kCategoryNames = {"bass",  "lead",    "pad",   "pluck", "keys",
                                                        "brass", "strings", "vocal", "fx",    "percussion",
                                                        "organ", "bell",    "arp",   "drone", "texture"};
static_assert(kCategoryNames.size() == static_cast<size_t>(Category::texture) + 1, "one word per category");

constexpr int kShapeParameters[] = {param::oscillatorShape(0), param::oscillatorShape(1), param::oscillatorShape(2)};
constexpr int kCoarseParameters[] = {param::oscillatorShape(0) + 1, param::oscillatorShape(1) + 1,
                                     param::oscillatorShape(2) + 1};
constexpr int kNoEffectParameters[] = {25, 26, 27, 38, 48};  // the "not used" file keys
constexpr int kShapeDecimals = 9;                            // a designed shape has at most nine decimals
constexpr int kValueDecimals = 3;                            // and every other value at most three
constexpr float kCoarseStep = 0.125f;                        // 3 semitones

template <size_t N>
bool contains(const int (&list)[N], int value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A plain decimal: digits, optionally a point and more digits. No sign, no exponent.
std::optional<float> parseDecimal(std::string_view text, int& decimals) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto isDigits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!isDigits(whole) || (point != std::string_view::npos && !isDigits(fraction))) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    decimals = static_cast<int>(fraction.size());
    return value;
}

class Reader {
public:
    ParseResult run(std::string_view text) {
        base_ = initProgramValues();
        int lineNumber = 0;
        while (!text.empty() && error_.empty()) {
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
            ++lineNumber;
            line_ = lineNumber;
            if (const auto hash = line.find('#'); hash != std::string_view::npos) {
                line = line.substr(0, hash);
            }
            if (trim(line).empty()) {
                continue;
            }
            if (line.front() == '[') {
                header(trim(line));
            } else if (line.front() == ' ' || line.front() == '\t') {
                settings(trim(line));
            } else {
                fail("expected a \"[name] category\" header or an indented line of settings");
            }
        }
        if (error_.empty()) {
            finishBlock();
        }
        if (error_.empty() && !haveBase_) {
            fail("the source has no [base] block");
        }
        if (error_.empty() && bank_.programs.empty()) {
            fail("the source has no programs");
        }
        bank_.base = base_;
        return {std::move(bank_), error_};
    }

private:
    enum class Block { none, base, program };

    void fail(const std::string& message) {
        if (error_.empty()) {
            error_ = "line " + std::to_string(line_) + ": " + message;
        }
    }

    void header(std::string_view line) {
        finishBlock();
        if (!error_.empty()) {
            return;
        }
        const auto close = line.find(']');
        if (close == std::string_view::npos) {
            return fail("a header needs a closing \"]\" after the name");
        }
        const std::string_view name = line.substr(1, close - 1);
        const std::string_view category = trim(line.substr(close + 1));
        set_.fill(false);
        blockLine_ = line_;
        if (name == "base") {
            if (haveBase_) {
                return fail("a second [base] block");
            }
            if (!category.empty()) {
                return fail("[base] takes no category");
            }
            haveBase_ = true;
            block_ = Block::base;
            return;
        }
        if (!haveBase_) {
            return fail("the [base] block must come before the first program");
        }
        checkName(name);
        if (!error_.empty()) {
            return;
        }
        const auto found = std::find(kCategoryNames.begin(), kCategoryNames.end(), category);
        if (category.empty()) {
            return fail("program " + quoted(name) + " has no category after its name");
        }
        if (found == kCategoryNames.end()) {
            std::string known;
            for (const char* word : kCategoryNames) {
                known += known.empty() ? word : std::string(", ") + word;
            }
            return fail("unknown category " + quoted(category) + " (known: " + known + ")");
        }
        if (bank_.programs.size() >= static_cast<size_t>(kNumPrograms)) {
            return fail("more than " + std::to_string(kNumPrograms) + " programs: the bank holds " +
                        std::to_string(kNumPrograms));
        }
        bank_.programs.push_back(
            {std::string(name), static_cast<Category>(found - kCategoryNames.begin()), base_, line_});
        block_ = Block::program;
    }

    void checkName(std::string_view name) {
        if (name.empty()) {
            return fail("a program needs a name between the brackets");
        }
        if (name.size() >= static_cast<size_t>(kProgramNameSize)) {
            return fail("name " + quoted(name) + " has " + std::to_string(name.size()) + " characters; at most " +
                        std::to_string(kProgramNameSize - 1) + " fit");
        }
        if (name != trim(name)) {
            return fail("name " + quoted(name) + " starts or ends with a blank");
        }
        for (char c : name) {
            if (c < 0x20 || c > 0x7e || c == '"') {
                return fail("name " + quoted(name) + " holds a character a bank file cannot carry: '" +
                            std::string(1, c) + "'");
            }
        }
        if (name == kFreeSlotName) {
            return fail(quoted(kFreeSlotName) + " is the name of the free slots");
        }
        for (const DesignedProgram& earlier : bank_.programs) {
            if (earlier.name == name) {
                return fail("name " + quoted(name) + " is already used by the program on line " +
                            std::to_string(earlier.line));
            }
        }
    }

    void settings(std::string_view line) {
        if (block_ == Block::none) {
            return fail("settings before the first header");
        }
        while (error_.empty()) {
            const auto comma = line.find(',');
            setting(trim(line.substr(0, comma)));
            if (comma == std::string_view::npos) {
                break;
            }
            line = line.substr(comma + 1);
        }
    }

    void setting(std::string_view item) {
        const auto equals = item.find('=');
        if (equals == std::string_view::npos) {
            return fail("expected key=value, found " + quoted(item));
        }
        const std::string_view key = trim(item.substr(0, equals));
        const std::string_view valueText = trim(item.substr(equals + 1));
        const int index = parameterIndex(key);
        if (index < 0) {
            return;
        }
        const std::string what = std::string(parameterTable[index].fileKey) + " (" + std::to_string(index) + ")";
        if (set_[index]) {
            return fail(what + " is set twice in this block");
        }
        set_[index] = true;
        const std::optional<float> value = parameterValue(index, what, valueText);
        if (!value) {
            return;
        }
        ParameterValues& target = block_ == Block::base ? base_ : bank_.programs.back().values;
        const float reference = block_ == Block::base ? initProgramValues()[index] : base_[index];
        if (*value == reference) {
            return fail(what + "=" + std::string(valueText) + " repeats the " +
                        (block_ == Block::base ? "Init" : "base") + " value; list only what differs");
        }
        target[index] = *value;
    }

    int parameterIndex(std::string_view key) {
        int index = -1;
        if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
            if (error != std::errc{} || !isParameterIndex(index)) {
                fail("parameter index " + std::string(key) + " is outside 0.." + std::to_string(kNumParameters - 1));
                return -1;
            }
        } else if (key == "not used") {
            fail("\"not used\" names five parameters that do nothing");
            return -1;
        } else {
            const auto found = std::find_if(parameterTable.begin(), parameterTable.end(),
                                            [&](const ParameterSpec& spec) { return key == spec.fileKey; });
            if (found == parameterTable.end()) {
                fail("unknown key " + quoted(key) + " (use a file key such as \"filt cutoff\", or an index 0..63)");
                return -1;
            }
            index = found->index;
        }
        if (contains(kNoEffectParameters, index)) {
            fail("parameter " + std::to_string(index) + " does nothing; leave it out");
            return -1;
        }
        return index;
    }

    std::optional<float> parameterValue(int index, const std::string& what, std::string_view text) {
        const bool shape = contains(kShapeParameters, index);
        float named = 0.0f;
        if (shape && waveShapeValue(text, named)) {
            return named;
        }
        if (index == param::procFunction) {
            for (int n = 1; n <= kProcFunctions; ++n) {
                if (text == procFunctionName(n)) {
                    return procFunctionValue(n);
                }
            }
        }
        int decimals = 0;
        const std::optional<float> value = parseDecimal(text, decimals);
        if (!value) {
            std::string expected = "a number from 0 to 1";
            if (shape) {
                expected += ", or sine, pulse, saw or square";
            } else if (index == param::procFunction) {
                expected += ", or a function name such as \"Vox A\"";
            }
            fail(what + ": " + quoted(text) + " is not " + expected);
            return std::nullopt;
        }
        if (*value < 0.0f || *value > 1.0f) {
            fail(what + "=" + std::string(text) + " is outside 0..1");
            return std::nullopt;
        }
        const int allowed = shape ? kShapeDecimals : kValueDecimals;
        if (decimals > allowed) {
            fail(what + "=" + std::string(text) + " has more decimals than the source allows (" +
                 std::to_string(allowed) + ")");
            return std::nullopt;
        }
        if (contains(kCoarseParameters, index) && std::fmod(*value, kCoarseStep) != 0.0f) {
            fail(what + "=" + std::string(text) +
                 ": coarse tuning moves in steps of 0.125 (3 semitones); other values play different "
                 "intervals on different keys, so tune the rest with fine");
            return std::nullopt;
        }
        return value;
    }

    // Checks that need a program's final values.
    void finishBlock() {
        if (block_ == Block::program && error_.empty()) {
            // The output flanger runs only from proc function value 1/25.1 on.
            const ParameterValues& values = bank_.programs.back().values;
            const float function = values[param::procFunction];
            if (values[param::flangeMix] > 0.0f && static_cast<double>(function) * 25.1 < 1.0) {
                line_ = blockLine_;
                fail("flang mix is set but the flanger stays off below proc function value 0.04 (" +
                     procFunctionName(procFunctionFor(function)) + ")");
            }
            for (size_t k = 0; k + 1 < bank_.programs.size() && error_.empty(); ++k) {
                if (bank_.programs[k].values == values) {
                    line_ = blockLine_;
                    fail("program " + quoted(bank_.programs.back().name) + " is the same sound as " +
                         quoted(bank_.programs[k].name) + " on line " + std::to_string(bank_.programs[k].line));
                }
            }
        }
        block_ = Block::none;
    }

    FactoryBank bank_;
    ParameterValues base_{};
    std::array<bool, kNumParameters> set_{};
    Block block_ = Block::none;
    bool haveBase_ = false;
    int line_ = 0;
    int blockLine_ = 0;
    std::string error_;
};

}  // namespace

const char* categoryName(Category category) {
    return kCategoryNames[static_cast<size_t>(category)];
}

bool waveShapeValue(std::string_view name, float& value) {
    // The editor's waveform buttons, left to right; a button of a switch with n positions sets
    // position / (n - 1), so a factory shape is exactly what a click on that button stores.
    constexpr std::string_view kButtons[kWaveSets] = {"sine", "pulse", "saw", "square"};
    for (int position = 0; position < kWaveSets; ++position) {
        if (name == kButtons[position]) {
            value = waveSetSelectorValue(position);
            return true;
        }
    }
    return false;
}

float procFunctionValue(int number) {
    return std::min(1.0f, std::round(procFunctionSelector(number) * 1000.0f) / 1000.0f);
}

std::string procFunctionName(int number) {
    if (number < 1 || number > kProcFunctions) {
        return "?";
    }
    return kProcFunctionNames[static_cast<size_t>(number - 1)];
}

ParseResult parseFactoryBank(std::string_view text) {
    return Reader{}.run(text);
}

BankSlots bankSlots(const FactoryBank& bank) {
    BankSlots slots;
    const ParameterValues init = initProgramValues();
    for (int k = 0; k < kNumPrograms; ++k) {
        const bool designed = k < static_cast<int>(bank.programs.size());
        slots.values[k] = designed ? bank.programs[k].values : init;
        slots.names[k] = designed ? bank.programs[k].name : kFreeSlotName;
    }
    return slots;
}

}  // namespace vnx::factorybank
