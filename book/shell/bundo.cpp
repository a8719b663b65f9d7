// One level of undo and redo for records and links. A step is a transient
// registration on the engine that holds its records: record steps answer
// the Undo (2001) or Redo (2016) command, link steps answer the link passes
// (5400-5403). A group ends at once on its end event (5378 undo, 5379 redo),
// whose clean-ups release the records. While an Undo runs, the steps it
// records go to the redo group, and the other way round.
//
// Context words of a step: word1 the link-type block (link steps), word3
// the second record, word4 the group's end event, word5 the first record.
#include <cstring>
#include <new>

#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/links.h"
#include "alm32b/section.h"
#include "book/shell/links_private.h"
#include "book/shell/shell_private.h"
#include "platform/res/resource.h"
#include "platform/user/menu.h"
#include "vyiso32/vyiso32.h"

namespace {

enum Flag { kUndoOpen = 0, kRedoOpen = 1, kUndoing = 2 };
enum StepKind { kDeletedRecord, kAddedRecord, kChangedRecord, kAddedLink, kDeletedLink };

constexpr uint32_t kErrNoMemory = 3, kErrNoString = 0x29;
constexpr int kEditMenuPosition = 1;
constexpr size_t kMenuTextSize = 128;
// Menu texts of each step kind: undo group, redo group. A step in the redo
// group was recorded while an Undo played the opposite: undoing a New
// records a deleted record, which Redo makes again ("Redo New").
constexpr UINT kTexts[][2] = {{25100, 25200}, {25103, 25203}, {25102, 25202}, {25104, 25205}, {25105, 25204}};

struct Group {
    UINT command;
    uint32_t end, flush, addedPass, deletedPass;
    Flag open;
};
constexpr Group kUndo{BOOK_CMD_UNDO,    BE_ENDUNDOGROUP,    BE_UNDOADDEDLINK3,
                      BE_UNDOADDEDLINK, BE_UNDODELETEDLINK, kUndoOpen};
constexpr Group kRedo{BOOK_CMD_REDO,     BE_ENDREDOGROUP,    BE_UNDOADDEDLINK4,
                      BE_UNDOADDEDLINK2, BE_REDODELETEDLINK, kRedoOpen};

int32_t *Flags(HWND window) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    return inst ? inst->undoFlags : nullptr;
}

// The group a new step joins: the redo group while an Undo runs.
const Group &Current(HWND window) {
    int32_t *flags = Flags(window);
    return flags && flags[kUndoing] ? kRedo : kUndo;
}

const Group *GroupOfEnd(uintptr_t end) {
    if (end == BE_ENDUNDOGROUP || end == BE_UNDOADDEDLINK3)
        return &kUndo;
    if (end == BE_ENDREDOGROUP || end == BE_UNDOADDEDLINK4)
        return &kRedo;
    return nullptr;
}

int32_t RaiseUndo(HWND window, uint32_t event, WPARAM wParam = 0, LPARAM lParam = 0) {
    return PumpRaiseObjectEvent(window, event, wParam, lParam, nullptr, nullptr);
}

// Names the step in item 0 of the Edit menu.
bool NameStep(HWND window, StepKind kind, const Group &group, MEMREC *record) {
    UINT id = kTexts[kind][&group == &kRedo ? 1 : 0];
    char format[kMenuTextSize] = "";
    int n = LoadStringA(g.hResources, id, format, sizeof format);
    if (n <= 0)
        return PlReportError(kErrNoString, id) && false;
    char text[kMenuTextSize] = "";
    if (record) {
        PSECTIONINST section = Book_GetSectionFromRecord(window, record);
        if (!section || !section->type)
            return true; // the text stays as it was
        auto noun = reinterpret_cast<LPCSTR>(section->type->typeWord9);
        PlFormatText(text, sizeof text, format, noun ? noun : section->type->name ? section->type->name : "");
    } else {
        std::strcpy(text, format);
    }
    HMENU bar = GetMenu(BookGetBookWindow(window));
    HMENU edit = bar ? GetSubMenu(bar, kEditMenuPosition) : HMENU();
    if (edit)
        ModifyMenuA(edit, 0, MF_BYPOSITION | MF_STRING, group.command, text);
    return true;
}

