// A scripted host for tests that drive the plug-in object directly: answers the callback the
// way a real host does and records what the plug-in asked for.
#pragma once

#include <atomic>
#include <vector>

#include "vst/VstAbi.h"

namespace vnx::test {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class FakeHost {
public:
    FakeHost() { current() = this; }
    ~FakeHost() { current() = nullptr; }

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    VstIntPtr version = 2400;         // answer to audioMasterVersion; 0 means no host
    VstTimeInfo* timeInfo = nullptr;  // answer to audioMasterGetTime
    bool record = true;
    std::vector<HostCall> calls;

    int count(VstInt32 opcode) const;

private:
    static FakeHost*& current();
};

}  // namespace vnx::test
