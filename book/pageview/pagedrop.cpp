// Drops on the pages and on the divider tabs: selected entries dragged onto
// a page or a tab move (or with Ctrl copy) into that section; the clipboard
// tool pastes and the new-entry tool makes an entry there. Also the pages'
// answers to the container query, to clicks on headers and footers, and to
// the focus keys that run off the edge of a page.
#include <string>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_hooks.h"
#include "book/pageview/pageview_private.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"

using namespace pageview;

namespace {

constexpr UINT kStrCopyFirst = 3113, kStrCopySecond = 3112, kStrMoveFirst = 3115, kStrMoveSecond = 3114;
constexpr UINT kMsgDeletedElsewhere = 11018;
constexpr UINT kCmdPaste = 2004;
constexpr WPARAM kCancelKeepTool = 0; // BE_CANCELMODE without the bit that ends tool modes
constexpr uint32_t kSoundFromClipboard = 12;
constexpr uint32_t kLevelMask = 0xFF;
constexpr uint32_t kErrLevel = RS_ERROR_READ_ONLY;
constexpr uint32_t kCopyFlag = 1; // the store's copy of a converted entry
// Focus-key directions (PE_FINDNEXTFOCUS).
constexpr WPARAM kDirHome = 0, kDirEnd = 1, kDirOnward = 6, kDirBack = 7, kDirAfterTab = 8, kDirAfterBackTab = 9,
                 kDirBackTab = 10, kDirTab = 11, kDirFirst = 13, kDirLast = 14;
// Turn kinds of the focus keys.
constexpr uint32_t kTurnOn = BOOK_TURN_KEEPFOCUS | BOOK_TURN_NEXT, kTurnBack = BOOK_TURN_KEEPFOCUS | BOOK_TURN_PREVIOUS,
                   kTurnStart = BOOK_TURN_KEEPFOCUS | BOOK_TURN_SECTIONSTART,
                   kTurnEnd = BOOK_TURN_KEEPFOCUS | BOOK_TURN_SECTIONEND,
                   kStepOn = BOOK_TURN_NOANIMATION | BOOK_TURN_NEXT,
                   kStepBack = BOOK_TURN_NOANIMATION | BOOK_TURN_PREVIOUS;

bool Held(int key) { return GetKeyState(key) < 0; }

PSECTIONINST Divided(PSECTIONINST divider) {
    auto *d = divider ? static_cast<PDIVIDERDATA>(divider->typeData) : nullptr;
    return d ? d->divided : nullptr;
}

// The section entries dropped on a page go to: the one its divider stands
// for now. Null for a divider's page, a cover or no section.
PSECTIONINST PageTarget(HWND window, PSECTIONINST section) {
    if (!section || section->fDivider)
        return nullptr;
    return Divided(BookGetDividerFromSection(window, section));
}

// The section of a page object, or of a page's client container.
PSECTIONINST SectionOfPage(HWND window, POBJECTDATA data) {
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !data)
        return nullptr;
    bool left = data->id == BOOK_OBJ_LEFTCLIENT || data->id == BOOK_OBJ_LEFTPAGE;
    return left ? inst->pLeftSection : inst->pRightSection;
}

bool TakesEntries(PSECTIONINST section) {
    MEMTABLE *table = section ? section->mainTable : nullptr;
    if (!table || table == RS_FAILED_TABLE)
        return false;
    MEMFILE *file = RsGetTableFile(table);
    return file && (RsGetFileLevel(file) & kLevelMask) >= BOOK_LEVEL_EDIT;
}