// The first step of a group registers the group's last command handler
// and its end on the next editing action.
bool StartGroup(HWND window, const Group &group, int32_t *flags) {
    if (!flags[group.open])
        return true;
    STATICEVENTDATA end{};
    end.word4 = group.end;
    bool ok =
        PumpAddEventTransientCommandEvent(window, group.command, PUMP_POS_END, &end, Undo_CleanupUndoEvents, nullptr,
                                          group.end) &&
        PumpAddTransientEventEvent(window, BE_FLUSHUNDO, PUMP_POS_END, &end, Undo_OnFlushUndo, nullptr, group.end);
    if (ok)
        flags[group.open] = 0;
    return ok;
}

void ReleaseRecords(MEMREC *a, MEMREC *b) {
    if (a)
        RsReleaseRecord(a, 0);
    if (b)
        RsReleaseRecord(b, 0);
}

// The common frame of every step. first and second are held by the step
// (references added here; a copy given by the store is taken over as it is).
bool Record(HWND window, StepKind kind, MEMREC *first, MEMREC *second, uint32_t linkType, bool firstIsCopy) {
    const Group &group = Current(window);
    int32_t *flags = Flags(window);
    if (!flags || !PumpPrepareForStateChange(window)) {
        if (firstIsCopy)
            RsReleaseRecord(first, 0);
        return false;
    }
    bool ok = true;
    bool firstHeld = firstIsCopy, secondHeld = false;
    if (!firstIsCopy)
        ok = firstHeld = RsAddRecordRef(first);
    if (ok && second)
        ok = secondHeld = RsAddRecordRef(second);
    bool linkStep = kind == kAddedLink || kind == kDeletedLink;
    if (ok && (!linkStep || (linkType & 1)))
        ok = NameStep(window, kind, group, linkStep ? nullptr : (kind == kChangedRecord ? second : first));
    uint32_t *typeBlock = nullptr;
    if (ok && linkStep) {
        typeBlock = new (std::nothrow) uint32_t(linkType);
        ok = typeBlock || (PlReportError(kErrNoMemory) && false);
    }
    STATICEVENTDATA data{};
    data.word1 = reinterpret_cast<uintptr_t>(typeBlock);
    data.word3 = reinterpret_cast<uintptr_t>(second);
    data.word4 = group.end;
    data.word5 = reinterpret_cast<uintptr_t>(first);
    bool registered = false;
    if (ok) {
        switch (kind) {
        case kDeletedRecord:
            registered = PumpAddEventTransientCommandEvent(window, group.command, PUMP_POS_FRONT, &data,
                                                           Undo_OnUndoDeletedRecord, Undo_OnKillUndoRecord, group.end);
            break;
        case kAddedRecord:
        case kChangedRecord:
            registered = PumpAddEventTransientCommandEvent(window, group.command, PUMP_POS_FRONT, &data,
                                                           Undo_OnUndoAddedRecord, Undo_OnKillUndoRecord, group.end);
            break;
        case kAddedLink:
            data.word4 = group.flush;
            registered = PumpAddTransientEventEvent(window, group.addedPass, PUMP_POS_FRONT, &data,
                                                    Undo_OnUndoAddedLink, Undo_OnKillUndoRecord, group.flush);
            break;
        case kDeletedLink:
            registered = PumpAddTransientEventEvent(window, group.deletedPass, PUMP_POS_FRONT, &data,
                                                    Undo_OnUndoDeletedLink, Undo_OnKillUndoRecord, group.end);
            break;
        }
        ok = registered;
    }
    ok = ok && StartGroup(window, group, flags);
    if (!ok && !registered) { // a registered step's clean-up releases them
        delete typeBlock;
        ReleaseRecords(firstHeld ? first : nullptr, secondHeld ? second : nullptr);
    }
    PumpFinishedStateChange(window, ok);
    return ok;
}

// Runs a step handler with the undoing flag set during an Undo.
struct Undoing {
    int32_t *flags;
    bool set;
    Undoing(HWND window, UINT command) : flags(Flags(window)), set(command == BOOK_CMD_UNDO && flags) {
        if (set)
            flags[kUndoing] = 1;
    }
    ~Undoing() {
        if (set)
            flags[kUndoing] = 0;
    }
};

