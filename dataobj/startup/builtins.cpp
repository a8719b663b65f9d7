// Registration of the four built-in drivers, always the last four driver
// numbers, in this order: delimited text, fixed-length text, workbook,
// worksheet. Each has a description routine and the entries it fills in its
// own vector record.
#include "dataobj/startup/builtins.h"

#include <cstring>

#include "dataobj/sheets/biff_table.h"
#include "dataobj/drivertable/drivers.h"
#include "dataobj/state/state.h"
#include "dataobj/text/text_table.h"
#include "dataobj/sheets/wks_table.h"
#include "platform/res/resource.h"

namespace dataobj {

namespace {

constexpr uint32_t kNoLimit = 0xFFFF;
constexpr uint32_t kClassFiles = 1; // DriverInfo::hostWords[0]: the dialogs' file class
constexpr UINT kWorksheetTextId = 39100;

struct BuiltinDriver {
    uint32_t kind;
    const char *name; // DriverInfo::moduleName
    const char *displayName;
    const char *extensions;
    UINT filterId;            // resource string of the open-dialog filter
    UINT secondTextId;        // 0: none
    uint32_t textOptionsKind; // word 344
    uint32_t word356;
    bool textLimits; // the text drivers' smaller limits
    void (*fillVector)(DriverVector *vector);
};

// The built-in drivers' entries. Each driver's routines join its vector here
// as they are written; an entry left empty answers -3001.
void FillDelimitedVector(DriverVector *v) { text::FillDelimitedVector(v); }
void FillFixedLengthVector(DriverVector *v) { text::FillFixedLengthVector(v); }
void FillWorkbookVector(DriverVector *v) { biff::FillWorkbookVector(v); }
void FillWorksheetVector(DriverVector *v) { wks::FillVector(v); }

const BuiltinDriver kBuiltins[] = {
    {kDriverKindDelimited, "ascii", "Delimited Text", "txt;csv;tsv", 267, 0, 2, 0, true, FillDelimitedVector},
    {kDriverKindFixedLength, "ascii", "Fixed Length Text", "txt", 255, 0, 1, 0, true, FillFixedLengthVector},
    {kDriverKindWorkbook, "excel", "Excel", "xls", 269, 0, 0, 1, false, FillWorkbookVector},
    {kDriverKindWorksheet, "zorva", "Zorva", "wk1;wks;wrk;wr1;wk3;wk4;Cellix", 268, kWorksheetTextId, 0, 1, false,
     FillWorksheetVector},
};

// The description routine shared by the four (the table above holds what
// differs).
int32_t DescribeBuiltin(const BuiltinDriver &b, DriverInfo *d, DriverTexts *texts) {
    for (DriverTypeLimits &t : d->types)
        t = DriverTypeLimits{kNoLimit, kNoLimit, kNoLimit, 255, 1, 1, 0};
    d->types[kFieldText].maxLength = 255;
    d->types[kFieldDate].maxDecimals = 0;
    d->types[kFieldMemo2].supported = 0;
    if (b.textLimits) {
        d->types[kFieldNumber].maxLength = 30;
        d->types[kFieldNumber].maxDecimals = 7;
        d->types[kFieldDate].maxLength = 80;
        d->types[kFieldTime].maxLength = 80;
        d->types[kFieldMemo].maxLength = 32768;
        d->types[kFieldBool].maxLength = 1;
    }
    d->kind = b.kind;
    // The text drivers keep their tables in files: the file dialogs offer
    // them as file types (class word 1).
    if (b.textOptionsKind)
        d->hostWords[0] = kClassFiles;
    std::strncpy(d->displayName, b.displayName, sizeof d->displayName - 1);
    d->textOptionsKind = b.textOptionsKind;
    d->driverWords[1] = b.word356;
    d->word494 = kNoLimit;
    d->connection = nullptr;
    HMODULE res = State().resourceLibrary;
    if (res)
        LoadStringA(res, b.filterId, reinterpret_cast<char *>(d->filter), sizeof d->filter);
    size_t extLength = std::strlen(b.extensions);
    if (extLength < sizeof d->inlineExtension) {
        std::memcpy(d->inlineExtension, b.extensions, extLength + 1);
        texts->extensionsInline = true;
    } else {
        texts->extensions = std::make_unique<char[]>(extLength + 1);
        std::memcpy(texts->extensions.get(), b.extensions, extLength + 1);
    }
    if (b.secondTextId != 0 && res) {
        char text[31] = {};
        if (LoadStringA(res, b.secondTextId, text, sizeof text) > 0) {
            texts->second = std::make_unique<char[]>(sizeof text);
            std::memcpy(texts->second.get(), text, sizeof text);
        }
    }
    return 0;
}

} // namespace

void RegisterBuiltinDrivers() {
    LibraryState &s = State();
    for (const BuiltinDriver &b : kBuiltins) {
        size_t entry = s.drivers.size();
        GrowDriverTable(1);
        DriverInfo &d = s.drivers[entry];
        if (DescribeBuiltin(b, &d, &s.driverTexts[entry]) != 0) {
            DropDriverEntries(entry); // the next built-in takes the entry
            continue;
        }
        uint32_t index = NewVectorRecord();
        DriverVector &vector = VectorRecordAt(index);
        b.fillVector(&vector);
        d.vectorIndex = index;
        std::memset(d.moduleName, 0, sizeof d.moduleName);
        std::strncpy(d.moduleName, b.name, sizeof d.moduleName - 1);
        d.module = kDriverModuleBuiltin;
        d.openCount = 0;
        d.loadKind = kLoadBuiltin;
        d.connection = nullptr;
        SetCapabilityBits(&d, vector);
    }
    RepointTexts();
}

} // namespace dataobj