// Answers the drop query of a selection: the cursor in wParam, the target in
// the result word. 1 done, 0 failed.
int32_t AnswerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, PSECTIONINST target, bool copy) {
    const PageViewHooks &hooks = PageViewHookTable();
    int32_t what = hooks.whatIsSelected ? hooks.whatIsSelected(block->hwnd, nullptr) : -1;
    if (what == 0)
        return PlReportError(PL_ERROR_NO_ENTRY, "selection");
    if (what == -1)
        return PUMP_FAILED;
    if (HCURSOR cursor = Book_SelectionCursor(target->type, what, copy))
        block->wParam = static_cast<WPARAM>(cursor.Value());
    block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

// The selected entries, from the last selected to the first, moved (or
// copied) into target. Entries already there are left when moving; with
// tellDeleted an entry another user deleted is left after a message. The
// selection is frozen meanwhile and always thawed; a failure leaves the
// entries before it moved. False with the reason pending.
bool DropSelection(HWND window, PSECTIONINST target, bool copy, bool tellDeleted) {
    if (!PumpFreezeObjectSelectStack(window, nullptr))
        return false;
    PSELECTENTRY cursor = nullptr;
    PSELECTDATA entry = PumpQueryObjectSelectLastEx(window, nullptr, &cursor);
    bool ok = entry != reinterpret_cast<PSELECTDATA>(-1);
    if (ok && entry && entry->record && g.StorageKind == BOOK_STORAGE_GROUPWARE) {
        uint32_t level = RsGetRecordAccess(entry->record);
        ok = level != 0 && (level >= BOOK_LEVEL_EDIT || PlReportError(kErrLevel, level, BOOK_LEVEL_EDIT));
    }
    for (; ok && entry; entry = PumpQueryObjectSelectPrevEx(window, nullptr, &cursor)) {
        if (entry == reinterpret_cast<PSELECTDATA>(-1)) {
            ok = false;
            break;
        }
        MEMREC *record = entry->record;
        if (!record)
            continue;
        if (tellDeleted && RsIsDeletedElsewhere(record)) {
            PlMessageBox(window, g.hResources, g.pszAppName, kMsgDeletedElsewhere, MB_ICONEXCLAMATION, nullptr);
            continue;
        }
        if (!copy && RsGetRecordTable(record) == target->mainTable)
            continue;
        CONVERTREQUEST convert{};
        convert.target = target;
        convert.record = record;
        convert.flags = kCopyFlag;
        if (!Book_ConvertRecordToTable(window, &convert)) {
            ok = false;
            break;
        }
        RECORDADDREQUEST add{};
        add.record = convert.converted;
        add.converted[0] = convert.results[0];
        add.converted[1] = convert.results[1];
        add.focused = 1;
        EVENTPARMBLOCK local{};
        ok = PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, &local) !=
             PUMP_FAILED;
        RsReleaseRecord(convert.converted, 0);
        if (ok && !copy) {
            // The moved entry leaves its own section (which keeps the list
            // it shows).
            RECORDDELETEREQUEST remove{convert.source, record, 1, 0};
            ok = convert.source && PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&remove),
                                                        nullptr, nullptr) != PUMP_FAILED;
        }
    }
    uint32_t code = ok ? 0 : PlGetPendingError();
    bool thawed = PumpThawObjectSelectStack(window, nullptr) != 0;
    if (code && !PlIsErrorPending())
        PlReportError(code);
    return ok && thawed;
}

// The drop of a selection: the cancel and undo flush first, the question
// about repeating entries, then the entries. 1 done (or cancelled), 0
// failed; the wait cursor runs meanwhile.
int32_t DropInto(HWND window, PSECTIONINST target, bool copy, bool tellDeleted, int32_t cancelledAnswer) {
    PlBeginWait();
    int32_t asked = PageAskRepeats(window, copy);
    int32_t result = asked == PUMP_FAILED                               ? PUMP_FAILED
                     : asked == PUMP_HANDLED                            ? cancelledAnswer
                     : DropSelection(window, target, copy, tellDeleted) ? PUMP_CONTINUE
                                                                        : PUMP_FAILED;
    PlEndWait();
    return result;
}

// The dragged object of a dragger drag (the drag context in lParam: word 4).
POBJECTDATA Dragged(PEVENTPARMBLOCK block) {
    auto *context = reinterpret_cast<PSTATICEVENTDATA>(block->lParam);
    auto node = context ? reinterpret_cast<POBJECTTREE>(context->word4) : nullptr;
    return node ? PumpObjectAttributes(node) : nullptr;
}

bool ClipboardHoldsEntries() {
    for (int index : {BOOK_CF_PRIVATE, BOOK_CF_VCARD, BOOK_CF_VCALENDAR})
        if (g.clipboardFormats[index] && IsClipboardFormatAvailable(g.clipboardFormats[index]))
            return true;
    return false;
}

int32_t RaiseCommand(HWND window, UINT command) {
    EVENTPARMBLOCK block{};
    return PumpRaiseObjectEvent(window, WM_COMMAND, command, 0, nullptr, &block);
}

// The clipboard tool dropped: paste (command 2004) and the sound of it.
int32_t PasteDropped(HWND window, int32_t done) {
    PlBeginWait();
    bool ok = RaiseCommand(window, kCmdPaste) != PUMP_FAILED;
    if (ok)
        Bookmgr_PlaySound(window, kSoundFromClipboard, FALSE);
    PlEndWait();
    return ok ? done : PUMP_FAILED;
}

