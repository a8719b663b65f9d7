// Outside bytes through an image filter module's entries, reached by ordinal
// as the image manager reaches them: the test entry, open, the information,
// and every row read (for images of at most 16 MB of rows). Built once per
// filter module, with that module's source.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "outside/zvsimkit/zvsimkit.h"
#include "platform/kernel/module.h"

extern "C" const KstOrdinalExport *kst_module_ordinals(void);

using namespace zvsim;

namespace {

void *Entry(int ordinal) {
    for (const KstOrdinalExport *e = kst_module_ordinals(); e->proc; ++e) {
        if (e->ordinal == ordinal)
            return e->proc;
    }
    return nullptr;
}

template <class F> F As(int ordinal) { return reinterpret_cast<F>(Entry(ordinal)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    MemoryImgStream memory;
    OpenMemoryStream(&memory, data, size);
    if (size >= kTestHeaderBytes)
        As<ImgTestFn>(kOrdTest)(data, &memory.stream);
    intptr_t handle = 0;
    if (As<ImgOpenFn>(kOrdOpen)("fuzz", &handle, &memory.stream, 0, 0) != kImgOk)
        return 0;
    ImgInfo info{};
    info.pageCount = 1;
    if (As<ImgGetInfoFn>(kOrdGetInfo)(handle, &info) == kImgOk) {
        const auto *header = static_cast<const uint8_t *>(GlobalLock(info.header));
        int bits = header[14];
        GlobalUnlock(info.header);
        uint32_t stride = DibStride(info.width, bits);
        if (stride && uint64_t{stride} * static_cast<uint64_t>(info.height) <= (16u << 20)) {
            std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(info.height));
            if (As<ImgBeginReadFn>(kOrdBeginRead)(handle, &memory.stream) == kImgOk) {
                As<ImgSeekRowFn>(kOrdSeekRow)(handle, 0);
                As<ImgReadRowsFn>(kOrdReadRows)(handle, rows.data(), info.height, static_cast<int32_t>(stride), 0,
                                                nullptr);
                As<ImgEndReadFn>(kOrdEndRead)(handle);
            }
        }
        GlobalFree(info.header);
    }
    As<ImgCloseFn>(kOrdClose)(handle);
    return 0;
}
