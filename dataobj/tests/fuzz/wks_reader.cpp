// Fuzz target: the worksheet reader over any file. Byte 0 answers the sheet
// questions (bit 0: the first row holds the names; bits 1-7: which list entry
// is chosen); the rest is the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/state/state.h"
#include "dataobj/sheets/wks_table.h"
#include "zvsqry01/sheetask.h"
#include "platform/base/byteio.h"
#include "platform/kernel/module.h"
#include "platform/res/resformat.h"
#include "zvsqry01/xapi.h"

namespace {

uint8_t g_answer = 0;

int32_t Answer(const SheetAskQuestion *q, SheetAskAnswer *a, void *) {
    a->header = g_answer & 1;
    if (q->itemCount > 0)
        a->chosen = q->items[(g_answer >> 1) % q->itemCount].data;
    return SHEETASK_ANSWERED;
}

// The reader needs the character tables of the language module: a module of
// just those two resources, written once.
void LoadTables() {
    namespace f = kst::resfmt;
    const uint32_t ids[2] = {26989, 26990};
    const uint32_t sizes[2] = {256, 320};
    const uint32_t dataAt = f::kHeaderSize + 2 * f::kEntrySize;
    std::vector<uint8_t> image(dataAt + sizes[0] + sizes[1]);
    uint8_t *p = image.data();
    for (int i = 0; i < 4; ++i)
        p[i] = f::kMagic[i];
    kst::StoreLE16(p + 4, f::kFormatVersion);
    kst::StoreLE16(p + 6, f::kHeaderSize);
    kst::StoreLE32(p + 8, static_cast<uint32_t>(image.size()));
    kst::StoreLE32(p + 12, 2);
    kst::StoreLE32(p + 16, f::kHeaderSize);
    kst::StoreLE32(p + 20, f::kEntrySize);
    uint32_t at = dataAt;
    for (int i = 0; i < 2; ++i) {
        uint8_t *e = p + f::kHeaderSize + i * f::kEntrySize;
        kst::StoreLE32(e, 500);
        kst::StoreLE32(e + 4, ids[i]);
        kst::StoreLE32(e + 12, at);
        kst::StoreLE32(e + 16, sizes[i]);
        for (uint32_t k = 0; k < sizes[i]; ++k)
            p[at + k] = static_cast<uint8_t>(k);
        at += sizes[i];
    }
    std::string path = std::string(P_tmpdir) + "/kst_wks_fuzz_" + std::to_string(getpid()) + ".res";
    if (FILE *out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(image.data(), 1, image.size(), out);
        std::fclose(out);
        dataobj::State().resourceLibrary = LoadLibraryA(path.c_str());
        std::remove(path.c_str());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    LoadTables();
    XSetSheetAsk(Answer, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    g_answer = data[0];
    std::string path = std::string(P_tmpdir) + "/kst_wks_fuzz_" + std::to_string(getpid()) + ".wk1";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    DriverVector v{};
    dataobj::wks::FillVector(&v);
    TableHandle *t = nullptr;
    OpenOptions o{};
    if (v.OpenTable(nullptr, path.c_str(), &t, &o, HMODULE{}) == 0) {
        std::vector<uint8_t> buf(t->recordSize * 3 + 16);
        for (int round = 0; round < 1000; ++round) {
            int32_t n = 3;
            int32_t r = round == 0
                            ? v.ReadFirst(t, 0, &n, static_cast<uint32_t>(buf.size()), buf.data())
                            : v.ReadNext(t, 0, nullptr, nullptr, &n, static_cast<uint32_t>(buf.size()), buf.data());
            if (r != 0 || n == 0)
                break;
        }
        v.CloseTable(t);
    }
    std::remove(path.c_str());
    return 0;
}
