// The conversion of an older-generation book into a new book: the blank
// book with the system tables every book has, the tab walk that converts
// each section with its type's converter, the phone log, the covers and
// the links, with a progress indicator the user can cancel.
//
// The new book is written into a fresh file beside the target (the
// target's name with the extension "AL~") and takes the target's name
// only once it is complete, so that a book already at the target survives
// any failure; the older book is only read.
#include <cstring>
#include <new>

#include "alm32b/globals.h"
#include "alm32b/pump.h"
#include "alm32b/tables.h"
#include "book/convert/addrsplit.h"
#include "book/convert/convert_private.h"

namespace convert {
namespace {

constexpr UINT kStrTune = 29906, kStrCallKinds[4] = {1202, 1206, 1208, 1203}, kStrCalls = 53, kStrExcluded = 29908;
constexpr UINT kStrProgress = 29901, kStrStateBase = 31000, kStrCountryBase = 31100;
constexpr char kWorkExtension[] = "AL~", kAsideExtension[] = "AL!";
constexpr char kOptions[] = "Options", kLinks[] = "Links", kPhoneLog[] = "PhoneLog", kSectionsTable[] = "__SECTIONS";
constexpr uint32_t kCoverDetails = 18;
constexpr uint32_t kBinderKind = 10, kCoverText = 11;
constexpr uint8_t kCoverRecord = 0, kTabRecord = 1;
constexpr uint32_t kMaxName = 255;

// ---- Phone calls ----------------------------------------------------------------------

bool ConvertCall(ConvertInfo &state, MEMTABLE *table, const OldRecord &old) {
    constexpr uint32_t kStart = 6, kEnd = 7, kText = 8, kNote = 15, kKind = 19, kPast = 21;
    DATETIME start = old.Date(10), end = start;
    if (!PlIsDateValid(&start) || !PlAddToDate(&end, 0, 0, 0, 0, 0, old.U16(16), 0) || !PlIsDateValid(&end))
        return true;
    uint16_t kind = old.U16(20);
    if (kind > 3)
        return true;
    MEMREC *entry = RsNewRecord(table);
    if (!entry || entry == RS_FAILED_RECORD)
        return entry ? false : PlReportError(kErrFailed) != 0;
    DATETIME now{};
    PlGetNow(&now);
    const uint32_t past = PlCompareDates(&start, &now) < 0 ? 1 : 0;
    bool ok = SetConfidential(entry, old) && RsSetField(entry, kStart, &start, 1) && RsSetField(entry, kEnd, &end, 1) &&
              Alm10_to_Alm20_StringField(entry, kNote, old, 18) &&
              RsSetField(entry, kKind, state.callKinds[kind].c_str(), -1) &&
              Alm10_to_Alm20_StringField(entry, kText, old, 26) && RsSetField(entry, kPast, &past, 1) &&
              ConverterCommitRecord(state, entry) && HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

// ---- The blank book ---------------------------------------------------------------------

MEMFILE *CreateBlankFile(ConvertInfo &state, const VIRTUALFILE *target) {
    if (!RsCreateFile(target, RS_VERSION_CURRENT, state.session, state.cache))
        return nullptr;
    PlStepWait(0);
    const uint32_t accepted[] = {RS_VERSION_CURRENT, 0};
    MEMFILE *file =
        RsOpenFile(state.window, target, accepted, state.session, state.cache, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    bool ok = file != nullptr && RsBeginFileUpdate(file, 0);
    if (ok) {
        char texts[3][RS_PASSWORD_SIZE + 1] = {};
        uint32_t sizes[3] = {sizeof texts[0], sizeof texts[1], sizeof texts[2]};
        ok = RsGetOldFilePasswords(state.older, texts[0], &sizes[0], texts[1], &sizes[1], texts[2], &sizes[2]);
        const char *const given[3] = {texts[0], texts[1], texts[2]};
        ok = ok && (!texts[0][0] && !texts[1][0] && !texts[2][0] ? true : RsSetProtectionTexts(file, given) != 0);
    }
    MEMTABLE *sections = nullptr;
    ok = ok && Custom_OnDefaultNew(state.window, file) && ConvertFlushFile(file) &&
         Repeat_OnDefaultNew(state.window, file) && ShowThru_OnDefaultNew(state.window, file) &&
         (sections = Book_CreateSectionTable(file)) != nullptr && RsCloseTable(sections, 0) &&
         Comcat_CreateCategoryTable(file) && CostCode_CreateTables(file) && Reminder_CreateTable(file) &&
         Filter_CreateTable(file) && UserSetup_CreateTable(file) && RsEndFileUpdate(file, TRUE) && RsFlushFile(file);
    if (ok)
        return file;
    if (file)
        RsAbandonFile(file);
    RsDeletePlatformFile(target);
    return nullptr;
}

// ---- The tab walk ---------------------------------------------------------------------------

bool LoadNames(UINT base, int32_t count, std::vector<std::string> *names) {
    for (int32_t k = 0; k < count; ++k) {
        std::string name;
        if (!LoadText(base + static_cast<UINT>(k), &name))
            return false;
        if (name.size() > kMaxName)
            name.resize(kMaxName);
        names->push_back(UpperText(name));
    }
    return true;
}

bool KnownType(uint16_t type) {
    return type == kOldCalendar || type == kOldPlanner || type == kOldAnniversary || type == kOldAddress ||
           type == kOldNotepad || type == kOldTodo || type == kOldCalls;
}

bool ConvertOne(ConvertInfo &state, const std::string &tabName, uint16_t type, bool included) {
    if (included)
        return true;
    if (!KnownType(type))
        return ProgressStep(state);
    if (tabName.empty())
        return PlReportError(kErrFailed) != 0;
    OLDTABLE *older = RsOpenOldTable(state.older, tabName.c_str());
    if (!older)
        return false;
    std::string name = tabName;
    if (name == state.callsName)
        name = name.substr(0, kNameSize - 3) + ":1";
    state.section = RsGetOldSectionId(older);
    bool ok = false;
    switch (type) {
    case kOldCalendar:
        ok = ConvertCalendarSection(state, name.c_str(), older);
        break;
    case kOldPlanner:
        ok = ConvertPlannerSection(state, name.c_str(), older);
        break;
    case kOldAnniversary:
        ok = ConvertAnniversarySection(state, name.c_str(), older);
        break;
    case kOldAddress:
        ok = ConvertAddressSection(state, name.c_str(), older);
        break;
    case kOldNotepad:
        ok = ConvertNotepadSection(state, name.c_str(), older);
        break;
    case kOldTodo:
        ok = ConvertTodoSection(state, name.c_str(), older);
        break;
    default:
        ok = ConvertCallsSection(state, name.c_str(), older);
        break;
    }
    ok = ok && ConvertFlushFile(state.target) && ProgressStep(state);
    RsCloseOldTable(older);
    return ok;
}

// Reads the binder until a record of kind; null (nothing pending) when
// there is none, RS_FAILED_READ on an error.
READBLOCK *FindBinderRecord(OLDTABLE *binder, uint8_t kind) {
    for (uint32_t mode = RS_OLD_FIRST;; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(binder, mode, 0);
        if (!block || block == RS_FAILED_READ)
            return block;
        if (OldRecord(block).U8(kBinderKind) == kind)
            return block;
        RsFreeReadBlock(block);
    }
}

bool CountSteps(ConvertInfo &state) {
    for (const OldTab &tab : state.tabs) {
        if (tab.included)
            continue;
        state.addressPresent = state.addressPresent || tab.type == kOldAddress;
        int32_t n = 0;
        if (OLDTABLE *t = tab.name.empty() ? nullptr : RsOpenOldTable(state.older, tab.name.c_str())) {
            n = RsCountOldRecords(t);
            RsCloseOldTable(t);
        }
        PlClearError();
        state.total += (n > 0 ? n : 0) + 1;
    }
    OLDTABLE *log = RsOpenOldTable(state.older, kPhoneLog);
    if (!log)
        return false;
    int32_t n = RsCountOldRecords(log);
    RsCloseOldTable(log);
    state.total += (n > 0 ? n : 0) + 1;
    return true;
}

bool TabWalk(ConvertInfo &state) {
    state.position = 1;
    state.sections = RsOpenTable(state.target, kSectionsTable);
    if (!state.sections || state.sections == RS_FAILED_TABLE) {
        if (!state.sections)
            PlReportError(kErrFailed, kSectionsTable);
        state.sections = nullptr;
        return false;
    }
    OLDTABLE *binder = RsOpenOldTable(state.older, nullptr);
    READBLOCK *list = nullptr;
    bool ok = binder != nullptr;
    MEMREC *cover = nullptr;
    ok = ok && FrontCover_CreateTable(state.target, state.sections, &state.position, &cover);
    if (ok) {
        READBLOCK *block = FindBinderRecord(binder, kCoverRecord);
        ok = block != RS_FAILED_READ;
        std::string text;
        if (ok && block && OldRecord(block).TextAt(kCoverText, &text) && !text.empty() && cover) {
            if (text.size() > kMaxText)
                text.resize(kMaxText);
            ok = RsLockRecord(cover) == 1 && RsSetField(cover, kCoverDetails, text.c_str(), -1) &&
                 ConverterCommitRecord(state, cover);
        }
        if (block && block != RS_FAILED_READ)
            RsFreeReadBlock(block);
    }
    if (cover)
        RsReleaseRecord(cover, 0);
    ok = ok && (state.options = RsOpenOldTable(state.older, kOptions)) != nullptr &&
         (state.links = RsOpenOldTable(state.older, kLinks)) != nullptr;
    if (ok) {
        list = FindBinderRecord(binder, kTabRecord);
        if (!list)
            PlReportError(kErrFailed);
        ok = list && list != RS_FAILED_READ;
    }
    if (ok) {
        state.tabs = ReadTabs(OldRecord(list));
        ok = CountSteps(state);
    }
    if (ok && state.addressPresent)
        ok = LoadNames(kStrCountryBase, g.conversionNameCounts[1], &state.countries) &&
             LoadNames(kStrStateBase, g.conversionNameCounts[0], &state.states);
    std::string format, title;
    if (ok && LoadText(kStrProgress, &format)) {
        char buffer[RS_PATH_SIZE + 256];
        if (PlFormatText(buffer, sizeof buffer, format.c_str(), state.sourcePath.c_str()) < 0)
            PlClearError();
        else
            title = buffer;
        state.progress = PlOpenProgress(state.window, title.c_str(), 0, state.total, TRUE);
        ok = state.progress != 0;
    } else {
        ok = false;
    }
    for (size_t i = 0; ok && i < state.tabs.size(); ++i)
        ok = ConvertOne(state, state.tabs[i].name, state.tabs[i].type, state.tabs[i].included);
    if (ok) {
        state.section = 0;
        OLDTABLE *log = RsOpenOldTable(state.older, kPhoneLog);
        ok = log && ConvertCallsSection(state, state.callsName.c_str(), log) && ConvertFlushFile(state.target) &&
             ProgressStep(state);
        if (log)
            RsCloseOldTable(log);
    }
    ok = ok && BackCover_CreateTable(state.target, state.sections, &state.position) && ClearUnusedLinks(state);
    if (state.progress)
        PlCloseProgress(state.progress);
    state.progress = 0;
    if (list && list != RS_FAILED_READ)
        RsFreeReadBlock(list);
    if (state.links)
        RsCloseOldTable(state.links);
    if (state.options)
        RsCloseOldTable(state.options);
    state.links = state.options = nullptr;
    if (binder)
        RsCloseOldTable(binder);
    RsCloseTable(state.sections, 0);
    state.sections = nullptr;
    return ok;
}

int32_t CALLBACK Converter_OnCompacting(PEVENTPARMBLOCK, PSTATICEVENTDATA data) {
    auto *state = reinterpret_cast<ConvertInfo *>(data ? data->word3 : 0);
    return state && state->target && ConvertFlushFile(state->target) ? 1 : 0;
}

// Puts the finished new book in the target's place; a book at the target is
// moved aside first and put back when the move fails.
bool Replace(const VIRTUALFILE *work, const VIRTUALFILE *target) {
    if (!RsPlatformFileExists(target))
        return RsMovePlatformFile(work, target) != 0;
    char text[RS_PATH_SIZE];
    VIRTUALFILE aside{};
    bool ok = RsGetFileNameText(target, text, sizeof text) >= 0 && RsSetFileNameText(&aside, nullptr, text) &&
              RsSetNamePart(&aside, RS_PART_EXTENSION, kAsideExtension) &&
              (!RsPlatformFileExists(&aside) || RsDeletePlatformFile(&aside)) && RsMovePlatformFile(target, &aside);
    if (ok) {
        ok = RsMovePlatformFile(work, target) != 0;
        if (ok)
            RsDeletePlatformFile(&aside);
        else
            RsMovePlatformFile(&aside, target);
    }
    RsReleaseFileName(&aside);
    return ok;
}

bool Run(ConvertInfo &state, const VIRTUALFILE *target, const VIRTUALFILE *source) {
    if (!LoadText(kStrTune, &state.defaultTune))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!LoadText(kStrCallKinds[k], &state.callKinds[k]))
            return false;
    if (!LoadText(kStrCalls, &state.callsName) || !LoadText(kStrExcluded, &state.excludedCategory) ||
        !LoadCreators(&state.creators))
        return false;
    uint32_t modeWord = 3;
    if (!RsOpenOldFile(state.window, state.session, state.cache, source, 1, &modeWord, &state.older, RS_OLD_MAGIC))
        return false;
    char path[RS_PATH_SIZE] = "";
    RsGetFileNameText(source, path, sizeof path);
    state.sourcePath = path;
    char text[RS_PATH_SIZE];
    VIRTUALFILE work{};
    bool ok = RsGetFileNameText(target, text, sizeof text) >= 0 && RsSetFileNameText(&work, nullptr, text) &&
              RsSetNamePart(&work, RS_PART_EXTENSION, kWorkExtension) &&
              (!RsPlatformFileExists(&work) || RsDeletePlatformFile(&work));
    ok = ok && (state.target = CreateBlankFile(state, &work)) != nullptr;
    if (ok) {
        RsBeginFileUpdate(state.target, 0);
        STATICEVENTDATA context{};
        context.word3 = reinterpret_cast<uintptr_t>(&state);
        PPUMPHANDLER handler =
            PumpAddEventEvent(state.window, kLowMemory, 1, &context, Converter_OnCompacting, nullptr);
        if (!handler)
            PlClearError();
        ok = TabWalk(state);
        if (handler)
            PumpRemoveEventEvent(state.window, kLowMemory, handler);
        if (ok) {
            ok = RsEndFileUpdate(state.target, TRUE) && RsFlushFile(state.target) && RsCloseFile(state.target);
            state.target = nullptr;
            ok = ok && Replace(&work, target);
        }
        if (state.target) {
            RsEndFileUpdate(state.target, FALSE);
            RsAbandonFile(state.target);
            state.target = nullptr;
        }
        if (!ok && RsPlatformFileExists(&work)) {
            QuietErrors quiet({RS_ERROR_MISSING, RS_ERROR_NO_FILE});
            uint32_t code = PlGetPendingError();
            RsDeletePlatformFile(&work);
            if (code == kErrCancel || code == kErrFailed) { // keep the cause, not the clean-up's
                PlClearError();
                PlReportError(code);
            }
        }
    }
    RsReleaseFileName(&work);
    RsCloseOldFile(state.older);
    state.older = nullptr;
    return ok;
}

} // namespace

bool ConvertCallsSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    if (!state.creators.calls(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    bool ok = SectionLoop(state, older, table, ConvertCall, false);
    RsCloseTable(table, 0);
    return ok;
}

} // namespace convert

BOOL AlmerindFileConversion(HWND window, SESSION *session, DIRCACHE *cache, const VIRTUALFILE *target,
                            const VIRTUALFILE *source, BOOL named) {
    auto *state = new (std::nothrow) convert::ConvertInfo;
    if (!state)
        return PlReportError(PL_ERROR_NO_GLOBAL, static_cast<uint32_t>(sizeof(convert::ConvertInfo)));
    state->window = window;
    state->session = session;
    state->cache = cache;
    state->targetFile = target;
    state->sourceFile = source;
    state->named = named != 0;
    bool ok = convert::Run(*state, target, source);
    delete state;
    return ok ? TRUE : FALSE;
}
