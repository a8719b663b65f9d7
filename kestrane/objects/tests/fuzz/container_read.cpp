// A container tree read from outside bytes: the first byte chooses the
// format version and the view flags, the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/containers.h"

namespace {

constexpr uint32_t kVersions[] = {0x80000010, 0x8000001C, 0x80000041, 0x80000049,       0x80000101,
                                  0x80000112, 0x80000120, 0x80000126, kDocFormatCurrent};
constexpr uint16_t kOldViewFlags = 0x0100;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    DocStream *ds = DocStreamOpenMemory(data + 1, size - 1);
    if (!ds)
        return 0;
    uint32_t version = kVersions[(data[0] & 0x7F) % (sizeof kVersions / sizeof kVersions[0])];
    int32_t status = 0;
    PanelContainer *c = ReadContainer(nullptr, ds, version, -1, (data[0] & 0x80) ? kOldViewFlags : 0, &status);
    if (c) {
        DocStream *w = DocStreamCreateWriter();
        SaveContainer(c, w);
        DocStreamFree(w);
        FreeContainerRowKeys(c);
        DestroyContainer(c);
    }
    DocStreamFree(ds);
    return 0;
}
