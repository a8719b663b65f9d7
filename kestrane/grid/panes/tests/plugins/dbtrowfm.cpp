// Test plug-in "DBTROWFM.DLL": the dBASE-style tables of DBXBASE.DLL as
// they are, except that every record names a form of its own, "Row form"
// (GetRowForm answers it), as a table whose records name their forms does,
// and the driver describes that form (GetFormInfo): one band, a font table,
// the text "Customer:" and a TAB, then the table's second field.
// Everything else is DBXBASE's own: its description and its vector.
#include <cstring>

#include "platform/kernel/module.h"
#include "zvsqry01/dbplugin.h"
#include "zvsqry01/form_info.h"

namespace {

constexpr const char *kBaseModule = "DBXBASE.DLL";
constexpr char kFormName[] = "Row form";
constexpr int32_t kNoForm = -1;

HMODULE Base() {
    static const HMODULE module = LoadLibraryA(kBaseModule);
    return module;
}

// (table, record id, name buffer): the form's name into the buffer.
int32_t GetRowForm(TableHandle *, DrvArg, DrvArg buffer) {
    if (!buffer)
        return kNoForm;
    std::memcpy(reinterpret_cast<char *>(buffer), kFormName, sizeof kFormName);
    return 0;
}

// The records of "Row form", little-endian.
size_t PutRecords(uint8_t *out) {
    size_t at = 0;
    auto u16 = [&](uint32_t v) {
        out[at++] = uint8_t(v);
        out[at++] = uint8_t(v >> 8);
    };
    // A band: value 0, five positions, one tab stop at 120 pixels.
    u16(kFormRecordBand), u16(20), u16(0);
    for (int i = 0; i < 5; ++i)
        u16(0);
    u16(1), u16(120);
    // The font table: one entry naming Arial.
    u16(kFormRecordTable), u16(6 + kFormTableEntrySize), u16(1);
    std::memset(out + at, 0, kFormTableEntrySize);
    std::memcpy(out + at + kFormTableFaceOffset, "Arial", 5);
    at += kFormTableEntrySize;
    // The text line: font 0, no style, black, 12 points.
    const char text[] = "Customer:\t";
    u16(kFormRecordText), u16(10 + sizeof text), out[at++] = 0, out[at++] = 0, out[at++] = 0, out[at++] = 12;
    u16(0);
    std::memcpy(out + at, text, sizeof text);
    at += sizeof text;
    // The field: the table's second field (0-based 1).
    u16(kFormRecordField), u16(8), u16(1), u16(0);
    return at;
}

// (table, form name, reader): the buffer filled with the form's records.
int32_t GetFormInfo(TableHandle *, DrvArg name, DrvArg readerArg) {
    auto *reader = reinterpret_cast<FormInfoReader *>(readerArg);
    if (!reader || !name)
        return kNoForm;
    if (reader->flags & kFormInfoFinished)
        return 0;
    if (std::strcmp(reinterpret_cast<const char *>(name), kFormName) != 0 || !reader->buffer || reader->capacity < 256)
        return kNoForm;
    PutRecords(reader->buffer);
    reader->recordCount = 4;
    reader->flags = 0;
    return 0;
}

} // namespace

KST_DRIVER_EXPORT int32_t DBInfo(DriverInfo *info, HMODULE resources, const HostServices *host, int32_t flag,
                                 int32_t *driverCount, const char *language) {
    const auto base = reinterpret_cast<DBInfoFn>(GetProcAddress(Base(), "DBInfo"));
    return base ? base(info, resources, host, flag, driverCount, language) : kNoForm;
}

KST_DRIVER_EXPORT const DriverVector *GetFuncVec(void) {
    static const DriverVector vector = [] {
        DriverVector v{};
        const auto base = reinterpret_cast<GetFuncVecFn>(GetProcAddress(Base(), "GetFuncVec"));
        if (const DriverVector *b = base ? base() : nullptr)
            v = *b;
        v.GetRowForm = GetRowForm;
        v.GetFormInfo = GetFormInfo;
        return v;
    }();
    return &vector;
}
