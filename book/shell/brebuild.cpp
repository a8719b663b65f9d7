// The deferred rebuild list (one per process: every request until the
// posted message 5360 carries them out together), binding a section
// instance to its type with the per-section handlers (finding a section of
// a type, filling section lists), and the record-to-section lookup.
#include <cstdlib>
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "book/shell/file_private.h"
#include "book/shell/shell_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kGrouped = 0x4, kExcluded = 0x8, kShownThrough = 0x200;
constexpr int32_t kWholeSection = -1;

struct RebuildNode {
    RebuildNode *prev, *next;
    PSECTIONINST section;
    int32_t page;
    uint16_t flags;
};
RebuildNode *g_first = nullptr;

void Unlink(RebuildNode *n) {
    if (n->prev)
        n->prev->next = n->next;
    else
        g_first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    std::free(n);
}

bool Flags(PSECTIONINST s, uint32_t *flags) { return BookGetSectionFlags(s, flags) != FALSE; }

// A click or drag in progress completes before a section is queued.
void WaitForButtons(HWND window) {
    while ((GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0) && GetActiveWindow() == window) {
        MSG message{};
        if (!PeekMessageA(&message, window, 0, 0, PM_REMOVE))
            break;
        BookHandleMessage(window, &message);
    }
}

// ---- Per-section handlers --------------------------------------------------------

PSECTIONINST Context(PSTATICEVENTDATA data) { return reinterpret_cast<PSECTIONINST>(data->word5); }

int32_t CALLBACK Book_OnFindSectionOfType(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    PSECTIONINST s = Context(data);
    if (block->result || !s->type || static_cast<uint32_t>(block->lParam) != s->type->dwSectionType)
        return PUMP_CONTINUE;
    block->result = 1;
    block->lParam = reinterpret_cast<LPARAM>(s);
    return PUMP_HANDLED;
}

// The fill request of events 5344 and 5345.
using FillRequest = SECTIONLISTREQUEST;

struct ListMessages {
    UINT add, setData, count, setSelection;
    LONG hasStrings;
};
const ListMessages kListBox = {LB_ADDSTRING, LB_SETITEMDATA, LB_GETCOUNT, LB_SETCURSEL, LBS_HASSTRINGS};
const ListMessages kComboBox = {CB_ADDSTRING, CB_SETITEMDATA, CB_GETCOUNT, CB_SETCURSEL, CBS_HASSTRINGS};

// The divider a grouped section belongs to: back over grouped sections and
// content sections to the nearest divider that is not grouped itself.
bool GroupDivider(PSECTIONINST s, PSECTIONINST *divider) {
    *divider = nullptr;
    for (PSECTIONINST p = s; p; p = p->previous) {
        uint32_t flags = 0;
        if (!Flags(p, &flags))
            return false;
        if (p->fDivider && !(flags & kGrouped)) {
            *divider = p;
            return true;
        }
    }
    return true;
}

int32_t FillSectionList(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, const ListMessages &m) {
    PSECTIONINST s = Context(data);
    const auto *request = reinterpret_cast<const FillRequest *>(block->lParam);
    PBOOKINST inst = BookGetInstance(block->hwnd);
    if (!request || !inst)
        return PUMP_CONTINUE;
    auto *divider = static_cast<PDIVIDERDATA>(s->fDivider ? s->typeData : nullptr);
    PSECTIONTYPE bound = divider ? divider->dividedType : nullptr;
    bool eligible = (request->typeFilter == 0 && s->fDivider) ||
                    (s->fDivider && bound && bound->dwSectionType == request->typeFilter) ||
                    (request->includeCovers && ShellIsCover(s));
    if (!eligible)
        return PUMP_CONTINUE;
    if (bound && bound->dwSectionType == DBID_FALLBACK && !request->includeFallback)
        return PUMP_CONTINUE;
    uint32_t flags = 0;
    if (!Flags(s, &flags))
        return PUMP_FAILED;
    if (request->flagMask && (flags & request->flagMask) != request->flagMask)
        return PUMP_CONTINUE;
    if (!request->grouped && (flags & kGrouped))
        return PUMP_CONTINUE;
    if (request->grouped) {
        if (!(flags & kGrouped))
            return PUMP_CONTINUE;
        PSECTIONINST mine = nullptr, current = nullptr;
        if (!GroupDivider(s, &mine) || (inst->pLeftSection && !GroupDivider(inst->pLeftSection, &current)))
            return PUMP_FAILED;
        if (!mine || mine != current)
            return PUMP_CONTINUE;
    }
    if (request->excludeMarked && (flags & kExcluded))
        return PUMP_CONTINUE;
    HWND control = request->control;
    LRESULT item;
    if (GetWindowLongA(control, GWL_STYLE) & m.hasStrings) {
        char name[kFileNameSize] = "";
        const char *value =
            s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : nullptr;
        int32_t size = value ? RsGetFieldSize(s->record, BOOK_SECTION_FIELD_NAME) : 0;
        if (!value || size <= 0 || size > static_cast<int32_t>(sizeof name) || value[size - 1] != '\0')
            return PUMP_HANDLED;
        std::memcpy(name, value, static_cast<size_t>(size));
        item = SendMessageA(control, m.add, 0, reinterpret_cast<LPARAM>(name));
        if (item < 0 || SendMessageA(control, m.setData, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(s)) < 0)
            return PUMP_HANDLED;
    } else {
        item = SendMessageA(control, m.add, 0, reinterpret_cast<LPARAM>(s));
        if (item < 0)
            return PUMP_HANDLED;
    }
    if (SendMessageA(control, m.count, 0, 0) == 1)
        SendMessageA(control, m.setSelection, 0, 0);
    if (request->selectCurrent)
        for (PSECTIONINST p = inst->pLeftSection; p; p = p->previous)
            if (p == s) {
                SendMessageA(control, m.setSelection, static_cast<WPARAM>(item), 0);
                break;
            }
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnFillSectionListBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return FillSectionList(block, data, kListBox);
}

