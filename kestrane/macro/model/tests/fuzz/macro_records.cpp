// A macro record (tag 15) read from outside bytes: the first byte chooses
// the document's format version, the rest is the record's body. What reads
// back whole is written again and must read back and write the same size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/macro/model/macro_records.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000021, 0x80000044, 0x80000106, 0x80000107, 0x80000118, kDocFormatCurrent};

std::vector<uint8_t> Record(const uint8_t *body, size_t size) {
    std::vector<uint8_t> bytes(6 + size);
    const uint32_t total = uint32_t(6 + size);
    std::memcpy(bytes.data(), &total, 4);
    bytes[4] = kTagMacro;
    bytes[5] = 0;
    if (size)
        std::memcpy(bytes.data() + 6, body, size);
    return bytes;
}

std::vector<uint8_t> Written(const Macro30 &macro) {
    std::vector<uint8_t> out;
    DocStream *w = DocStreamCreateWriter();
    if (!w)
        return out;
    if (WriteMacro(w, macro) == 0 && DocStreamFinish(w) == 0) {
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        out.assign(data, data + size);
    }
    DocStreamFree(w);
    return out;
}

bool ReadBack(const std::vector<uint8_t> &bytes, uint32_t version, Macro30 *macro) {
    DocStream *ds = DocStreamOpenMemory(bytes.data(), bytes.size());
    if (!ds)
        return false;
    DocStreamSetVersion(ds, version);
    uint32_t length = 0;
    uint16_t tag = 0;
    bool ok = StreamReadRecordHeader(ds, &length, &tag) == 0 && ReadMacro(ds, macro, version) == 0;
    DocStreamFree(ds);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 1 << 16)
        return 0;
    const uint32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Macro30 macro;
    if (!ReadBack(Record(data + 1, size - 1), version, &macro))
        return 0;
    const std::vector<uint8_t> first = Written(macro);
    Macro30 again;
    if (first.empty() || !ReadBack(first, kDocFormatCurrent, &again))
        __builtin_trap();
    // A key's block begins with its reader's own handle: the bytes differ
    // there, the size does not.
    if (Written(again).size() != first.size())
        __builtin_trap();
    return 0;
}
