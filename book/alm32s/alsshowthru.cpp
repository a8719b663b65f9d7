// Show-through for the list types beyond the pages' own (event 6236, in
// alslist.cpp): the printed days of a dated section, the answer to a
// target without sources, and the mark that makes a dated section's divider
// a target of the show-through dialog in books made before it carried one.
//
// The book raises an event once for each source of a target (the request's
// source word set to the source); a target without sources gets the event's
// "none" word instead. Each list type answers for its own sections as
// sources; the dated types answer for themselves as targets.
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/tables.h"
#include "book/alm32s/alslist.h"
#include "vyiso32/vyiso32.h"

namespace {

// The print's per-source event, and the two "none" events: no source for
// a page (6236's) and for a printed day (this one's).
constexpr uint32_t kEventPrintEach = 6237, kEventPageNone = 6244, kEventPrintNone = 6245;
// The book's file levels up to this one may not be changed.
constexpr uint32_t kLevelReadOnly = 2;
constexpr size_t kLineSize = 256;

// A printed day that the sections showing through into it add lines to
// (word 0 of the request raised for each source).
struct PrintedDay {
    DATETIME day;
    std::vector<std::string> *lines;
};

const AlsListType *Type(PSTATICEVENTDATA data) { return reinterpret_cast<const AlsListType *>(data->word4); }

// Event 6237 for a source of this type: the descriptions of its entries on
// the printed day that show through into the target.
int32_t CALLBACK OnPrintSource(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam);
    const AlsListType *type = Type(data);
    PSECTIONINST source = request ? request->source : nullptr;
    if (!source || source == request->target || AlsTypeOfSection(source) != type)
        return PUMP_CONTINUE;
    auto *printed = reinterpret_cast<PrintedDay *>(request->words[0]);
    const std::vector<MEMREC *> *entries = AlsSectionEntries(source);
    if (!printed || !entries)
        return PUMP_CONTINUE;
    for (MEMREC *record : *entries) {
        if (!AlsShowsThroughOn(block->hwnd, type, record, request->target, AlsDayNumber(printed->day), 1))
            continue;
        char text[kLineSize] = "";
        type->describe(record, text, sizeof text);
        printed->lines->push_back(text);
    }
    return PUMP_CONTINUE;
}

// Events 6244 and 6245 for a dated section of this type: it has no
// sources, so its page or printed day shows its own entries only.
int32_t CALLBACK OnNoSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam);
    return request && AlsTypeOfSection(request->target) == Type(data) ? PUMP_HANDLED : PUMP_CONTINUE;
}

// The divider's Heuristics word; false when it holds none of 32 bits.
bool DividerFlags(PSECTIONINST divider, uint32_t *flags) {
    const void *value = divider->record ? RsGetField(divider->record, BOOK_SECTION_FIELD_HEURISTICS) : nullptr;
    if (!value || RsGetFieldSize(divider->record, BOOK_SECTION_FIELD_HEURISTICS) != static_cast<int32_t>(sizeof *flags))
        return false;
    std::memcpy(flags, value, sizeof *flags);
    return true;
}

// Event 5339: in a book the user may change, the divider of each section of
// this dated type gets the target mark and the archive mark when it lacks
// them (books made before the marks existed). A divider that cannot be written keeps its word: the
// book opens all the same, and the section is no target of the dialog.
int32_t CALLBACK OnFileOpened(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !inst->hFile || RsGetFileLevel(inst->hFile) <= kLevelReadOnly)
        return PUMP_CONTINUE;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next) {
        if (s->fDivider || AlsTypeOfSection(s) != Type(data))
            continue;
        PSECTIONINST divider = BookGetDividerFromSection(window, s);
        uint32_t flags = 0;
        if (!divider || !DividerFlags(divider, &flags) || (flags & kAlsDatedDividerFlags) == kAlsDatedDividerFlags)
            continue;
        flags |= kAlsDatedDividerFlags;
        if (RsLockRecord(divider->record) != 1) {
            PlClearError();
            continue;
        }
        if (!RsSetField(divider->record, BOOK_SECTION_FIELD_HEURISTICS, &flags, 1) || !RsWriteRecord(divider->record)) {
            RsUnlockRecord(divider->record);
            PlClearError();
        }
    }
    return PUMP_CONTINUE;
}

} // namespace

bool AlsShowsThroughOn(HWND window, const AlsListType *type, MEMREC *record, PSECTIONINST target, int64_t firstDay,
                       int32_t span) {
    bool shows = false;
    for (int32_t i = 0; i < span && !shows; ++i)
        shows = type->showsOnDay(record, AlsDayOfNumber(firstDay + i));
    return shows && ShowThru_DoesRecordShowThruIntoSection(window, record, target) != 0;
}

bool AlsShownThroughLines(HWND window, PSECTIONINST target, const DATETIME &day, std::vector<std::string> *lines) {
    if (!BookGetDividerFromSection(window, target))
        return true;
    PrintedDay printed{day, lines};
    SHOWTHRUREQUEST request{nullptr, target, {reinterpret_cast<uintptr_t>(&printed), 0, 0, 0}};
    return ShowThru_RaiseEvent(window, kEventPrintEach, &request) != 0;
}

bool AlsShowThroughStart(HWND window, PSTATICEVENTDATA context, bool dated) {
    const AlsListType *type = Type(context);
    if (type->showsOnDay && !PumpAddTransientEventEvent(window, kEventPrintEach, PUMP_POS_END, context, OnPrintSource,
                                                        nullptr, BE_PURGEDLL))
        return false;
    if (!dated)
        return true;
    for (uint32_t none : {kEventPageNone, kEventPrintNone})
        if (!PumpAddTransientEventEvent(window, none, PUMP_POS_END, context, OnNoSources, nullptr, BE_PURGEDLL))
            return false;
    return PumpAddTransientEventEvent(window, BE_FILEOPENED, PUMP_POS_END, context, OnFileOpened, nullptr,
                                      BE_PURGEDLL) != 0;
}
