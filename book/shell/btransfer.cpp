// Entries moved between book files: the transfer of one section's records
// into another section (through the section types' events), the matching
// section of another book included in the open one, a new empty book file,
// and the records of an included section.
#include <cstdlib>
#include <cstring>

#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "alm32b/transfer.h"
#include "book/shell/file_private.h"
#include "platform/base/lstr.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kSectionsTable[] = "__SECTIONS";
constexpr UINT kCaptionTransfer = 30203;
constexpr int32_t kProgressFrom = 20; // fewer records than this run without a progress window
constexpr int32_t kProgressStep = 5;
constexpr uint32_t kErrorNoMemory = 4; // a global allocation failed: commit and try once more
constexpr uint32_t kNameSize = 128;
constexpr int32_t kArchiveSequence = 2;

bool Raise(HWND window, uint32_t event, const void *block) {
    return PumpRaiseObjectEvent(window, event, 0, reinterpret_cast<LPARAM>(block), nullptr, nullptr) != PUMP_FAILED;
}

// The content section a section stands for (a divider leads to its own).
PSECTIONINST Content(PSECTIONINST s) {
    if (s && s->fDivider && s->typeData)
        return static_cast<PDIVIDERDATA>(s->typeData)->divided;
    return s;
}

bool Word(MEMREC *record, uint32_t field, uint32_t *value) {
    const void *v = RsGetField(record, field);
    if (!v || RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *value))
        return false;
    std::memcpy(value, v, sizeof *value);
    return true;
}

// The row's position in the sections table's order ("Sequence"), -1 when
// it is not there.
int32_t SequencePosition(MEMTABLE *table, MEMREC *row) {
    for (int32_t k = 0;; ++k) {
        MEMREC *r = RsFetchRecord(table, BOOK_SECTION_FIELD_SEQUENCE, k);
        if (!r || r == RS_FAILED_RECORD)
            return -1;
        bool same = RsCompareIds(r, row) == 0;
        RsReleaseRecord(r, 0);
        if (same)
            return k;
    }
}

} // namespace

uint32_t TransferAssociatedType(MEMTABLE *table, MEMREC *divider) {
    uint32_t type = 0;
    if (Word(divider, BOOK_SECTION_FIELD_ASSOCIATEDTYPE, &type) && type)
        return type;
    // Older dividers name no type: their content row, next in order, does.
    int32_t at = SequencePosition(table, divider);
    MEMREC *next = at >= 0 ? RsFetchRecord(table, BOOK_SECTION_FIELD_SEQUENCE, at + 1) : nullptr;
    if (next && next != RS_FAILED_RECORD) {
        if (!Word(next, BOOK_SECTION_FIELD_TYPE, &type) || type == DBID_DIVIDER || type == DBID_BACKCOVER)
            type = 0;
        RsReleaseRecord(next, 0);
    }
    if (next == RS_FAILED_RECORD)
        PlClearError();
    return type;
}