// Until the paste ends (event 5473), the records pasted go into target.
bool PasteInto(HWND window, PSECTIONINST target) {
    const PageViewHooks &hooks = PageViewHookTable();
    if (!hooks.pasteRecord)
        return true;
    STATICEVENTDATA context{};
    context.word5 = reinterpret_cast<uintptr_t>(target);
    return PumpAddTransientEventEvent(window, BE_PASTERECORD, PUMP_POS_FRONT, &context, hooks.pasteRecord, nullptr,
                                      BE_ENDPASTE) &&
           PumpAddTransientEventEvent(window, BE_BEGINPASTE, PUMP_POS_FRONT, &context, PumpFMStopChain, nullptr,
                                      BE_ENDPASTE);
}

// ---- Focus across pages ---------------------------------------------------------------------

// Whether the right page shows page 0 of a divider (divider) or of an
// ordinary section (!divider).
bool RightShowsFirstPage(PBOOKINST inst, bool divider) {
    PSECTIONINST r = inst->pRightSection;
    return r && inst->nRightPage == 0 && (r->fDivider != 0) == divider;
}

// The default focus object of the pages now shown, then the next focus
// object from it in direction; its answer into result.
bool FocusFromDefault(HWND window, WPARAM direction, LRESULT *result, bool *named) {
    EVENTPARMBLOCK def{};
    if (PumpRaiseObjectEvent(window, PE_FINDDEFAULTFOCUS, 0, 0, nullptr, &def) == PUMP_FAILED)
        return false;
    *named = def.result != 0;
    if (!def.result)
        return true;
    EVENTPARMBLOCK next{};
    if (PumpPerformObjectEvent(window, PE_FINDNEXTFOCUS, direction, 0, reinterpret_cast<POBJECTTREE>(def.result),
                               &next) == PUMP_FAILED)
        return false;
    *result = next.result;
    return true;
}

// Ctrl+Home and Ctrl+End: to the section's first (last) page, then onward
// (back) page by page without animation until a page offers a focus object
// or the section ends.
int32_t FocusAtSectionEnd(PEVENTPARMBLOCK block, PSECTIONINST section, bool first) {
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !section)
        return PUMP_CONTINUE;
    if (!Book_TurnTo(window, first ? kTurnStart : kTurnEnd, section, 0, first ? 1 : 0))
        return PUMP_FAILED;
    for (;;) {
        bool named = false;
        if (!FocusFromDefault(window, first ? kDirHome : kDirEnd, &block->result, &named))
            return PUMP_FAILED;
        if (named)
            return PUMP_CONTINUE;
        PSECTIONINST left = inst->pLeftSection, right = inst->pRightSection;
        int32_t leftPage = inst->nLeftPage, rightPage = inst->nRightPage;
        if (!Book_TurnTo(window, first ? kStepOn : kStepBack, nullptr, 0, first ? 1 : 0))
            return PUMP_FAILED;
        bool moved = left != inst->pLeftSection || right != inst->pRightSection || leftPage != inst->nLeftPage ||
                     rightPage != inst->nRightPage;
        if (!moved || (inst->pLeftSection != section && inst->pRightSection != section))
            return PUMP_CONTINUE;
    }
}

} // namespace

int32_t PageAskRepeats(HWND window, bool copy) {
    LPSTR first = BookLoadString(g.hResources, copy ? kStrCopyFirst : kStrMoveFirst);
    LPSTR second = first ? BookLoadString(g.hResources, copy ? kStrCopySecond : kStrMoveSecond) : nullptr;
    int32_t answer = PUMP_FAILED;
    if (first && second) {
        const PageViewHooks &hooks = PageViewHookTable();
        answer = hooks.repeatsSelect ? hooks.repeatsSelect(window, first, 0, second) : PUMP_CONTINUE;
    }
    BookFreeString(first);
    BookFreeString(second);
    return answer;
}

int32_t CALLBACK Page_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    bool copy = Held(VK_CONTROL);
    if (copy && Held(VK_SHIFT))
        return PUMP_CONTINUE;
    PSECTIONINST target = PageTarget(window, SectionOfPage(window, data));
    if (!target || !target->mainTable || RsGetTableAccess(target->mainTable) <= 2)
        return PUMP_CONTINUE;
    PSELECTDATA first = PumpQueryObjectSelectFirst(window, nullptr);
    if (!first)
        return PUMP_CONTINUE;
    if (!copy && first->record && RsGetRecordTable(first->record) == target->mainTable)
        return PUMP_CONTINUE;
    return AnswerDrop(block, node, target, copy);
}

