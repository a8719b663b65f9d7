// Fixed-length layouts: made from fields, shown, renumbered and read back
// from the rows of the layout grid (see textlayout.h).
#include "kestrane/datadlg/textlayout.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/textutil.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "zvsqry01/driverinfo.h"

namespace {

constexpr int32_t kDefaultNumberWidth = 10;
constexpr int32_t kDateWidth = 10;
constexpr int32_t kTimeWidth = 13;
constexpr uint32_t kTextFixedKind = 1; // DriverInfo::textOptionsKind
constexpr uint32_t kLastOfferedType = kFieldBool;
// Cells hold at most this many digits: starts and widths then never
// overflow when they are added up.
constexpr size_t kMostDigits = 6;

FixedFieldInfo EntryAt(const uint8_t *layout, uint32_t i) {
    FixedFieldInfo f{};
    DecodeFixedFieldInfo(layout + size_t(i) * kFixedFieldInfoSize, &f);
    return f;
}
void PutEntry(uint8_t *layout, uint32_t i, const FixedFieldInfo &f) {
    EncodeFixedFieldInfo(f, layout + size_t(i) * kFixedFieldInfoSize);
}

int32_t ExportWidth(const FieldDescriptor &d) {
    const int32_t size = std::max(d.width, 0);
    const int32_t decimals = std::max(d.decimals, 0);
    switch (d.type) {
    case kFieldNumber:
        return (size == 0 && decimals == 0 ? kDefaultNumberWidth : size) + (decimals > 0 ? decimals + 1 : 0);
    case kFieldDate:
        return size > 9 ? size : kDateWidth;
    case kFieldTime:
        return size > 12 ? size : kTimeWidth;
    default:
        return size;
    }
}

std::string NumberText(int32_t n) { return std::to_string(n); }

} // namespace

uint8_t *MakeFixedLayoutFromFields(const FieldDescriptor *fields, int32_t count) {
    if (!fields || count <= 0)
        return nullptr;
    uint8_t *layout = AllocFixedLengthFieldInfo(count);
    if (!layout)
        return nullptr;
    int32_t start = 1;
    for (int32_t i = 0; i < count; ++i) {
        FixedFieldInfo f{};
        std::strncpy(f.name, fields[i].name, kLayoutNameRoom);
        f.type = fields[i].type;
        f.start = start;
        f.width = ExportWidth(fields[i]);
        start += f.width;
        PutEntry(layout, uint32_t(i), f);
    }
    return layout;
}

bool CopyLayoutTypesAndCompareNames(const FieldDescriptor *fields, int32_t count, uint8_t *layout) {
    bool differs = false;
    for (int32_t i = 0; fields && layout && i < count; ++i) {
        FixedFieldInfo f = EntryAt(layout, uint32_t(i));
        f.type = fields[i].type;
        PutEntry(layout, uint32_t(i), f);
        differs = differs || std::strncmp(f.name, fields[i].name, kLayoutNameRoom) != 0;
    }
    return differs;
}

int32_t FreeFixedLayout(uint8_t *layout) { return FreeFixedLengthFieldInfo(layout); }

void NormaliseFixedLayout(uint8_t *layout, uint32_t count) {
    // A layout read from a file may hold any numbers: widths and starts are
    // kept to what a cell can show, and the sums below cannot overflow.
    constexpr int32_t kMostNumber = 999999;
    for (uint32_t i = 0; layout && i < count; ++i) {
        FixedFieldInfo f = EntryAt(layout, i);
        if (f.type == kFieldMemo2)
            f.width = 0;
        else if (f.type == kFieldMemo)
            f.width = kLayoutMemoWidth;
        else if (f.type == kFieldNumber && f.width == 0)
            f.width = kLayoutNumberWidth;
        f.width = std::clamp(f.width, 0, kMostNumber);
        if (i > 0) {
            const FixedFieldInfo before = EntryAt(layout, i - 1);
            f.start = std::min(before.start + before.width, kMostNumber);
        } else {
            f.start = std::clamp(f.start, 1, kMostNumber);
        }
        PutEntry(layout, i, f);
    }
}

const DriverInfo *FixedLengthTextDriver() {
    const AppStateBlock &app = AppState();
    for (int32_t i = 0; app.driverTable && i < app.driverCount; ++i)
        if (app.driverTable[i].textOptionsKind == kTextFixedKind)
            return &app.driverTable[i];
    return nullptr;
}