UINT CommandOf(PEVENTPARMBLOCK block) { return static_cast<UINT>(LOWORD(block->wParam)); }

uint32_t LinkTypeOf(PSTATICEVENTDATA data) {
    auto *block = reinterpret_cast<uint32_t *>(data->word1);
    return block ? *block : RS_LINK_ENTRY;
}

// Stores a record through its section (event 5474), else directly.
bool StoreBack(HWND window, MEMREC *record) {
    if (Book_GetSectionFromRecord(window, record)) {
        RECORDADDREQUEST add{};
        add.record = record;
        add.focused = 1;
        return RaiseUndo(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add)) != PUMP_FAILED;
    }
    return Undo_AddNewRecord(window, record) && RsLockRecord(record) == 1 && RsWriteRecord(record);
}

} // namespace

BOOL Undo_AddDeletedRecord(HWND window, MEMREC *record) {
    return record && Record(window, kDeletedRecord, record, nullptr, 0, false);
}

BOOL Undo_AddNewRecord(HWND window, MEMREC *record) {
    if (!record)
        return FALSE;
    if (!RsIsRecordStored(record))
        return Record(window, kAddedRecord, record, nullptr, 0, false);
    MEMREC *copy = RsGetRecordBefore(record);
    if (!copy)
        return FALSE;
    return Record(window, kChangedRecord, copy, record, 0, true);
}

BOOL Undo_AddNewLink(HWND window, MEMREC *a, MEMREC *b, uint32_t type) {
    return a && b && Record(window, kAddedLink, a, b, type, false);
}

BOOL Undo_AddDeletedLink(HWND window, MEMREC *a, MEMREC *b, uint32_t type) {
    return a && b && Record(window, kDeletedLink, a, b, type, false);
}

BOOL Undo_AddDeletedLinksOf(HWND window, MEMREC *record) {
    MEMLINK *link = RsFirstLink(record, 1);
    if (link == RS_FAILED_LINK)
        return FALSE;
    bool ok = true;
    while (ok && link && link != RS_FAILED_LINK) {
        MEMREC *far = nullptr;
        if (RsGetLinkType(link) == RS_LINK_ENTRY && Link_ClassifyLink(link, &far) != LINK_KIND_LATER && far) {
            ok = Undo_AddDeletedLink(window, record, far, RS_LINK_ENTRY);
            RsReleaseRecord(far, 0);
        } else if (far) {
            RsReleaseRecord(far, 0);
        }
        RsReleaseLink(link);
        link = ok ? RsNextLink(record) : nullptr;
    }
    return ok && link != RS_FAILED_LINK;
}

int32_t CALLBACK Undo_OnFlushUndo(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    int32_t *flags = Flags(window);
    const Group *group = data->word4 == BE_ENDUNDOGROUP ? &kUndo : data->word4 == BE_ENDREDOGROUP ? &kRedo : nullptr;
    if (!group)
        return PUMP_CONTINUE;
    RaiseUndo(window, group->flush);
    RaiseUndo(window, group->end);
    if (flags)
        flags[group->open] = 1;
    return PUMP_CONTINUE;
}

