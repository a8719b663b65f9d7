// Applying a stored filter: its lines converted into the record store's
// filter lines (a value asked for when it begins with the prompt marker),
// the store told, the pages shown again; clearing it (command 3004); the
// prompt dialog "PROMPTFILTERS"; section tabs' ids and names.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/section.h"
#include "book/tables/tables_private.h"
#include "platform/base/lstr.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr UINT kMsgCannotApply = 11430;
constexpr UINT kStrAnd = 26020;
constexpr UINT kStrOr = 26021;
constexpr UINT kStrFirstTest = 26040;
constexpr UINT kStrYes = 26080;
constexpr UINT kStrPromptMarker = 26130;
constexpr uint32_t kTurnKind = 0x6208;
constexpr int32_t kFilterDayField = 16;
constexpr uint32_t kFilterDayKind = 0x200;
constexpr size_t kFilterValueBuffer = 256;
// The value fields a table kind names by texts: an anniversary's zodiac
// sign (strings 260-271, exact), a to-do's state (1404-1408, case ignored,
// else 3) and its priority (comma-separated names in 1422-1424, also as
// formatted by 1425; none found: 3).
constexpr uint32_t kAnniversaryKind = 0x600, kToDoKind = 0x300;
constexpr int32_t kSignField = 17, kStateField = 17, kPriorityField = 15;
constexpr UINT kStrFirstSign = 260, kSigns = 12;
constexpr UINT kStrFirstState = 1404, kStates = 5;
constexpr UINT kStrFirstPriorityNames = 1422, kPriorityNameLists = 3, kStrPriorityFormat = 1425;
constexpr int32_t kOtherwise = 3;
constexpr size_t kPriorityFormatted = 32;
constexpr size_t kFilterIdSize = 8;

constexpr uint32_t kFilterName = 2, kFilterSection = 3, kFilterField = 4, kFilterTest = 5, kFilterValue = 6,
                   kFilterOp = 7, kFilterLines = 8;

// The test code of each test name, strings 26040 to 26066 in order: text,
// number, date, true/false, colour (no code) and any-field tests.
constexpr uint8_t kTestCodes[] = {6, 9, 7, 10, 8, 11, 0, 5, 0, 5, 1, 4, 2, 3, 2, 3, 1, 4, 0, 5, 0, 5, 0, 0, 6, 9, 0};

constexpr uint32_t kPromptText = 101, kPromptEdit = 103;

using String = TablesString;
String Load(UINT id) { return TablesLoadString(id); }

// A line converted: the store's line and its value's bytes.
struct Converted {
    RSFILTERLINE line{};
    std::vector<uint8_t> value;
    bool hasValue = false;
};

uint8_t TestCode(const char *name) {
    for (size_t i = 0; i < std::size(kTestCodes); ++i) {
        String text = Load(kStrFirstTest + static_cast<UINT>(i));
        if (text && std::strcmp(text.get(), name) == 0)
            return kTestCodes[i];
    }
    return 0;
}

uint32_t Connective(const char *text) {
    String andText = Load(kStrAnd), orText = Load(kStrOr);
    if (andText && std::strcmp(andText.get(), text) == 0)
        return RS_FILTER_AND;
    if (orText && std::strcmp(orText.get(), text) == 0)
        return RS_FILTER_OR;
    return 0;
}

template <typename T> void Keep(Converted *c, const T &v) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&v);
    c->value.assign(bytes, bytes + sizeof v);
    c->hasValue = true;
}

