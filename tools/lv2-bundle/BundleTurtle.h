// The Turtle files of the LV2 bundle, written from the parameter table, the door's identity
// (lv2/Lv2Identity.h) and the factory bank source: the ports, their names, defaults, scale
// points and properties, the UI and one preset per designed program. Text only; main.cpp writes
// the files. Numbers are written independently of the locale.
#pragma once

#include <string>

#include "FactoryBankSource.h"

namespace vnx::lv2bundle {

std::string manifestTtl(const factorybank::FactoryBank& bank);
std::string pluginTtl(const factorybank::FactoryBank& bank);
std::string uiTtl();
std::string presetsTtl(const factorybank::FactoryBank& bank);

// A parameter's port symbol: its file key with '_' for the characters a symbol cannot hold,
// "_<index>" added where keys repeat ("not used").
std::string portSymbol(int index);

}  // namespace vnx::lv2bundle