namespace {

// A step tried once more after committing the table's update and file when
// it failed for want of memory.
template <typename Step> bool WithRecovery(MEMTABLE *table, Step step) {
    if (step())
        return true;
    if (PlGetPendingError() != kErrorNoMemory || !table)
        return false;
    PlClearError();
    if (!RsEndTableUpdate(table, TRUE) || !RsFlushFile(RsGetTableFile(table)) || !RsBeginTableUpdate(table, 0))
        return false;
    return step();
}

// Lets the window messages waiting run (the progress window shows).
void RunMessages() {
    MSG msg;
    while (PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Transfer {
    HWND window{};
    char *caption = nullptr;
    HPLPROGRESS progress = 0;
    MEMREC *record = nullptr;
    ~Transfer() {
        if (record && record != RS_FAILED_RECORD)
            RsReleaseRecord(record, 0);
        if (progress)
            PlCloseProgress(progress);
        std::free(caption);
    }
};

} // namespace

int32_t Book_CopyRecords(HWND window, PSECTIONINST target, PSECTIONINST source, uint32_t kind, const void *criterion,
                         BOOL move) {
    PSECTIONINST from = Content(source), to = Content(target);
    if (!from || !to || !from->mainTable || !to->mainTable)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_CopyRecords"), -1;
    if (move && (!PumpFocusObject(window, nullptr) || !PumpObjectSelectFlush(window, nullptr) ||
                 PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr) == PUMP_FAILED))
        return -1;
    Book_AddSectionToDeferredRebuildList(window, from);
    COPYKEYREQUEST key{from, 0};
    if (!Raise(window, BE_COPYKEYFIELD, &key))
        return -1;
    MEMTABLE *table = from->mainTable;
    int32_t count = RsCountRecords(table);
    if (count < 0)
        return -1;
    Transfer t;
    t.window = window;
    t.caption = static_cast<char *>(std::calloc(1, kNameSize * 2));
    if (!t.caption)
        return PlReportError(PL_ERROR_NO_MEMORY, kNameSize * 2), -1;
    LoadStringA(g.hResources, kCaptionTransfer, t.caption, kNameSize * 2);
    if (count >= kProgressFrom) {
        t.progress = PlOpenProgress(window, t.caption, 0, count, FALSE);
        RunMessages();
    }
    t.record = RsFetchRecord(table, key.keyField, RS_FETCH_FIRST);
    if (t.record == RS_FAILED_RECORD)
        return -1;
    int32_t copied = 0, examined = 0, position = 0;
    while (t.record) {
        ++examined;
        if (t.progress && examined % kProgressStep == 0)
            PlSetProgress(t.progress, examined);
        COPYSELECTREQUEST select{from, key.keyField, t.record, kind == BOOK_COPY_ALL ? nullptr : criterion, 0};
        if (!Raise(window, BE_COPYSELECT, &select))
            return -1;
        if (select.selected) {
            CONVERTREQUEST convert{};
            convert.target = to;
            convert.record = t.record;
            if (!WithRecovery(to->mainTable, [&] {
                    convert.target = to;
                    convert.record = t.record;
                    convert.flags = 0;
                    return Book_ConvertRecordToTable(window, &convert) != 0;
                }))
                return -1;
            RECORDADDREQUEST add{};
            add.record = convert.converted;
            add.converted[0] = convert.results[0];
            add.converted[1] = convert.results[1];
            add.word4 = 1;
            add.focused = 0;
            add.word6 = add.word7 = add.word8 = 1;
            bool stored = WithRecovery(to->mainTable, [&] { return Raise(window, BE_RECORDADD, &add); });
            RsReleaseRecord(convert.converted, 0);
            if (!stored)
                return -1;
            ++copied;
            if (move) {
                // The content section: its type deletes the entry.
                RECORDDELETEREQUEST del{from, t.record, 1, 1};
                if (!WithRecovery(table, [&] { return Raise(window, BE_RECORDDELETE, &del); }))
                    return -1;
                // An entry its section kept would be met again at the same
                // place, for ever: the move stops there.
                if (RsIsRecordStored(t.record))
                    return PlReportError(RS_ERROR_FAILED, "move"), -1;
            } else {
                ++position;
            }
        } else {
            ++position;
        }
        RsReleaseRecord(t.record, 0);
        t.record = RsFetchRecord(table, key.keyField, position);
        if (t.record == RS_FAILED_RECORD)
            return -1;
    }
    return copied;
}

int32_t Archive_CreateSectionInFile(HWND window, PBOOKINST, MEMFILE *other, VIRTUALFILE *vf, MEMTABLE *sections,
                                    LPCSTR name, uint32_t type, int32_t sequence) {
    if (!RsBeginFileUpdate(other, 0))
        return 0;
    SECTIONCREATEREQUEST request{};
    request.file = other;
    request.sections = sections;
    request.sequence = sequence;
    request.sectionType = type;
    request.name = name;
    request.vf = vf;
    request.tableName = name;
    if (PumpRaiseObjectEvent(window, BE_ADDNAMEDSECTION, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) !=
        PUMP_HANDLED) {
        if (!PlIsErrorPending())
            PlReportError(RS_ERROR_FAILED, name);
        RsEndFileUpdate(other, FALSE);
        return 0;
    }
    return RsEndFileUpdate(other, TRUE) && RsFlushFile(other) ? 1 : 0;
}

PSECTIONINST GetSectionFromFile(HWND window, PBOOKINST inst, MEMFILE *other, PSECTIONINST current, VIRTUALFILE *vf,
                                LPCSTR name, uint32_t type, BOOL create) {
    if (!inst || !other || !current || !name)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "GetSectionFromFile"), nullptr;
    MEMTABLE *table = RsOpenTable(other, kSectionsTable);
    if (table == RS_FAILED_TABLE)
        return nullptr;
    if (!table)
        return PlReportError(RS_ERROR_FAILED, kSectionsTable), nullptr;
    PSECTIONINST result = nullptr;
    bool created = false;
    for (;;) {
        MEMREC *row = RsFetchRecord(table, BOOK_SECTION_FIELD_SEQUENCE, RS_FETCH_FIRST);
        MEMREC *match = nullptr;
        bool failed = false;
        while (row && row != RS_FAILED_RECORD) {
            uint32_t kind = 0, associated = 0;
            const char *rowName = static_cast<const char *>(RsGetField(row, BOOK_SECTION_FIELD_NAME));
            if (!Word(row, BOOK_SECTION_FIELD_TYPE, &kind) || !rowName) {
                failed = true;
                break;
            }
            // A row without an associated type (a cover) never matches.
            if (kind == DBID_DIVIDER && lstrcmpiA(rowName, name) == 0 &&
                (associated = TransferAssociatedType(table, row)) == type) {
                match = row;
                break;
            }
            RsReleaseRecord(row, 0);
            row = RsFetchRecord(table, BOOK_SECTION_FIELD_SEQUENCE, RS_FETCH_NEXT);
        }
        if (row == RS_FAILED_RECORD || failed) {
            if (row && row != RS_FAILED_RECORD)
                RsReleaseRecord(row, 0);
            if (!PlIsErrorPending())
                PlReportError(RS_ERROR_FAILED, kSectionsTable);
            break;
        }
        if (match) {
            int32_t sequence = kArchiveSequence;
            if (!CreateIncludedSection(window, inst->hSectionsTable, match, vf, sequence, current, &sequence, nullptr,
                                       &result, TRUE))
                result = nullptr;
            RsReleaseRecord(match, 0);
            break;
        }
        if (!create || created) {
            PlReportError(RS_ERROR_FAILED, name);
            break;
        }
        created = true;
        if (!Archive_CreateSectionInFile(window, inst, other, vf, table, name, type, kArchiveSequence))
            break;
    }
    RsCloseTable(table, 0);
    return result;
}