// The index of the string among count from first that equals text (case
// ignored, or exactly), or -1.
int32_t NamedIndex(UINT first, UINT count, const char *text, bool ignoreCase) {
    for (UINT i = 0; i < count; ++i) {
        String name = Load(first + i);
        if (name && (ignoreCase ? lstrcmpiA(name.get(), text) : std::strcmp(name.get(), text)) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A to-do's priority: the position of the first name that matches within
// its list, the lists searched in order.
int32_t PriorityIndex(const char *text) {
    String format = Load(kStrPriorityFormat);
    for (UINT list = 0; list < kPriorityNameLists; ++list) {
        String names = Load(kStrFirstPriorityNames + list);
        if (!names)
            continue;
        int32_t position = 0;
        for (const char *name = names.get();; ++position) {
            const char *end = std::strchr(name, ',');
            const std::string one(name, end ? static_cast<size_t>(end - name) : std::strlen(name));
            char formatted[kPriorityFormatted] = "";
            if (lstrcmpiA(one.c_str(), text) == 0 ||
                (format && PlFormatText(formatted, sizeof formatted, format.get(), one.c_str()) >= 0 &&
                 lstrcmpiA(formatted, text) == 0))
                return position;
            if (!end)
                break;
            name = end + 1;
        }
    }
    return kOtherwise;
}

// Whether a date line in a table of this kind compares the day only.
bool DateOnly(uint32_t kind, const DATETIME &date) {
    if (kind == 0x300 || kind == 0x600)
        return true;
    bool dayKind = kind == 0x100 || kind == 0x200 || kind == 0x510 || kind == 0x700;
    return dayKind && date.hour == 0 && date.minute == 0 && date.second == 0;
}

// The value of a line from its text by the field's type: 1 converted (or a
// type without a value), 0 a text that does not read as the type.
int32_t ConvertValue(HWND window, PSECTIONINST section, MEMTABLE *table, int32_t field, const char *text,
                     Converted *c) {
    if (field == RS_FILTER_ANY_FIELD) {
        c->value.assign(text, text + std::strlen(text) + 1);
        c->hasValue = true;
        return 1;
    }
    int32_t type = RsGetFieldType(table, static_cast<uint32_t>(field));
    switch (type < 0 ? 0 : type & 0xff) {
    case RS_FIELD_BYTE: {
        uint8_t v = 0;
        return PlTextToByte(text, &v) ? (Keep(c, v), 1) : 0;
    }
    case RS_FIELD_WORD: {
        int16_t v = 0;
        if (field == kSignField && RsGetTableType(table) == kAnniversaryKind) {
            v = static_cast<int16_t>(std::max(0, NamedIndex(kStrFirstSign, kSigns, text, false)));
            return Keep(c, v), 1;
        }
        // A day section's field 16 may be read by its section type first.
        if (field == kFilterDayField && RsGetTableType(table) == kFilterDayKind) {
            FILTERVALUEQUERY query{section, &v, 0, text};
            if (PumpRaiseObjectEvent(window, BE_REPEATQUERY, 0, reinterpret_cast<LPARAM>(&query), nullptr, nullptr) &&
                query.handled)
                return Keep(c, v), 1;
        }
        return PlParseNumber(text, &v) ? (Keep(c, v), 1) : 0;
    }
    case RS_FIELD_DWORD: {
        int32_t v = 0;
        if (RsGetTableType(table) == kToDoKind && (field == kStateField || field == kPriorityField)) {
            const int32_t named =
                field == kPriorityField ? PriorityIndex(text) : NamedIndex(kStrFirstState, kStates, text, true);
            v = named < 0 ? kOtherwise : named;
            return Keep(c, v), 1;
        }
        return PlTextToLong(text, &v) ? (Keep(c, v), 1) : 0;
    }
    case RS_FIELD_BOOL: {
        String yes = Load(kStrYes);
        uint32_t v = yes && lstrcmpiA(yes.get(), text) == 0 ? 1u : 0u;
        Keep(c, v);
        return 1;
    }
    case RS_FIELD_TEXT:
        c->value.assign(text, text + std::strlen(text) + 1);
        c->hasValue = true;
        return 1;
    case RS_FIELD_DATETIME: {
        DATETIME date{};
        if (!PlParseDate(text, &date, 0))
            return 0;
        if (DateOnly(RsGetTableType(table), date))
            c->line.flags |= RS_FILTER_DATE_ONLY;
        Keep(c, date);
        return 1;
    }
    default: // a field the line cannot hold a value for (or none): every entry passes it
        return 1;
    }
}

struct PromptDialog {
    HWND dialog{};
    const char *name;
    char *buffer;
    uint32_t size;
};

OpenDialogList<PromptDialog> &PromptDialogs() {
    static OpenDialogList<PromptDialog> list;
    return list;
}

INT_PTR CALLBACK PromptFiltersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PromptDialog *d = PromptDialogs().Of(dialog);
    switch (message) {
    case WM_INITDIALOG:
        d = reinterpret_cast<PromptDialog *>(lParam);
        d->dialog = dialog;
        SetWindowTextA(dialog, d->name);
        SetDlgItemTextA(dialog, kPromptText, d->buffer);
        return TRUE;
    case kTablesEnterIdle: // the owner's idle work goes on meanwhile
        return SendMessageA(GetParent(dialog), message, wParam, lParam);
    case WM_COMMAND:
        if (d && LOWORD(wParam) == IDOK) {
            GetDlgItemTextA(dialog, kPromptEdit, d->buffer, static_cast<int>(d->size));
            EndDialog(dialog, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 2);
        }
        return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            EndDialog(dialog, 2);
        break;
    default:
        break;
    }
    return FALSE;
}

// Converts line k: 1 done, 0 failure, 2 the user cancelled its prompt.
int32_t ConvertLine(HWND window, MEMREC *filter, uint32_t k, const uint8_t *id, Converted *c) {
    const char *fieldText = RsGetListItem(filter, kFilterField, k);
    const char *testText = RsGetListItem(filter, kFilterTest, k);
    const char *valueText = RsGetListItem(filter, kFilterValue, k);
    const char *opText = RsGetListItem(filter, kFilterOp, k);
    if (!fieldText || !testText || !valueText)
        return 0;
    uint32_t field = 0;
    if (!PlTextToUnsigned(fieldText, &field))
        return 0;
    c->line.field = static_cast<int32_t>(field);
    c->line.test = TestCode(testText);
    c->line.connective = opText ? Connective(opText) : 0;
    MEMTABLE *table = Filter_GetlpMemtableFromlpUNIQID(window, id);
    PSECTIONINST section = Filter_GetlpSectionInstFromlpUNIQID(window, id);
    if (!table || !section)
        return 0;
    // The value, asked for when it begins with the prompt marker (the
    // question and its answer in a buffer of 256 bytes); any other stored
    // value is compared whole, however long.
    std::string stored = valueText;
    char buffer[kFilterValueBuffer] = "";
    const char *text = stored.c_str();
    String marker = Load(kStrPromptMarker);
    if (!marker)
        return 0;
    const size_t markerLength = std::strlen(marker.get());
    if (markerLength && markerLength < sizeof buffer && stored.size() >= markerLength &&
        lstrcmpiA(stored.substr(0, markerLength).c_str(), marker.get()) == 0) {
        lstrcpynA(buffer, stored.c_str() + markerLength, static_cast<int>(sizeof buffer - markerLength));
        const char *name = static_cast<const char *>(RsGetField(filter, kFilterName));
        if (ShowPromptFiltersDialogBox(window, name ? name : "", buffer,
                                       static_cast<uint32_t>(sizeof buffer - markerLength)) != 1)
            return 2;
        text = buffer;
    }
    return ConvertValue(window, section, table, c->line.field, text, c);
}

// The sections whose entries the filter in force narrows, queued for a
// rebuild.
void QueueFiltered(HWND window, PBOOKINST inst) {
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (s->mainTable && RsIsFiltered(s->mainTable))
            Book_AddSectionToDeferredRebuildListEx(window, s, 1);
}

HWND BookWindow(HWND window) { return BookGetBookWindow(window) ? BookGetBookWindow(window) : window; }

} // namespace

PSECTIONINST Filter_GetlpSectionInstFromlpUNIQID(HWND window, const uint8_t *id) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !id)
        return nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (!s->fDivider || std::memcmp(s->uniqueId, id, kFilterIdSize) != 0)
            continue;
        auto *data = static_cast<PDIVIDERDATA>(s->typeData);
        return data ? data->divided : nullptr;
    }
    return nullptr;
}

