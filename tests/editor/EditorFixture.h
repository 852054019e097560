// The plug-in with its editor, made as a host makes it (see tests/support/PluginFixture.h).
#pragma once

#include "module/SynthPluginEdit.h"
#include "tests/support/PluginFixture.h"

namespace vnx::test {

using EditorPluginFixture = PluginFixtureOf<SynthPluginEdit>;

}  // namespace vnx::test
