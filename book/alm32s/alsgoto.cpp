// The places the list types turn to, for the go-to dialog and the speed
// search. Asked which kind of place a section takes (event 5485), the
// address book answers a text with a list (1), the notepad a number (2,
// its page number) and the calendar a date (3); the other types answer
// nothing (0). The address book fills the dialog's list with its entries
// (5486). On 5487 the address book turns to the first entry at or after
// the text (case ignored; past the last one: the last one), the notepad to
// the page of that number (clamped to its pages), the calendar to the day.
#include <algorithm>
#include <cstring>

#include "alm32b/cutout.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/turn.h"
#include "book/alm32s/alslist.h"
#include "platform/base/lstr.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"

namespace alsgoto {

constexpr uint32_t kKindNone = 0, kKindTextList = 1, kKindNumber = 2, kKindDate = 3, kKindTextValue = 6;
constexpr size_t kDescriptionSize = 260;

// The preparation request of event 5486.
struct GotoQuery {
    uintptr_t section;
    HWND window;
    uint32_t kind;
    HWND extra;
};

const AlsListType *Type(PSTATICEVENTDATA data) { return reinterpret_cast<const AlsListType *>(data->word4); }

// The section when it is one of this type's content sections.
bool Mine(PSTATICEVENTDATA data, PSECTIONINST s) {
    return s && s->check == BOOK_SECTION_CHECK && !s->fDivider && s->dwSectionType == Type(data)->number;
}

uint32_t KindOf(const AlsListType *type) {
    switch (type->number) {
    case DBID_ADDRESSBOOK:
        return kKindTextList;
    case DBID_LINKEDTEXT:
        return kKindNumber;
    case DBID_DIARY:
        return kKindDate;
    default:
        return kKindNone;
    }
}

std::string Describe(const AlsListType *type, MEMREC *record) {
    char text[kDescriptionSize] = "";
    type->describe(record, text, sizeof text);
    return text;
}

bool TurnToIndex(HWND window, PSECTIONINST s, const AlsListType *type, size_t index) {
    auto page = static_cast<int32_t>(index) / type->perPage;
    return Book_TurnTo(window, BOOK_TURN_PAGE, s, page, page % 2 == 0 ? 1 : 0) != 0;
}

int32_t CALLBACK OnIsSectionDated(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (!Mine(data, s))
        return PUMP_CONTINUE;
    block->result = static_cast<LRESULT>(KindOf(Type(data)));
    return PUMP_HANDLED;
}

// The address book's entries into the dialog's list: their descriptions,
// each with its place in the order (from 1).
int32_t CALLBACK OnGotoQuery(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *query = reinterpret_cast<const GotoQuery *>(block->lParam);
    auto *s = query ? reinterpret_cast<PSECTIONINST>(query->section) : nullptr;
    if (!Mine(data, s) || KindOf(Type(data)) != kKindTextList || query->kind != kKindTextList)
        return PUMP_CONTINUE;
    const std::vector<MEMREC *> *entries = AlsSectionEntries(s);
    if (!entries)
        return PUMP_FAILED;
    SendMessageA(query->window, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < entries->size(); ++i) {
        std::string text = Describe(Type(data), (*entries)[i]);
        LRESULT item = SendMessageA(query->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (item == CB_ERR || item == CB_ERRSPACE)
            return PlReportError(PL_ERROR_PLATFORM, "CB_ADDSTRING");
        SendMessageA(query->window, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(i + 1));
    }
    return PUMP_HANDLED;
}

// The address book: the chosen item when it still names its entry, else
// the first entry at or after the text.
size_t EntryAtText(const AlsListType *type, const std::vector<MEMREC *> &entries, const char *text, uintptr_t item) {
    if (item > 0 && item <= entries.size() && text && Describe(type, entries[item - 1]) == text)
        return item - 1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (lstrcmpiA(Describe(type, entries[i]).c_str(), text ? text : "") >= 0)
            return i;
    return entries.size() - 1;
}

int32_t CALLBACK OnTurnToPlace(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    auto *request = reinterpret_cast<const GOTOREQUEST *>(block->lParam);
    auto *s = request ? reinterpret_cast<PSECTIONINST>(request->section) : nullptr;
    if (!Mine(data, s) || request->kind == BOOK_GOTO_HEADING)
        return PUMP_CONTINUE;
    const AlsListType *type = Type(data);
    HWND window = block->hwnd;
    switch (KindOf(type)) {
    case kKindTextList: {
        if (request->kind != kKindTextList && request->kind != kKindTextValue)
            return PUMP_CONTINUE;
        const std::vector<MEMREC *> *entries = AlsSectionEntries(s);
        if (!entries)
            return PUMP_FAILED;
        if (entries->empty())
            return PUMP_HANDLED; // nothing to turn to
        if (!TurnToIndex(window, s, type, EntryAtText(type, *entries, request->text, request->item)))
            return PUMP_FAILED;
        break;
    }
    case kKindNumber: {
        if (request->kind != kKindNumber)
            return PUMP_CONTINUE;
        const std::vector<MEMREC *> *entries = AlsSectionEntries(s);
        if (!entries)
            return PUMP_FAILED;
        if (entries->empty())
            return PUMP_HANDLED;
        int64_t page = std::clamp<int64_t>(static_cast<int64_t>(request->number) - 1, 0,
                                           static_cast<int64_t>(entries->size()) - 1);
        if (!TurnToIndex(window, s, type, static_cast<size_t>(page)))
            return PUMP_FAILED;
        break;
    }
    case kKindDate: {
        if (request->kind != kKindDate)
            return PUMP_CONTINUE;
        TURNTODATE turn{};
        turn.section = s;
        std::memcpy(&turn.date, request->date, sizeof turn.date);
        turn.one = 1;
        if (PumpRaiseObjectEvent(window, BE_TURNTODATE, 0, reinterpret_cast<LPARAM>(&turn), nullptr, nullptr) ==
            PUMP_FAILED)
            return PUMP_FAILED;
        break;
    }
    default:
        return PUMP_CONTINUE;
    }
    block->result = 1;
    return PUMP_HANDLED;
}

} // namespace alsgoto

using namespace alsgoto;

bool AlsGotoStart(HWND window, PSTATICEVENTDATA context) {
    const struct {
        uint32_t event;
        PUMPEVENTPROC handler;
    } rows[] = {
        {BE_ISSECTIONDATED, OnIsSectionDated},
        {BE_GOTOQUERY, OnGotoQuery},
        {BE_TURNTOSECTIONPLACE, OnTurnToPlace},
    };
    for (const auto &row : rows)
        if (!PumpAddTransientEventEvent(window, row.event, PUMP_POS_END, context, row.handler, nullptr, BE_PURGEDLL))
            return false;
    return true;
}
