#include "kestrane/query/find_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kestrane/find/alias_groups.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/find.h"

namespace {

constexpr UINT kStoreStopStyle = 16;
constexpr UINT kStoreInformationStyle = 64;
constexpr UINT kStoreWarningStyle = 48;
constexpr int kStoreAnswerNo = 7;

uint16_t DefaultFindBeingEdited(AJoin *) {
    const FindSortState *state = CurrentFindState();
    return state ? state->findBeingEdited : 0;
}

int32_t DefaultPerformFind(uint16_t n) { return PerformFind(n, nullptr, 0); }

// The view shows the found set as it is now.
void RefreshFoundView() {
    if (!AppState().currentDocumentData)
        return;
    RefreshViewDisplay();
    if (HWND view = AppState().currentViewWindow)
        InvalidateRect(view, nullptr, TRUE);
}

void SetFindName(StoredFind *find, const std::string &name) {
    std::memset(find->name, 0, sizeof find->name);
    std::strncpy(find->name, name.c_str(), sizeof find->name - 1);
}

} // namespace

FindStoreHooks &FindStoreServices() {
    static FindStoreHooks hooks{};
    return hooks;
}

FindStoreResult StoreAssistantFind(const FindStoreRequest &request, uint16_t *stored) {
    if (stored)
        *stored = 0;
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!join)
        return kFindStoreStay;
    // The find of all records has no name page: it needs no name.
    if (!request.performAtOnce && !request.allRecords && request.name.empty()) {
        ShowMessageById(kFindNeedsNameMessage, kStoreStopStyle);
        return kFindStoreStay;
    }
    const uint16_t opened = request.openedName.empty() ? 0 : FindLookupByName(join, request.openedName.c_str());
    // The target: the find being edited, else the find the assistant was
    // opened for; its contents wait aside until the new ones prove good.
    const FindStoreHooks &hooks = FindStoreServices();
    uint16_t n = (hooks.findBeingEdited ? hooks.findBeingEdited : DefaultFindBeingEdited)(join);
    if (!JoinStoredFind(join, n) || !JoinStoredFind(join, n)->useCount)
        n = opened;
    // The name may stay with the find it names (the edited one too).
    if (!request.name.empty()) {
        const uint16_t holder = FindLookupByName(join, request.name.c_str());
        if (holder && holder != opened && holder != n) {
            ShowMessageById(kFindNameTakenMessage, kStoreInformationStyle, request.name.c_str());
            return kFindStoreNameTaken;
        }
    }
    StoredFind saved;
    const bool edited = n != 0 && JoinStoredFind(join, n) != nullptr;
    bool hadName = false;
    if (edited) {
        StoredFind *target = JoinStoredFind(join, n);
        saved = std::move(*target);
        hadName = saved.name[0] != 0;
        *target = StoredFind{};
        target->useCount = saved.useCount;
    } else {
        n = FindAllocate(join, false);
        if (!n)
            return kFindStoreStay;
    }
    FindAddRef(n);

    bool ok = true;
    bool perform = request.performAtOnce;
    int32_t status = 0;
    if (request.allRecords) {
        status = (hooks.performFind ? hooks.performFind : DefaultPerformFind)(0);
        perform = false;
    } else {
        StoredFind *target = JoinStoredFind(join, n);
        ok = request.build && request.build(join, target);
        if (ok) {
            target = JoinStoredFind(join, n); // the builder may have grown the table
            SetFindName(target, request.name);
            if (edited && request.keepConditions && saved.compiledFind && !target->compiledFind) {
                target->compiledFind = FndCopyList(saved.compiledFind);
                if (target->compiledFind)
                    target->conditionFields = saved.conditionFields;
            }
        }
    }
    if (ok && perform)
        status = (hooks.performFind ? hooks.performFind : DefaultPerformFind)(n);

    if (!ok || status != 0) {
        RefreshFoundView();
        if (edited) {
            StoredFind *target = JoinStoredFind(join, n);
            const uint16_t uses = target->useCount;
            FreeStoredFindParts(target);
            *target = std::move(saved);
            target->useCount = uses;
        } else if (StoredFind *target = JoinStoredFind(join, n)) {
            SetFindName(target, ""); // a new find is not kept
        }
        FindRelease(n);
        if (status == kNoRecordsFoundStatus) {
            if (ShowMessageById(kNoRecordsFoundStatus, kNoRecordsFoundStyle) == kStoreAnswerNo) {
                if (!request.name.empty())
                    ShowMessageById(kNamedFindNotKeptMessage, kStoreWarningStyle);
                return kFindStoreClose;
            }
        }
        return kFindStoreStay;
    }

    if (edited)
        FreeStoredFindParts(&saved);
    // The recorder's step performs the find again: it holds two uses.
    const RecordViewHooks &recorder = RecordViewServices();
    if (recorder.isMacroRecording && recorder.recordMacroEvent && recorder.isMacroRecording()) {
        FindAddRef(n);
        FindAddRef(n);
        recorder.recordMacroEvent(kMacroEventFindStep, kMacroFindStepCommand, n);
    }
    StoredFind *target = JoinStoredFind(join, n);
    const bool hasName = target->name[0] != 0;
    if (hadName && !hasName)
        FindRelease(n);
    else if (!hadName && hasName)
        FindAddRef(n);
    if (hadName || hasName) {
        join->changed = 1;
        if (StoredFindServices().findsChanged)
            StoredFindServices().findsChanged(join);
    }
    FindRelease(n);
    RefreshFoundView();
    if (stored && JoinStoredFind(join, n) && JoinStoredFind(join, n)->useCount)
        *stored = n;
    return kFindStoreClose;
}