void FillFieldTypeList(HWND control, const DriverInfo *driver) {
    char className[16] = {};
    GetClassNameA(control, className, sizeof className);
    const bool combo = lstrcmpiA(className, "ComboBox") == 0;
    for (uint32_t type = 0; type <= kLastOfferedType; ++type) {
        if (driver && !driver->types[type].supported)
            continue;
        const int32_t id = FieldTypeToStringId(int32_t(type));
        char name[64] = {};
        LoadResString(id, name, sizeof name);
        const LRESULT at = SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, LPARAM(name));
        if (at >= 0)
            SendMessageA(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(at), LPARAM(id));
    }
}

std::vector<LayoutRow> LayoutRowsOf(const uint8_t *layout, uint32_t count, std::string (*typeName)(uint32_t)) {
    std::vector<LayoutRow> rows;
    for (uint32_t i = 0; layout && i < count; ++i) {
        const FixedFieldInfo f = EntryAt(layout, i);
        rows.push_back(
            LayoutRow{f.name, typeName ? typeName(f.type) : std::string(), NumberText(f.start), NumberText(f.width)});
    }
    return rows;
}

bool LayoutNameUsedElsewhere(const std::vector<LayoutRow> &rows, size_t row) {
    if (row >= rows.size() || rows[row].name.empty())
        return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i != row && rows[i].name == rows[row].name)
            return true;
    return false;
}

int32_t LayoutCellNumber(const std::string &cell) {
    size_t a = 0, b = cell.size();
    while (a < b && cell[a] == ' ')
        ++a;
    while (b > a && cell[b - 1] == ' ')
        --b;
    if (a == b || b - a > kMostDigits)
        return -1;
    int32_t n = 0;
    for (size_t i = a; i < b; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(cell[i])))
            return -1;
        n = n * 10 + (cell[i] - '0');
    }
    return n;
}

void RenumberLayoutStarts(std::vector<LayoutRow> *rows, size_t row, int32_t column, int32_t old) {
    if (!rows || row >= rows->size() || (column != kLayoutStart && column != kLayoutWidth))
        return;
    const LayoutRow &edited = (*rows)[row];
    const int32_t now = LayoutCellNumber(column == kLayoutStart ? edited.start : edited.width);
    if (now < 0 || old < 0)
        return;
    const int32_t delta = now - old;
    const int32_t start = std::max(LayoutCellNumber(edited.start), 0);
    for (size_t r = row + 1; r < rows->size(); ++r) {
        std::string &cell = (*rows)[r].start;
        const int32_t n = LayoutCellNumber(cell);
        cell = NumberText(std::max((n >= 0 ? n : start) + delta, 1));
    }
}

int32_t ReadLayoutRows(const std::vector<LayoutRow> &rows, int32_t (*typeOf)(const std::string &),
                       const DriverInfo *driver, uint32_t needed, std::vector<FixedFieldInfo> *entries,
                       int32_t *column) {
    entries->clear();
    int32_t next = 1; // the column after the entry before
    for (const LayoutRow &row : rows) {
        if (row.name.empty())
            continue;
        const int32_t type = typeOf ? typeOf(row.type) : -1;
        if (type < 0 || uint32_t(type) > kLastOfferedType) {
            *column = kLayoutType;
            return kMsgLayoutMissing;
        }
        const int32_t start = LayoutCellNumber(row.start);
        int32_t width = LayoutCellNumber(row.width);
        if (width <= 0) {
            *column = kLayoutWidth;
            return kMsgLayoutMissing;
        }
        const uint32_t limit = driver ? driver->types[type].maxLength : 0xFFFFFFFFu;
        if (uint32_t(width) > limit)
            width = int32_t(limit);
        FixedFieldInfo f{};
        std::strncpy(f.name, row.name.c_str(), kLayoutNameRoom);
        f.type = uint32_t(type);
        f.start = std::max(start, next);
        f.width = width;
        next = f.start + f.width;
        entries->push_back(f);
    }
    if (entries->empty())
        return kMsgLayoutEmpty;
    if (entries->size() < needed)
        return kMsgLayoutTooFew;
    return 0;
}