int32_t CALLBACK Page_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    // The cancel ends edits and drags, not the tool mode: the magnet's copy
    // stays in its mode after the drop.
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelKeepTool, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    PSECTIONINST target = PageTarget(window, SectionOfPage(window, data));
    if (!target)
        return PUMP_CONTINUE;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    return DropInto(window, target, Held(VK_CONTROL), false, PUMP_CONTINUE);
}

int32_t CALLBACK Page_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    HWND window = block->hwnd;
    PSECTIONINST current = Book_GetCurrentSection(window);
    if (!current || current->dwSectionType == DBID_FRONTCOVER || current->dwSectionType == DBID_BACKCOVER ||
        !current->mainTable || RsGetTableAccess(current->mainTable) <= 2)
        return PUMP_CONTINUE;
    POBJECTDATA dragged = Dragged(block);
    if (!dragged)
        return PUMP_CONTINUE;
    if (dragged->id == BOOK_OBJ_NEWENTRY || (dragged->id == BOOK_OBJ_CLIPBOARDTOOL && ClipboardHoldsEntries()))
        block->result = reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Page_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    HWND window = block->hwnd;
    POBJECTDATA dragged = Dragged(block);
    if (!dragged)
        return PUMP_CONTINUE;
    if (dragged->id == BOOK_OBJ_CLIPBOARDTOOL)
        return PasteDropped(window, PUMP_CONTINUE);
    if (dragged->id == BOOK_OBJ_NEWENTRY)
        return RaiseCommand(window, BOOK_CMD_NEWENTRY) == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
    return PUMP_CONTINUE;
}

// An OLE drag over a page: the page takes it.
int32_t CALLBACK Page_OnOleDragOver(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    if (auto *accept = reinterpret_cast<int32_t *>(block->lParam))
        *accept = 1;
    return PUMP_HANDLED;
}

// An OLE object dropped on a page goes to whoever handles the page's OLE
// drop; the answer lands in the caller's block.
int32_t CALLBACK Page_OnOleObjectDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    PlBeginWait();
    const int32_t r = PumpRaiseObjectEvent(block->hwnd, BE_OLEOBJECTDROP, block->wParam, block->lParam, nullptr, block);
    PlEndWait();
    return r == PUMP_FAILED ? PUMP_FAILED : PUMP_CONTINUE;
}

int32_t CALLBACK BookClientContainer_OnQueryContainer(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA) {
    block->result = block->result ? 0 : reinterpret_cast<LRESULT>(node);
    return PUMP_CONTINUE;
}

int32_t CALLBACK HeaderFooter_OnClick(PEVENTPARMBLOCK, POBJECTTREE, POBJECTDATA) { return PUMP_HANDLED; }

int32_t CALLBACK Page_OnFindNextFocusObject(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    if (block->result)
        return PUMP_CONTINUE;
    HWND window = block->hwnd;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst)
        return PUMP_FAILED;
    POINT at{block->x, block->y};
    switch (block->wParam) {
    case kDirOnward:
    case kDirBack: {
        bool onward = block->wParam == kDirOnward;
        if (!onward && RightShowsFirstPage(inst, false))
            return PUMP_CONTINUE;
        if (!Book_TurnTo(window, onward ? kTurnOn : kTurnBack, nullptr, 0, onward ? 1 : 0))
            return PUMP_FAILED;
        EVENTPARMBLOCK next{};
        if (PumpRaiseObjectEvent(window, PE_FINDNEXTFOCUS, onward ? kDirHome : kDirEnd, 0, &at, &next) == PUMP_FAILED)
            return PUMP_FAILED;
        block->result = next.result;
        return PUMP_CONTINUE;
    }
    case kDirBackTab:
    case kDirTab: {
        bool tab = block->wParam == kDirTab;
        if (RightShowsFirstPage(inst, tab))
            return PUMP_CONTINUE;
        if (!Book_TurnTo(window, tab ? kTurnOn : kTurnBack, nullptr, 0, tab ? 1 : 0))
            return PUMP_FAILED;
        bool named = false;
        return FocusFromDefault(window, tab ? kDirAfterTab : kDirAfterBackTab, &block->result, &named) ? PUMP_CONTINUE
                                                                                                       : PUMP_FAILED;
    }
    case kDirFirst:
    case kDirLast:
        return FocusAtSectionEnd(block, SectionOfPage(window, data), block->wParam == kDirFirst);
    default:
        return PUMP_CONTINUE;
    }
}