MEMTABLE *Filter_GetlpMemtableFromlpUNIQID(HWND window, const uint8_t *id) {
    PSECTIONINST section = Filter_GetlpSectionInstFromlpUNIQID(window, id);
    return section ? section->mainTable : nullptr;
}

uint8_t *NewFilt_ConvertSectionNameStringListToUNIDList(HWND window, LPCSTR names, uint32_t count) {
    auto *ids = static_cast<uint8_t *>(std::calloc(count ? count : 1, kFilterIdSize));
    PBOOKINST inst = TablesInstance(window);
    if (!ids || !inst || !names)
        return ids;
    const char *name = names;
    for (uint32_t k = 0; k < count && *name; ++k, name += std::strlen(name) + 1) {
        for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
            if (!s->fDivider)
                continue;
            const char *tab = s->record ? static_cast<const char *>(RsGetField(s->record, 2)) : nullptr;
            if (!tab)
                return ids; // a tab whose name cannot be read ends the conversion
            if (lstrcmpiA(tab, name) == 0) {
                std::memcpy(ids + k * kFilterIdSize, s->uniqueId, kFilterIdSize);
                break;
            }
        }
    }
    return ids;
}

char *NewFilt_ConvertUNIDListToSectionNameStringList(HWND window, const uint8_t *ids, uint32_t count, BOOL divided) {
    std::string list;
    PBOOKINST inst = TablesInstance(window);
    for (uint32_t k = 0; inst && ids && k < count; ++k) {
        PSECTIONINST tab = nullptr;
        for (PSECTIONINST s = inst->pFirstSection; s && !tab; s = s->next)
            if (s->fDivider && std::memcmp(s->uniqueId, ids + k * kFilterIdSize, kFilterIdSize) == 0)
                tab = s;
        const char *name = " ";
        if (tab) {
            auto *data = static_cast<PDIVIDERDATA>(tab->typeData);
            PSECTIONINST named = divided ? (data ? data->divided : nullptr) : tab;
            name = named && named->record ? static_cast<const char *>(RsGetField(named->record, 2)) : nullptr;
            if (!name)
                break; // a name that cannot be read ends the list
        }
        list.append(name, std::strlen(name) + 1);
    }
    list.push_back('\0');
    auto *block = static_cast<char *>(std::malloc(list.size()));
    if (block)
        std::memcpy(block, list.data(), list.size());
    return block;
}