int32_t CreateIncludedSection(HWND window, MEMTABLE *sections, MEMREC *divider, VIRTUALFILE *vf, int32_t lookup,
                              PSECTIONINST position, int32_t *sequence, LPCSTR name, PSECTIONINST *result,
                              BOOL rebuild) {
    return CreateIncludedSectionFlags(window, sections, divider, vf, lookup, position, sequence, name, result, rebuild,
                                      0);
}

int32_t CreateIncludedSectionFlags(HWND window, MEMTABLE *sections, MEMREC *divider, VIRTUALFILE *vf, int32_t lookup,
                                   PSECTIONINST, int32_t *sequence, LPCSTR name, PSECTIONINST *result, BOOL rebuild,
                                   uint32_t grouped) {
    if (result)
        *result = nullptr;
    PBOOKINST inst = BookGetInstance(window);
    if (!inst || !sections || !divider || !vf || !sequence)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "CreateIncludedSection");
    if (!RsBeginTableUpdate(sections, 0))
        return 0;
    MEMTABLE *source = RsGetRecordTable(divider);
    const int32_t number = SequencePosition(source, divider);
    // Each copy: the source row with this book's order number, the include
    // mark, and the names this book knows its tables by.
    auto copy = [&](MEMREC *from, LPCSTR table, LPCSTR second) -> MEMREC * {
        MEMREC *r = RsDuplicateRecord(from, sections, 0);
        if (!r || r == RS_FAILED_RECORD)
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "section"), nullptr;
        uint32_t flags = 0;
        Word(from, BOOK_SECTION_FIELD_HEURISTICS, &flags);
        flags |= BOOK_SECTION_INCLUDED;
        if (grouped && !(flags & BOOK_SECTION_GROUPED))
            flags |= grouped;
        bool ok = RsSetField(r, BOOK_SECTION_FIELD_SEQUENCE, sequence, 1) &&
                  RsSetField(r, BOOK_SECTION_FIELD_HEURISTICS, &flags, 1) &&
                  (!table || RsSetField(r, BOOK_SECTION_FIELD_NAME, table, -1)) &&
                  (!second || RsSetField(r, BOOK_SECTION_FIELD_SECONDTABLE, second, -1)) && RsWriteRecord(r);
        if (!ok) {
            RsReleaseRecord(r, 0);
            return PlReportError(RS_ERROR_BAD_ARGUMENT, "section"), nullptr;
        }
        return r;
    };
    MEMREC *first = copy(divider, name && *name ? name : nullptr, nullptr);
    bool ok = first != nullptr && number >= 0;
    MEMFILE *file = RsGetTableFile(sections);
    for (int32_t k = number + 1; ok; ++k) {
        MEMREC *row = RsFetchRecord(source, BOOK_SECTION_FIELD_SEQUENCE, k);
        if (!row)
            break;
        if (row == RS_FAILED_RECORD) {
            ok = false;
            break;
        }
        uint32_t kind = 0;
        Word(row, BOOK_SECTION_FIELD_TYPE, &kind);
        if (kind == DBID_DIVIDER || kind == DBID_BACKCOVER) {
            RsReleaseRecord(row, 0);
            break;
        }
        const char *table = static_cast<const char *>(RsGetField(row, BOOK_SECTION_FIELD_NAME));
        const char *second = static_cast<const char *>(RsGetField(row, BOOK_SECTION_FIELD_SECONDTABLE));
        char here[kNameSize] = "", hereSecond[kNameSize] = "";
        ok = (!table || !*table || RsIncludeTable(file, vf, table, here, sizeof here)) &&
             (!second || !*second || RsIncludeTable(file, vf, second, hereSecond, sizeof hereSecond));
        MEMREC *made = ok ? copy(row, here[0] ? here : nullptr, hereSecond[0] ? hereSecond : nullptr) : nullptr;
        ok = made != nullptr;
        if (made)
            RsReleaseRecord(made, 0);
        RsReleaseRecord(row, 0);
    }
    struct {
        MEMREC *made, *source;
    } included{first, divider};
    ok = ok && Raise(window, BE_INCLUDEDSECTION, &included);
    PSECTIONINST found = nullptr;
    if (ok && rebuild) {
        found = Customize_ReopenSections(window, lookup);
        ok = found && Customize_Renumber(window);
    }
    if (first) {
        if (!ok) {
            int32_t code = 0;
            if (Book_LockRecord2(window, first, &code))
                RsDeleteRecord(first);
        }
        RsReleaseRecord(first, 0);
    }
    RsEndTableUpdate(sections, TRUE);
    if (ok && result)
        *result = found;
    return ok ? 1 : 0;
}