int32_t CALLBACK Undo_DoAddedLinks(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    const Group *group = GroupOfEnd(data->word4);
    if (!group)
        return PUMP_CONTINUE;
    Undoing undoing(window, CommandOf(block));
    RaiseUndo(window, group->addedPass, CommandOf(block), block->lParam);
    RaiseUndo(window, group->flush);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Undo_CleanupUndoEvents(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    const Group *group = GroupOfEnd(data->word4);
    if (!group)
        return PUMP_CONTINUE;
    Undo_DoAddedLinks(block, data);
    {
        Undoing undoing(window, CommandOf(block));
        RaiseUndo(window, group->deletedPass, CommandOf(block), block->lParam);
    }
    STATICEVENTDATA end{};
    end.word4 = group->end;
    return Undo_OnFlushUndo(block, &end);
}

BOOL CALLBACK Undo_OnKillUndoRecord(HWND, PSTATICEVENTDATA data) {
    ReleaseRecords(reinterpret_cast<MEMREC *>(data->word5), reinterpret_cast<MEMREC *>(data->word3));
    delete reinterpret_cast<uint32_t *>(data->word1);
    data->word1 = data->word3 = data->word5 = 0;
    return TRUE;
}

int32_t CALLBACK Undo_OnUndoDeletedRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MEMREC *>(data->word5);
    Undoing undoing(window, CommandOf(block));
    if (!record || !StoreBack(window, record))
        return PUMP_FAILED;
    if (RsGetStorageMode() == 1)
        RsAdoptRestoredRecord(record);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Undo_OnUndoAddedRecord(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    // Links the same action made go before the record is touched.
    STATICEVENTDATA pass{};
    pass.word4 = data->word4;
    Undo_DoAddedLinks(block, &pass);
    Undoing undoing(window, CommandOf(block));
    auto *first = reinterpret_cast<MEMREC *>(data->word5);
    auto *changed = reinterpret_cast<MEMREC *>(data->word3);
    if (!first)
        return PUMP_FAILED;
    PSECTIONINST section = Book_GetSectionFromRecord(window, changed ? changed : first);
    bool ok;
    if (changed) {
        ok = RsRestoreRecord(changed) &&
             (section ? Book_LockRecord2(window, changed, nullptr) != 0 : RsLockRecord(changed) == 1);
        if (ok && section) {
            RECORDADDREQUEST add{};
            add.record = changed;
            add.focused = 1;
            ok = RaiseUndo(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add)) != PUMP_FAILED;
        } else if (ok) {
            ok = Undo_AddNewRecord(window, changed) && RsWriteRecord(changed);
        }
    } else if (section) {
        RECORDDELETEREQUEST del{};
        del.section = section;
        del.record = first;
        ok = RaiseUndo(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&del)) != PUMP_FAILED;
    } else {
        ok = Undo_AddDeletedRecord(window, first) && RsLockRecord(first) == 1 && RsDeleteRecord(first);
    }
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}

namespace {
// The link step played: its opposite recorded, then the link removed (made
// is false) or made again, and both indicators refreshed.
int32_t PlayLinkStep(HWND window, PSTATICEVENTDATA data, bool made) {
    auto *a = reinterpret_cast<MEMREC *>(data->word5);
    auto *b = reinterpret_cast<MEMREC *>(data->word3);
    uint32_t type = LinkTypeOf(data);
    if (!a || !b)
        return PUMP_FAILED;
    bool ok = made ? Undo_AddDeletedLink(window, a, b, type) && RsUnlinkRecords(a, b, type)
                   : Undo_AddNewLink(window, a, b, type) && RsLinkRecords(a, b, type, type);
    if (!ok)
        return PUMP_FAILED;
    Link_UpdateUIForRecord(window, a);
    Link_UpdateUIForRecord(window, b);
    return PUMP_CONTINUE;
}
} // namespace

int32_t CALLBACK Undo_OnUndoAddedLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PlayLinkStep(block->hwnd, data, true);
}

int32_t CALLBACK Undo_OnUndoDeletedLink(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    return PlayLinkStep(block->hwnd, data, false);
}

// ---- Attached files ------------------------------------------------------------------------
//
// An attached file the axe removed is a link step of its own kind: the step
// keeps the file apart (its name and bytes) and plays on the deleted-link
// pass, attaching it again; its opposite, played on the added-link pass,
// removes the link the file went back as. Context words: word1 the step's
// block, word4 the group's end or flush event, word5 the record.