int32_t CALLBACK Book_OnFillSectionComboBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return FillSectionList(block, data, kComboBox);
}

// One call per registered type: the type's descriptor becomes the item (a
// control with strings gets its name, the descriptor as the item's data).
int32_t FillTypeList(PEVENTPARMBLOCK block, PSTATICEVENTDATA data, const ListMessages &m) {
    auto *type = reinterpret_cast<PSECTIONTYPE>(data->word5);
    const auto *request = reinterpret_cast<const TYPELISTREQUEST *>(block->lParam);
    if (!type || !request)
        return PUMP_CONTINUE;
    if (request->only ? type->dwSectionType != request->only : type->dwSectionType == request->leaveOut)
        return PUMP_CONTINUE;
    if (type->hidden)
        return PUMP_CONTINUE;
    HWND control = request->control;
    auto descriptor = reinterpret_cast<LPARAM>(type);
    if (GetWindowLongA(control, GWL_STYLE) & m.hasStrings) {
        LRESULT item = SendMessageA(control, m.add, 0, reinterpret_cast<LPARAM>(type->name ? type->name : ""));
        if (item < 0 || SendMessageA(control, m.setData, static_cast<WPARAM>(item), descriptor) < 0)
            return PUMP_HANDLED;
    } else if (SendMessageA(control, m.add, 0, descriptor) < 0) {
        return PUMP_HANDLED;
    }
    if (SendMessageA(control, m.count, 0, 0) == 1)
        SendMessageA(control, m.setSelection, 0, 0);
    return PUMP_CONTINUE;
}

bool Bind(HWND window, PSECTIONINST s, PSECTIONTYPE type) {
    s->type = type;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(s);
    if (!PumpAddTransientEventEvent(window, BE_FINDSECTIONOFTYPE, PUMP_POS_END, &context, Book_OnFindSectionOfType,
                                    nullptr, BE_REMOVESECTIONS) ||
        !PumpAddTransientEventEvent(window, BE_FILLSECTIONLISTBOX, PUMP_POS_END, &context, Book_OnFillSectionListBox,
                                    nullptr, BE_REMOVESECTIONS) ||
        !PumpAddTransientEventEvent(window, BE_FILLSECTIONCOMBOBOX, PUMP_POS_END, &context, Book_OnFillSectionComboBox,
                                    nullptr, BE_REMOVESECTIONS) ||
        // Ahead of the others: the tab states run from the last section to
        // the first.
        !PumpAddTransientEventEvent(window, BE_SETTABSTATES, PUMP_POS_FRONT, &context, Tab_OnSetTabStates, nullptr,
                                    BE_REMOVESECTIONS))
        return false;
    uint32_t flags = 0;
    if (!Flags(s, &flags))
        return false;
    if (s->fDivider || ShellIsCover(s) || ((flags & kGrouped) && !(flags & kShownThrough)))
        return true;
    // A content section binds the divider before it (grouped sections leave
    // it bound to the first of their group).
    PSECTIONINST divider = BookGetDividerFromSection(window, s);
    auto *d = static_cast<PDIVIDERDATA>(divider ? divider->typeData : nullptr);
    if (!d)
        return true;
    d->dividedType = type;
    d->divided = s;
    if (s->dwSectionType == DBID_FALLBACK)
        EnableMenuItem(GetMenu(window), d->turnToCommand, MF_BYCOMMAND | MF_GRAYED);
    return true;
}

} // namespace

BOOL BookGetSectionFlags(PSECTIONINST s, uint32_t *flags) {
    *flags = 0;
    if (!s)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "section") != 0;
    const void *value = s->record ? RsGetField(s->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
    if (!value)
        return TRUE;
    if (RsGetFieldSize(s->record, BOOK_SECTION_FIELD_HEURISTICS) != static_cast<int32_t>(sizeof *flags))
        return PlReportError(RS_ERROR_BAD_VALUE) != 0;
    std::memcpy(flags, value, sizeof *flags);
    return TRUE;
}