int32_t Book_CreateEmptyFile(HWND window, PBOOKINST inst, VIRTUALFILE *vf) {
    if (!inst || !vf)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "Book_CreateEmptyFile");
    PlBeginWait();
    DIRCACHE *cache = RsNewSessionObject(inst->pSession);
    MEMFILE *file = nullptr;
    MEMTABLE *sections = nullptr;
    bool made = false, updating = false, ok = false;
    static const uint32_t kAccepted[] = {RS_VERSION_CURRENT, 0};
    if (RsCreateFile(vf, RS_VERSION_CURRENT, inst->pSession, cache)) {
        made = true;
        PlStepWait(0);
        file = RsOpenFile(window, vf, kAccepted, inst->pSession, cache, RS_OPEN_MODE, RS_OPEN_SHARE, "");
    }
    if (file && RsBeginFileUpdate(file, 0)) {
        updating = true;
        int32_t counter = 1;
        ok = Custom_OnDefaultNew(window, file) && Repeat_OnDefaultNew(window, file) &&
             ShowThru_OnDefaultNew(window, file) && Comcat_CreateCategoryTable(file) && CostCode_CreateTables(file) &&
             Reminder_CreateTable(file) && Filter_CreateTable(file) && UserSetup_CreateTable(file) &&
             (sections = Book_CreateSectionTable(file)) != nullptr && sections != RS_FAILED_TABLE &&
             FrontCover_CreateTable(file, sections, &counter, nullptr) &&
             BackCover_CreateTable(file, sections, &counter);
    }
    if (sections && sections != RS_FAILED_TABLE)
        RsCloseTable(sections, 0);
    if (ok) {
        ok = RsEndFileUpdate(file, TRUE) && RsFlushFile(file);
        updating = false;
    }
    if (updating)
        RsEndFileUpdate(file, FALSE);
    if (file) {
        if (ok)
            ok = RsCloseFile(file) != 0;
        else
            RsAbandonFile(file);
    }
    if (!ok && made) {
        RsDeletePlatformFile(vf);
    }
    if (cache)
        RsReleaseSessionObject(cache);
    PlEndWait();
    return ok ? 1 : 0;
}
