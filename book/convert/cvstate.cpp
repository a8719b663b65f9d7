// The rules every converter shares: the older record read within its
// bounds, the string-field rule, categories and other registered strings,
// commits with one retry after a memory shortage, flushes, option records,
// the progress step and the section loop.
#include <cstring>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/convert/convert_private.h"
#include "platform/kernel/module.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"

namespace convert {
namespace {

constexpr char kCategories[] = "__CATEGORIES";
constexpr uint32_t kCategoryField = 2;
constexpr uint32_t kOptionSection = 12; // the option record's section identifier
constexpr char kSectionLibrary[] = "ALM32S.DLL";

} // namespace

DATETIME AddMinutes(DATETIME date, int32_t minutes) {
    if (!PlAddToDate(&date, 0, 0, 0, 0, minutes, 0, 0))
        date = DATETIME{}; // no valid date
    return date;
}

QuietErrors::QuietErrors(std::initializer_list<uint32_t> codes) {
    for (uint32_t code : codes)
        saved_.emplace_back(code, PlSetReportMode(code, PL_REPORT_QUIET));
}

QuietErrors::~QuietErrors() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        PlSetReportMode(it->first, it->second);
}

bool LoadText(UINT id, std::string *text) {
    LPSTR s = BookLoadString(g.hResources, id);
    if (!s)
        return false;
    *text = s;
    BookFreeString(s);
    return true;
}

bool LoadCreators(Creators *c) {
    HMODULE library = GetModuleHandleA(kSectionLibrary);
    if (!library)
        library = LoadLibraryA(kSectionLibrary);
    if (!library)
        return PlReportError(PL_ERROR_PROGRAM, kSectionLibrary) != 0;
    c->address = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreateAddressSection"));
    c->calendar = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreateCalendarSection"));
    c->anniversary = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreateAnniversarySection"));
    c->todo = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreateTodoSection"));
    c->notepad = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreateNotepadSection"));
    c->calls = reinterpret_cast<SectionCreator>(GetProcAddress(library, "AlsCreatePhoneCallSection"));
    c->planner = reinterpret_cast<PlannerCreator>(GetProcAddress(library, "AlsCreatePlannerSection"));
    if (!c->address || !c->calendar || !c->anniversary || !c->todo || !c->notepad || !c->calls || !c->planner)
        return PlReportError(PL_ERROR_PROGRAM, kSectionLibrary) != 0;
    return true;
}

bool HasField(MEMTABLE *table, uint32_t field) {
    QuietErrors quiet({kErrFailed, RS_ERROR_BAD_ARGUMENT});
    bool has = RsGetFieldType(table, field) != -1;
    if (!has)
        PlClearError();
    return has;
}

bool SetConfidential(MEMREC *entry, const OldRecord &old) {
    // A table without the confidential field has no confidential entries.
    constexpr uint32_t kConfidentialField = 1, kConfidential = 1;
    if (!old.Confidential() || !HasField(RsGetRecordTable(entry), kConfidentialField))
        return true;
    return RsSetField(entry, kConfidentialField, &kConfidential, 1) != 0;
}

bool Alm10_to_Alm20_StringField(MEMREC *entry, uint32_t field, const OldRecord &old, uint32_t at) {
    std::string text;
    if (!old.Text(at, &text))
        return true;
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return RsSetField(entry, field, text.c_str(), -1) != 0;
}

bool Alm10_to_Alm20_StringFieldEx(MEMREC *entry, uint32_t field, const OldRecord &old, uint32_t at,
                                  const std::string &defaultText) {
    std::string text;
    old.Text(at, &text);
    const std::string &value = text.empty() ? defaultText : text;
    if (value.empty())
        return true;
    return RsSetField(entry, field, value.c_str(), -1) != 0;
}

bool RegisterString(ConvertInfo &state, LPCSTR tableName, uint32_t field, const std::string &text) {
    if (text.empty())
        return true;
    MEMTABLE *table = RsOpenTable(state.target, tableName);
    if (table == RS_FAILED_TABLE)
        return false;
    if (!table)
        return PlReportError(kErrFailed, tableName) != 0;
    bool ok = true;
    MEMREC *found = RsFindRecord(table, field, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    if (found == RS_FAILED_RECORD) {
        ok = false;
    } else if (found) {
        RsReleaseRecord(found, 0);
    } else {
        MEMREC *r = RsNewRecord(table);
        ok = r && r != RS_FAILED_RECORD && RsSetField(r, field, text.c_str(), -1) && RsWriteRecord(r);
        if (r && r != RS_FAILED_RECORD)
            RsReleaseRecord(r, 0);
        if (!ok && !PlIsErrorPending())
            PlReportError(kErrFailed);
    }
    RsCloseTable(table, 0);
    return ok;
}

bool RegisterCategory(ConvertInfo &state, const std::string &text) {
    if (text.empty() || text == state.excludedCategory)
        return true;
    return RegisterString(state, kCategories, kCategoryField, text);
}

bool ConverterCommitRecord(ConvertInfo &state, MEMREC *entry) {
    return WithRetry(state, true, [entry] { return RsWriteRecord(entry) != 0; });
}

bool ConvertFlushFile(MEMFILE *file) {
    RsEndFileUpdate(file, TRUE);
    bool ok = RsFlushFile(file) != 0;
    RsBeginFileUpdate(file, 0);
    return ok;
}

READBLOCK *GetOptionsRecord(ConvertInfo &state, OLDTABLE *table) {
    uint32_t section = RsGetOldSectionId(table);
    for (uint32_t mode = RS_OLD_FIRST;; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(state.options, mode, 0);
        if (!block)
            return nullptr;
        if (block == RS_FAILED_READ)
            return PlIsErrorPending() ? RS_FAILED_READ : (PlReportError(kErrFailed), RS_FAILED_READ);
        if (OldRecord(block).U32(kOptionSection) == section)
            return block;
        RsFreeReadBlock(block);
    }
}

bool ProgressStep(ConvertInfo &state) {
    ++state.done;
    if (state.progress)
        PlSetProgress(state.progress, state.done);
    MSG message;
    if (PeekMessageA(&message, HWND{}, 0, 0, PM_REMOVE))
        BookHandleMessage(state.window, &message);
    if (state.progress && PlIsProgressCancelled(state.progress))
        return PlReportError(kErrCancel) != 0;
    return true;
}

MEMTABLE *OpenNewTable(ConvertInfo &state, const char *name) {
    MEMTABLE *table = RsOpenTable(state.target, name);
    if (table == RS_FAILED_TABLE)
        return nullptr;
    if (!table)
        PlReportError(kErrFailed, name);
    return table;
}

bool SectionLoop(ConvertInfo &state, OLDTABLE *older, MEMTABLE *table, EntryConverter convert, bool retry) {
    for (uint32_t mode = RS_OLD_FIRST;; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(older, mode, 0);
        if (!block)
            return true;
        if (block == RS_FAILED_READ)
            return PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
        OldRecord old(block);
        bool ok = WithRetry(state, retry, [&] { return convert(state, table, old); });
        RsFreeReadBlock(block);
        if (!ok || !ProgressStep(state))
            return false;
    }
}

} // namespace convert