namespace {

struct AttachmentStep {
    MEMATTACHMENT *kept = nullptr;
    uint8_t linkId[RS_LINK_ID_SIZE] = {}; // the link the file went back as
};

void FreeAttachmentStep(AttachmentStep *step) {
    if (!step)
        return;
    RsFreeKeptAttachment(step->kept);
    delete step;
}

BOOL CALLBACK Undo_OnKillAttachmentStep(HWND, PSTATICEVENTDATA data) {
    if (auto *record = reinterpret_cast<MEMREC *>(data->word5))
        RsReleaseRecord(record, 0);
    FreeAttachmentStep(reinterpret_cast<AttachmentStep *>(data->word1));
    data->word1 = data->word5 = 0;
    return TRUE;
}

int32_t CALLBACK Undo_OnUndoRemovedAttachment(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK Undo_OnUndoAttachedAgain(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// Records an attachment step, removed (the file attached again when played)
// or attached again (removed when played); the step takes step over.
bool RecordAttachment(HWND window, bool removed, MEMREC *record, AttachmentStep *step) {
    const Group &group = Current(window);
    int32_t *flags = Flags(window);
    if (!flags || !PumpPrepareForStateChange(window)) {
        FreeAttachmentStep(step);
        return false;
    }
    bool held = RsAddRecordRef(record);
    bool ok = held && NameStep(window, removed ? kDeletedLink : kAddedLink, group, nullptr);
    STATICEVENTDATA data{};
    data.word1 = reinterpret_cast<uintptr_t>(step);
    data.word4 = removed ? group.end : group.flush;
    data.word5 = reinterpret_cast<uintptr_t>(record);
    bool registered = false;
    if (ok) {
        registered =
            removed ? PumpAddTransientEventEvent(window, group.deletedPass, PUMP_POS_FRONT, &data,
                                                 Undo_OnUndoRemovedAttachment, Undo_OnKillAttachmentStep, group.end)
                    : PumpAddTransientEventEvent(window, group.addedPass, PUMP_POS_FRONT, &data,
                                                 Undo_OnUndoAttachedAgain, Undo_OnKillAttachmentStep, group.flush);
        ok = registered;
    }
    ok = ok && StartGroup(window, group, flags);
    if (!registered) { // a registered step's clean-up frees it
        FreeAttachmentStep(step);
        if (held)
            RsReleaseRecord(record, 0);
    }
    PumpFinishedStateChange(window, ok);
    return ok;
}

// The record's link of that id (a handle the caller releases), or null.
MEMLINK *LinkWithId(MEMREC *record, const uint8_t *id) {
    MEMLINK *link = RsFirstLink(record, 1);
    while (link && link != RS_FAILED_LINK) {
        uint8_t mine[RS_LINK_ID_SIZE];
        if (RsGetLinkId(link, mine) && std::memcmp(mine, id, sizeof mine) == 0)
            return link;
        RsReleaseLink(link);
        link = RsNextLink(record);
    }
    if (!link)
        PlReportError(kLinkErrUnexpected); // the link the step names is gone
    return nullptr;
}

int32_t CALLBACK Undo_OnUndoRemovedAttachment(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MEMREC *>(data->word5);
    auto *step = reinterpret_cast<AttachmentStep *>(data->word1);
    if (!record || !step || !RsAttachKept(record, step->kept, step->linkId))
        return PUMP_FAILED;
    // The opposite step takes the kept file over (the link id says what to
    // remove), so that it outlives this group's end.
    data->word1 = 0;
    if (!RecordAttachment(window, false, record, step))
        return PUMP_FAILED;
    Link_UpdateUIForRecord(window, record);
    return PUMP_CONTINUE;
}

int32_t CALLBACK Undo_OnUndoAttachedAgain(PEVENTPARMBLOCK block, PSTATICEVENTDATA data) {
    HWND window = block->hwnd;
    auto *record = reinterpret_cast<MEMREC *>(data->word5);
    auto *step = reinterpret_cast<AttachmentStep *>(data->word1);
    MEMLINK *link = record && step ? LinkWithId(record, step->linkId) : nullptr;
    if (!link)
        return PUMP_FAILED;
    data->word1 = 0;
    bool ok = RecordAttachment(window, true, record, step) && RsRemoveLink(link);
    RsReleaseLink(link);
    if (!ok)
        return PUMP_FAILED;
    Link_UpdateUIForRecord(window, record);
    return PUMP_CONTINUE;
}

} // namespace

BOOL Undo_AddRemovedAttachment(HWND window, MEMREC *record, MEMLINK *link) {
    if (!record || !link)
        return FALSE;
    auto *step = new (std::nothrow) AttachmentStep;
    if (!step)
        return PlReportError(kErrNoMemory, static_cast<uint32_t>(sizeof(AttachmentStep)));
    step->kept = RsKeepAttachment(link);
    if (!step->kept) {
        delete step;
        return FALSE;
    }
    return RecordAttachment(window, true, record, step);
}
