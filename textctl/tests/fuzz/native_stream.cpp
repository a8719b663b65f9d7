// Fuzz target: the saved-stream and format-section decoders of the native
// layout on any bytes, each section read as every version it could be, and
// a decoded section encoded and read back the same.
#include <cstdint>
#include <cstdlib>

#include "outside/tx_rtf/txnative.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    txnative::Stream stream;
    if (txnative::DecodeStream(data, size, &stream) == 0 && stream.end > size)
        std::abort();
    for (uint16_t version : {uint16_t{301}, uint16_t{300}, uint16_t{210}, uint16_t{205}}) {
        txnative::Section s;
        if (!txnative::DecodeSection(data, size, version, &s) || version != txnative::kVersion)
            continue;
        std::vector<uint8_t> again;
        txnative::EncodeSection(s, &again);
        txnative::Section t;
        if (again.size() != txnative::SectionLength(s) ||
            !txnative::DecodeSection(again.data(), again.size(), version, &t) || t.runs.size() != s.runs.size() ||
            t.fonts != s.fonts || t.paras.size() != s.paras.size() || t.pictures.size() != s.pictures.size())
            std::abort();
    }
    return 0;
}
