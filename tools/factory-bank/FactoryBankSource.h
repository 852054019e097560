// The readable source of the factory bank and its strict reader.
//
// The source holds one base patch and one short block per designed program; a program lists
// only the values that differ from the base. The format is described at the top of
// resources/factory-bank/factory-bank.txt. Every mistake in the source is an error with its
// line number, so a broken source stops the build instead of shipping a broken sound.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "params/Program.h"

namespace vnx::factorybank {

// The musical families a designed program belongs to; the test plays each with a phrase that
// suits it. bell covers bells and mallets, arp sounds made for sequences and arpeggios.
enum class Category {
    bass,
    lead,
    pad,
    pluck,
    keys,
    brass,
    strings,
    vocal,
    fx,
    percussion,
    organ,
    bell,
    arp,
    drone,
    texture
};

// The category word used in the source and in the loudness list ("bass", "fx", ...).
const char* categoryName(Category category);

struct DesignedProgram {
    std::string name;  // 1..23 characters, as the bank file stores it
    Category category;
    ParameterValues values;  // by parameter index, exactly as the bank file keeps them
    int line;                // source line of the program's header
};

struct FactoryBank {
    ParameterValues base;                   // the base patch all programs start from
    std::vector<DesignedProgram> programs;  // bank slots 0, 1, ...; the rest are free slots
};

// Name and values of the free slots after the designed programs: the Init program.
constexpr const char* kFreeSlotName = "Init";

struct ParseResult {
    FactoryBank bank;
    std::string error;  // empty on success, else "line N: what is wrong"
    bool ok() const { return error.empty(); }
};

// Reads a whole source text. Never throws for bad input: the first fault ends the read.
ParseResult parseFactoryBank(std::string_view text);

// The value a wave name stands for in a shape setting ("sine", "pulse", "saw", "square"): the
// value the editor's button for that wave sets. Returns false for any other word.
bool waveShapeValue(std::string_view name, float& value);

// The value that selects proc function number 1..34 (the middle of its range, three decimals).
float procFunctionValue(int number);
// The function's name as the editor's display shows it, without its number ("Vox A");
// number 1..34.
std::string procFunctionName(int number);

// All 256 slots of the bank in parameter order: the designed programs, then Init slots.
struct BankSlots {
    std::array<ParameterValues, kNumPrograms> values;
    std::array<std::string, kNumPrograms> names;
};
BankSlots bankSlots(const FactoryBank& bank);

}  // namespace vnx::factorybank
