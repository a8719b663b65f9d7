// Fuzz target: the stream's string readers over arbitrary stream contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ide/controls/classes.h"
#include "ide/controls/stream.h"
#include "ide/controls/units.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace {

void Init(SOMClass *c) { zorva::AddStreamMethods(c); }

SOMClass *StreamClass() {
    static SOMClass *cls = [] {
        SomClassSpec spec{"ZorvaStream", 1, 0, {SOMObjectClass()}, nullptr, &zorva::NewStreamObject, &Init};
        return somBuildClass(spec);
    }();
    return cls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    SOMObject *s = somNewObject(StreamClass());
    Environment *ev = SOM_CreateLocalEnvironment();
    uint32_t written = 0;
    zorva::StreamWrite(s, ev, data + 1, static_cast<uint32_t>(size - 1), &written);
    zorva::StreamSeek(s, ev, 0, 1, nullptr);
    // The first byte picks the reader and the prefix width; readers run
    // until one fails.
    for (int round = 0; round < 8; ++round) {
        int32_t status;
        void *text = nullptr;
        uint32_t total = 0;
        void *text_out = &text;
        void *total_out = &total;
        switch ((data[0] + round) % 4) {
        case 0:
            status = zorva::StreamCall(s, ev, "ReadString", {tk_pointer, tk_pointer}, {&text_out, &total_out});
            ZSSOMFree(text);
            break;
        case 1:
            status = zorva::StreamCall(s, ev, "ReadUnicode", {tk_pointer, tk_pointer}, {&text_out, &total_out});
            std::free(text);
            break;
        default: {
            int32_t width = (data[0] >> 2) % 5;
            status = zorva::StreamCall(s, ev, "ReadAscii", {tk_long, tk_pointer, tk_pointer},
                                       {&width, &text_out, &total_out});
            std::free(text);
            break;
        }
        }
        if (status != 1)
            break;
    }
    SOM_DestroyLocalEnvironment(ev);
    somFree(s);
    return 0;
}