int32_t ShowPromptFiltersDialogBox(HWND owner, LPCSTR name, LPSTR buffer, uint32_t size) {
    if (!buffer || !size)
        return 0;
    PromptDialog state{HWND{}, name ? name : "", buffer, size};
    const INT_PTR result = PromptDialogs().Run(&state, "PROMPTFILTERS", owner, PromptFiltersDlgProc);
    if (result == -1 || result == 0)
        return 0;
    return result == 1 ? 1 : 2;
}

int32_t CALLBACK ClearFiltersHandler(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = BookWindow(block->hwnd);
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return PUMP_FAILED;
    QueueFiltered(window, inst);
    RsSetFilter(window, inst->hFile, nullptr);
    for (PSECTIONINST s : {inst->pLeftSection, inst->pRightSection})
        if (s)
            Book_AddSectionToDeferredRebuildList(window, s);
    PostMessageA(window, BE_REBUILDSECTIONS, 0, 0);
    return PUMP_CONTINUE;
}

int32_t Filter_Apply(HWND window, MEMREC *filter) {
    window = BookWindow(window);
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !filter || !PumpPrepareForStateChange(window))
        return 0;
    const bool groupware = RsGetStorageMode() == 1;
    const auto *lines = static_cast<const uint16_t *>(RsGetField(filter, kFilterLines));
    uint32_t count = lines && RsGetFieldSize(filter, kFilterLines) == 2 ? *lines : 0;
    const auto *ids = static_cast<const uint8_t *>(RsGetField(filter, kFilterSection));
    // The section ids must cover every line (8 bytes each).
    bool ok = ids && RsGetFieldSize(filter, kFilterSection) >= static_cast<int32_t>(count * kFilterIdSize);
    std::vector<Converted> converted(count);
    for (uint32_t k = 0; ok && k < count; ++k)
        ok = ConvertLine(window, filter, k, ids + k * kFilterIdSize, &converted[k]) == 1;
    if (!ok) {
        PlMessageBox(window, g.hResources, g.pszAppName, kMsgCannotApply, MB_OK | MB_ICONINFORMATION, nullptr);
        PumpFinishedStateChange(window, FALSE);
        return 0;
    }
    // The store is told the names of the lines' entries' tables.
    std::vector<RSFILTERLINE> storeLines;
    std::string tables;
    for (uint32_t k = 0; k < count; ++k) {
        Converted &c = converted[k];
        c.line.value = c.hasValue ? c.value.data() : nullptr;
        storeLines.push_back(c.line);
        char name[kFilterValueBuffer] = "";
        if (RsGetTableName(Filter_GetlpMemtableFromlpUNIQID(window, ids + k * kFilterIdSize), name, sizeof name) < 0)
            ok = false;
        tables.append(name, std::strlen(name) + 1);
    }
    tables.push_back('\0');
    RSFILTER descriptor{storeLines.data(), count, tables.c_str()};

    PlBeginWait();
    std::vector<uint8_t> focusId;
    MEMTABLE *focusTable = nullptr;
    if (PPUMPFOCUS focus = PumpGetFocusObject(window); focus && focus->record) {
        const auto *id = static_cast<const uint8_t *>(RsGetField(focus->record, 0));
        if (id)
            focusId.assign(id, id + kFilterIdSize);
        focusTable = RsGetRecordTable(focus->record);
    }
    if (ok && groupware)
        ok = RsSetFilter(window, inst->hFile, &descriptor) != FALSE;
    if (ok) {
        PumpFocusRecord(window, nullptr);
        PumpObjectSelectFlush(window, nullptr); // the current selection
        ok = PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) != 0 &&
             PumpRaiseObjectEvent(window, BE_CLOSELEFTPAGE, 0, 0, nullptr, nullptr) != 0 &&
             PumpRaiseObjectEvent(window, BE_CLOSERIGHTPAGE, 0, 0, nullptr, nullptr) != 0;
    }
    if (ok && !groupware)
        ok = RsSetFilter(window, inst->hFile, &descriptor) != FALSE;
    // The entry that had the focus has it again when it still shows.
    if (ok && focusTable && focusId.size() == kFilterIdSize) {
        MEMREC *found = RsFindRecord(focusTable, 0, focusId.data(), kFilterIdSize);
        if (found == RS_FAILED_RECORD) {
            ok = false;
        } else if (found) {
            Book_FocusRecord(window, found);
            RsReleaseRecord(found, 0);
        }
    }
    // The section types read their entries again (they keep what they
    // read): every storage mode, not only the groupware's.
    if (ok) {
        QueueFiltered(window, inst);
        PostMessageA(window, BE_REBUILDSECTIONS, 0, 0);
    }
    bool applied = false;
    if (ok) {
        applied = PumpRaiseObjectEvent(window, BE_GETPAGECOUNT, 0, reinterpret_cast<LPARAM>(inst->pLeftSection),
                                       nullptr, nullptr) != 0;
        if (inst->pLeftSection)
            Book_TurnTo(window, kTurnKind, inst->pLeftSection, inst->nLeftPage, 0);
        else if (inst->pRightSection)
            Book_TurnTo(window, kTurnKind, inst->pRightSection, inst->nRightPage, 1);
    }
    PlEndWait();
    PumpFinishedStateChange(window, ok);
    // Command 3004 clears the filter, once: it ends when it arrives.
    if (ok && applied && !PumpIsCommandEnabled(window, BOOK_CMD_CLEARFILTERS)) {
        PumpAddTransientCommandEvent(window, BOOK_CMD_CLEARFILTERS, PUMP_POS_END, nullptr, ClearFiltersHandler, nullptr,
                                     BOOK_CMD_CLEARFILTERS);
        if (HMENU menu = GetMenu(window))
            EnableMenuItem(menu, BOOK_CMD_CLEARFILTERS, MF_BYCOMMAND | MF_ENABLED);
    }
    return ok ? 1 : 0;
}
