#include "chart/data/data_kinds.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/error_queue.h"
#include "chart/data/file_readers.h"
#include "chart/data/filter_reader.h"
#include "platform/kernel/module.h"

namespace {

constexpr char kAutomaticKey[] = "Data_File";
constexpr char kSheetReaderLibrary[] = "ZVCLRR22.DLL";

struct KindTable {
    bool filled = false;
    char automatic[CHT_KIND_NAME_BYTES] = {};
    DataFileKind kinds[CHT_DATA_KINDS] = {};
    int32_t probed = 0;
    int32_t last = 0;
};

KindTable &Table() {
    static KindTable table;
    return table;
}

int32_t NoNames(void *, ChtImportCellFn, void *) { return 0; }
int32_t Declines(const CellRange *, char *, uint32_t) { return 1; }

int32_t VerifyRel6(HFILE *file) { return chSheetReaderVerify("ZVCLRVerifyZorvaRel6File", file); }
int32_t VerifyWk4(HFILE *file) { return chSheetReaderVerify("ZVCLRVerifyZorvaWk4File", file); }
int32_t VerifyWk3(HFILE *file) { return chSheetReaderVerify("ZVCLRVerifyZorvaWk3File", file); }
int32_t VerifyWk1(HFILE *file) { return chSheetReaderVerify("ZVCLRVerifyZorvaWk1File", file); }
int32_t ReadWk3(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chSheetReaderRead("ZVCLRReadZorvaWk3Range", file, range, sink, context);
}
int32_t ReadWk1(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chSheetReaderRead("ZVCLRReadZorvaWk1Range", file, range, sink, context);
}
int32_t NamesWk3(void *file, ChtImportCellFn sink, void *context) {
    return chSheetReaderNames("ZVCLRReadZorvaWk3NamedRanges", file, sink, context);
}
int32_t NamesWk1(void *file, ChtImportCellFn sink, void *context) {
    return chSheetReaderNames("ZVCLRReadZorvaWk1NamedRanges", file, sink, context);
}

int32_t ReadDbase(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chDbaseRead(static_cast<HFILE *>(file), range, sink, context);
}
int32_t ReadNumberText(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chNumberTextRead(static_cast<HFILE *>(file), range, sink, context);
}
int32_t ReadLineText(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chLineTextRead(static_cast<HFILE *>(file), range, sink, context);
}
int32_t ReadFilter(void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    return chFilterRead(static_cast<const char *>(file), range, sink, context);
}
int32_t NamesFilter(void *file, ChtImportCellFn sink, void *context) {
    return chFilterNamedRanges(static_cast<const char *>(file), sink, context);
}

void Name(char *out, uint32_t id) {
    out[0] = 0;
    chLoadResString(id, out, int32_t(CHT_KIND_NAME_BYTES));
}

bool Empty(const char *text) { return !text || !text[0]; }

bool Automatic(const char *name) {
    const KindTable &t = Table();
    return t.automatic[0] && strcasecmp(name, t.automatic) == 0;
}

const DataFileKind &Kind(int32_t index) {
    chDataKind(0); // filled on first use
    return Table().kinds[index];
}

template <typename Fn> Fn SheetReaderEntry(const char *entry) {
    const HMODULE library = chLoadDLL(chModule().own_module, kSheetReaderLibrary);
    const FARPROC proc = library ? GetProcAddress(library, entry) : nullptr;
    if (!proc) {
        chErrorQueue(CHT_ERRKIND_HAND, CHT_ERR_NO_FILE_READER);
        chErrorShow(0);
        return nullptr;
    }
    return reinterpret_cast<Fn>(proc);
}

} // namespace

int32_t chDataKindsInit() {
    KindTable &t = Table();
    Name(t.automatic, CHT_STR_KIND_AUTOMATIC);
    const struct {
        uint32_t name;
        const char *key;
        int32_t three_d;
        ChtKindVerifyFn verify;
        ChtKindReadFn read;
        ChtKindNamesFn names;
        ChtKindRangeTextFn range_text;
    } rows[CHT_DATA_KINDS] = {
        {CHT_STR_KIND_SPREADSHEET, "Cellixw", 1, VerifyRel6, ReadWk3, NamesWk3, Declines},
        {CHT_STR_KIND_SPREADSHEET, "Cellixw", 1, VerifyWk4, ReadWk3, NamesWk3, Declines},
        {CHT_STR_KIND_SPREADSHEET, "Cellixw", 1, VerifyWk3, ReadWk3, NamesWk3, Declines},
        {CHT_STR_KIND_SPREADSHEET, "Cellixw", 0, VerifyWk1, ReadWk1, NamesWk1, Declines},
        {CHT_STR_KIND_DBASE, "dBASE_File", 0, chDbaseVerify, ReadDbase, NoNames, Declines},
        {CHT_STR_KIND_NUMBER_TEXT, "AsciiNum", 0, chTextVerify, ReadNumberText, NoNames, Declines},
        {CHT_STR_KIND_LINE_TEXT, "AsciiText", 0, chTextVerify, ReadLineText, NoNames, Declines},
        {CHT_STR_KIND_FILTER, "Excel", 1, nullptr, ReadFilter, NamesFilter, chR1C1RangeText},
    };
    for (int32_t i = 0; i < CHT_DATA_KINDS; ++i) {
        DataFileKind &k = t.kinds[i];
        k = DataFileKind{};
        Name(k.name, rows[i].name);
        k.key = rows[i].key;
        k.three_d = rows[i].three_d;
        k.verify = rows[i].verify;
        k.read = rows[i].read;
        k.names = rows[i].names;
        k.range_text = rows[i].range_text;
    }
    t.kinds[CHT_DATAKIND_FILTER].verify_name = chFilterVerify;
    t.kinds[CHT_DATAKIND_FILTER].filter_names = NamesFilter;
    t.probed = CHT_DATAKIND_FILTER;
    t.last = CHT_DATAKIND_FILTER;
    t.filled = true;
    return 1;
}