int32_t CALLBACK Book_OnFillTypeListBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return FillTypeList(block, data, kListBox);
}

int32_t CALLBACK Book_OnFillTypeComboBox(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return FillTypeList(block, data, kComboBox);
}

int32_t ShellBindSection(HWND window, PSECTIONINST section, PSECTIONTYPE type) {
    if (!section || !type)
        return PUMP_FAILED;
    if (Bind(window, section, type))
        return PUMP_HANDLED;
    section->type = nullptr;
    return PUMP_FAILED;
}

int32_t CALLBACK Book_OnAddSection(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *section = reinterpret_cast<PSECTIONINST>(block->lParam);
    auto *type = reinterpret_cast<PSECTIONTYPE>(data->word5);
    if (!section || !type || section->type || section->dwSectionType != type->dwSectionType)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    if (!PumpPrepareForStateChange(window))
        return PUMP_FAILED;
    bool ok = ShellBindSection(window, section, type) == PUMP_HANDLED;
    PumpFinishedStateChange(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

BOOL Book_AddPageToDeferredRebuildList(HWND window, PSECTIONINST section, int32_t page) {
    return Book_AddPageToDeferredRebuildListEx(window, section, page, 0);
}

BOOL Book_AddPageToDeferredRebuildListEx(HWND window, PSECTIONINST section, int32_t page, uint16_t flags) {
    uint32_t sectionFlags = 0;
    if (!Flags(section, &sectionFlags))
        return FALSE;
    // (A section shown through another would be queued as that one; the
    // section-types library that names it is not installed here.)
    if (!g_first)
        PostMessageA(window, BE_REBUILDSECTIONS, 0, 0);
    RebuildNode *last = nullptr;
    for (RebuildNode *n = g_first; n; n = n->next) {
        last = n;
        if (n->section == section && (n->page == page || n->page == kWholeSection)) {
            n->flags = static_cast<uint16_t>(n->flags | flags);
            return TRUE;
        }
    }
    auto *node = static_cast<RebuildNode *>(std::calloc(1, sizeof(RebuildNode)));
    if (!node)
        return PlReportError(PL_ERROR_NO_MEMORY, static_cast<uint32_t>(sizeof(RebuildNode)));
    node->section = section;
    node->page = page;
    node->flags = flags;
    node->prev = last;
    if (last)
        last->next = node;
    else
        g_first = node;
    return TRUE;
}

BOOL Book_AddSectionToDeferredRebuildList(HWND window, PSECTIONINST section) {
    WaitForButtons(window);
    return Book_AddPageToDeferredRebuildList(window, section, kWholeSection);
}

BOOL Book_AddSectionToDeferredRebuildListEx(HWND window, PSECTIONINST section, uint16_t flags) {
    WaitForButtons(window);
    return Book_AddPageToDeferredRebuildListEx(window, section, kWholeSection, flags);
}

BOOL Book_PurgeRebuildList(HWND, PSECTIONINST section) {
    for (RebuildNode *n = g_first; n;) {
        RebuildNode *next = n->next;
        if (!section || n->section == section)
            Unlink(n);
        n = next;
    }
    return TRUE;
}

int32_t CALLBACK Book_OnRebuildSections(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    PlBeginWait();
    while (RebuildNode *n = g_first) {
        if (inst && inst->pFirstSection) {
            bool ok = n->page == kWholeSection
                          ? PumpRaiseObjectEvent(window, BE_CONTENTSCHANGED, n->flags,
                                                 reinterpret_cast<LPARAM>(n->section), nullptr, nullptr) != 0
                          : ShellSlot("BookReconstructPages") != 0;
            if (!ok) {
                PlEndWait();
                return PUMP_FAILED;
            }
        }
        Unlink(n);
    }
    PlEndWait();
    return PUMP_CONTINUE;
}

int32_t CALLBACK Book_OnContentsChanged(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    return ShellSlot("BookReconstructPages") ? PUMP_CONTINUE : PUMP_FAILED;
}

// The sections whose main or second table is like the record's table, in
// the book's order: the same table handle or, with byType, the same type
// number (a record of another book of the same kind).
static PSECTIONINST SectionOfRecord(HWND window, MEMREC *record, bool byType) {
    PBOOKINST inst = BookGetInstance(window);
    MEMTABLE *table = record ? RsGetRecordTable(record) : nullptr;
    if (!inst || !table || table == RS_FAILED_TABLE)
        return nullptr;
    uint32_t type = byType ? RsGetTableType(table) : 0;
    auto like = [&](MEMTABLE *t) {
        return t && t != RS_FAILED_TABLE && (byType ? RsGetTableType(t) == type : t == table);
    };
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (!s->fDivider && (like(s->mainTable) || like(s->secondTable)))
            return s;
    return nullptr;
}

PSECTIONINST Book_GetSectionHandlerFromRecord(HWND window, MEMREC *record) {
    return SectionOfRecord(window, record, true);
}

PSECTIONINST Book_GetSectionFromRecord(HWND window, MEMREC *record) { return SectionOfRecord(window, record, false); }