bool FillFindFromTopLowest(AJoin *join, StoredFind *find, int32_t choice, FieldID field, int32_t amount) {
    if (!join || !find || choice < 0 || choice > 3)
        return false;
    const bool highest = choice >= 2, percent = choice == 1 || choice == 3;
    CompiledExpressionRecord *rec = CompileGroupFieldExpression(join, field);
    if (!rec)
        return false;
    KeyExpression *key = nullptr;
    const bool made = exprCreateS(&key) == 0 && exprAddS(rec->code, int32_t(rec->codeLength), rec->resultType,
                                                         rec->resultSize, highest ? 0 : 1, &key) == 0;
    FreeCompiledExpression(rec);
    if (!made) {
        if (key)
            exprDelS(key);
        return false;
    }
    if (find->topNKey)
        exprDelS(find->topNKey);
    find->topNKey = key;
    // The key's direction tells highest from lowest; the kind tells a
    // count from a percentage.
    find->topNKind = percent ? kTopPercent : (highest ? kTopCount : kTopCount3);
    find->topNValue = uint16_t(percent ? std::clamp(amount, 0, 100) : std::clamp(amount, 1, 0xFFFF));
    // A summary field or its alias runs on the table its formula reads.
    FieldID real = field;
    if (FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *alias = JoinGetAliasEntry(join, field))
            real = alias->realField;
    find->mainTable = GetFieldTableId(join, real);
    find->kindWord = 4;
    return true;
}

bool FillFindFromFormula(AJoin *join, StoredFind *find, const std::string &formula, TableID table) {
    if (!join || !find)
        return false;
    CompiledExpressionRecord *compiled = nullptr;
    uint8_t *block = nullptr;
    if (!formula.empty() && JoinCompileExpression(join, formula.c_str(), table, 0, &compiled) == 0 && compiled)
        block = FndAllocExpr(compiled->code, compiled->codeLength, nullptr);
    if (compiled)
        FreeCompiledExpression(compiled);
    if (!block) {
        ShowMessageById(kFindNotMadeMessage, kStoreStopStyle);
        return false;
    }
    if (find->compiledFind)
        FndFree(find->compiledFind);
    find->compiledFind = block;
    find->mainTable = table;
    find->kindWord = 4;
    return true;
}
