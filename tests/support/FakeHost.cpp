#include "tests/support/FakeHost.h"

namespace vnx::test {

FakeHost*& FakeHost::current() {
    static FakeHost* host = nullptr;
    return host;
}

VstIntPtr FakeHost::callback(AEffect* /*effect*/, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* /*ptr*/,
                             float opt) {
    FakeHost* host = current();
    if (!host) {
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    if (host->record) {
        host->calls.push_back({opcode, index, value, opt});
    }
    switch (opcode) {
        case audioMasterVersion:
            return host->version;
        case audioMasterGetTime:
            return reinterpret_cast<VstIntPtr>(host->timeInfo);
        default:
            return 0;
    }
}

int FakeHost::count(VstInt32 opcode) const {
    int n = 0;
    for (const HostCall& call : calls) {
        n += call.opcode == opcode ? 1 : 0;
    }
    return n;
}

}  // namespace vnx::test