// ---- Divider tabs -----------------------------------------------------------------------------

int32_t CALLBACK Tab_OnQueryDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    HWND window = block->hwnd;
    bool copy = Held(VK_CONTROL), shift = Held(VK_SHIFT);
    if (copy && shift)
        return PUMP_CONTINUE;
    PSECTIONINST target = Divided(BookObjectSection(data));
    if (!TakesEntries(target))
        return PUMP_CONTINUE;
    PSELECTDATA first = PumpQueryObjectSelectFirst(window, nullptr);
    if (!first)
        return PUMP_CONTINUE;
    bool sameTable = first->record && RsGetRecordTable(first->record) == target->mainTable;
    if (copy || !sameTable || shift)
        return AnswerDrop(block, node, target, copy) == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
    return PUMP_HANDLED;
}

int32_t CALLBACK Tab_OnDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    int32_t cancelled = PumpRaiseObjectEvent(window, BE_CANCELMODE, kCancelKeepTool, 0, nullptr, nullptr);
    if (cancelled != PUMP_CONTINUE)
        return cancelled;
    if (PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED)
        return PUMP_FAILED;
    PSECTIONINST target = Divided(BookObjectSection(data));
    if (!target)
        return PUMP_HANDLED;
    bool copy = Held(VK_CONTROL);
    if (Held(VK_SHIFT)) {
        if (copy)
            return PUMP_CONTINUE;
        const PageViewHooks &hooks = PageViewHookTable();
        return hooks.linkTo && hooks.linkTo(window, target) ? PUMP_HANDLED : PUMP_FAILED;
    }
    int32_t dropped = DropInto(window, target, copy, true, PUMP_HANDLED);
    return dropped == PUMP_CONTINUE ? PUMP_HANDLED : dropped;
}

int32_t CALLBACK Tab_OnQueryDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE node, POBJECTDATA data) {
    PSECTIONINST target = Divided(BookObjectSection(data));
    if (!TakesEntries(target))
        return PUMP_CONTINUE;
    POBJECTDATA dragged = Dragged(block);
    if (dragged &&
        (dragged->id == BOOK_OBJ_NEWENTRY || (dragged->id == BOOK_OBJ_CLIPBOARDTOOL && ClipboardHoldsEntries()))) {
        if (target->type)
            if (HCURSOR cursor = AlmeronLoadCursor(target->type->hResources, target->type->dropCursors[0]))
                block->wParam = static_cast<WPARAM>(cursor.Value());
        block->result = reinterpret_cast<LRESULT>(node);
    }
    return PUMP_HANDLED;
}

int32_t CALLBACK Tab_OnDraggerDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    PSECTIONINST divider = BookObjectSection(data);
    PSECTIONINST target = Divided(divider);
    POBJECTDATA dragged = Dragged(block);
    if (!target || !dragged)
        return PUMP_HANDLED;
    if (dragged->id == BOOK_OBJ_NEWENTRY) {
        auto *d = static_cast<PDIVIDERDATA>(divider->typeData);
        return RaiseCommand(window, d->createCommand) == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
    }
    if (dragged->id != BOOK_OBJ_CLIPBOARDTOOL)
        return PUMP_HANDLED;
    if (!PasteInto(window, target))
        return PUMP_FAILED;
    return PasteDropped(window, PUMP_HANDLED);
}

int32_t CALLBACK Tab_OnOleDragOver(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA) {
    if (auto *accept = reinterpret_cast<int32_t *>(block->lParam))
        *accept = 1;
    return PUMP_HANDLED;
}

int32_t CALLBACK Tab_OnOleObjectDrop(PEVENTPARMBLOCK block, POBJECTTREE, POBJECTDATA data) {
    HWND window = block->hwnd;
    PSECTIONINST target = Divided(BookObjectSection(data));
    if (!PasteInto(window, target))
        return PUMP_FAILED;
    PlBeginWait();
    int32_t r = PumpRaiseObjectEvent(window, BE_OLEOBJECTDROP, block->wParam, block->lParam, nullptr, nullptr);
    PlEndWait();
    return r == PUMP_FAILED ? PUMP_FAILED : PUMP_HANDLED;
}