const DataFileKind *chDataKind(int32_t index) {
    if (!Table().filled)
        chDataKindsInit();
    return index >= 0 && index < CHT_DATA_KINDS ? &Table().kinds[index] : nullptr;
}

const char *chDataKindAutomaticName() {
    chDataKind(0);
    return Table().automatic;
}

int32_t chDataKindsProbed() {
    chDataKind(0);
    return Table().probed;
}

int32_t chDataKindsLast() {
    chDataKind(0);
    return Table().last;
}

int32_t chDataKindIndex(const char *name) {
    chDataKind(0);
    if (Empty(name) || Automatic(name))
        return CHT_DATAKIND_NONE;
    for (int32_t i = 0; i < CHT_DATA_KINDS; ++i)
        if (strcasecmp(Kind(i).name, name) == 0)
            return i;
    return CHT_DATAKIND_UNKNOWN;
}

bool chDataKindKnown(const char *name) { return chDataKindIndex(name) != CHT_DATAKIND_UNKNOWN; }

int32_t chDataKindHasSheets(const char *name) {
    const int32_t index = chDataKindIndex(name);
    if (index == CHT_DATAKIND_NONE)
        return Empty(name) ? 1 : 0;
    return index == CHT_DATAKIND_UNKNOWN ? 1 : Kind(index).three_d;
}

const char *chDataKindKey(const char *name) {
    const int32_t index = chDataKindIndex(name);
    if (index == CHT_DATAKIND_NONE)
        return kAutomaticKey;
    return index == CHT_DATAKIND_UNKNOWN ? name : Kind(index).key;
}

const char *chDataKindName(const char *key) {
    chDataKind(0);
    if (Empty(key) || std::strcmp(key, kAutomaticKey) == 0)
        return Table().automatic;
    for (int32_t i = 0; i < CHT_DATA_KINDS; ++i)
        if (std::strcmp(Kind(i).key, key) == 0)
            return Kind(i).name;
    return key;
}

int32_t chSheetReaderVerify(const char *entry, HFILE *file) {
    auto fn = SheetReaderEntry<int32_t (*)(HFILE *)>(entry);
    return fn ? fn(file) : CHT_VERIFY_NO;
}

int32_t chSheetReaderRead(const char *entry, void *file, const CellRange *range, ChtImportCellFn sink, void *context) {
    auto fn = SheetReaderEntry<ChtKindReadFn>(entry);
    return fn ? fn(file, range, sink, context) : CHT_VERIFY_NO;
}

int32_t chSheetReaderNames(const char *entry, void *file, ChtImportCellFn sink, void *context) {
    auto fn = SheetReaderEntry<ChtKindNamesFn>(entry);
    return fn ? fn(file, sink, context) : CHT_VERIFY_NO;
}

int32_t chSheetReaderCreateItem(const CellRange *range, char *out, uint32_t size) {
    if (!out || size < CHT_RANGE_TEXT_BYTES)
        return 1;
    auto fn = SheetReaderEntry<int32_t (*)(const CellRange *, char *)>("ZVCLRCreateZorvaItem");
    return fn ? fn(range, out) : CHT_VERIFY_NO;
}

int32_t chR1C1RangeText(const CellRange *range, char *out, uint32_t size) {
    if (!range || !out || size <= 15 || range->first_sheet != 0 || range->last_sheet != 0)
        return 1;
    const int n =
        std::snprintf(out, size, "R%uC%u:R%uC%u", unsigned(range->first_row) + 1, unsigned(range->first_column) + 1,
                      unsigned(range->last_row) + 1, unsigned(range->last_column) + 1);
    if (n < 0 || uint32_t(n) >= size) {
        out[0] = 0;
        return 1;
    }
    return 0;
}
