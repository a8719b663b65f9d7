// The macro tables of older documents (see older_macros.h).
#include "kestrane/macro/model/older_macros.h"

#include <cstring>
#include <map>
#include <new>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/find/field_formula.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/macro/model/macro_records.h"
#include "kestrane/objects/object.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/key.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kOlderMessageUnreadable = 32804;
constexpr uint16_t kOlderReferenceFlags = kOlderElseMacro | kOlderRunMacro;

uint16_t Word(const uint8_t *p, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, p + at, 2);
    return v;
}
uint32_t Dword(const uint8_t *p, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, p + at, 4);
    return v;
}
void PutWord(uint8_t *p, size_t at, uint16_t v) { std::memcpy(p + at, &v, 2); }
void PutDword(uint8_t *p, size_t at, uint32_t v) { std::memcpy(p + at, &v, 4); }

// A name or text field: NUL-ended inside its width.
void TakeText(char *out, size_t width, const uint8_t *p) {
    std::memcpy(out, p, width);
    out[width - 1] = 0;
}

void TrimBlanks(char *name) {
    size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        name[--n] = 0;
    size_t lead = 0;
    while (name[lead] == ' ')
        ++lead;
    if (lead)
        std::memmove(name, name + lead, n - lead + 1);
}

void FreeOwned(OlderMacroEntry *e) {
    if (e->sortKey)
        exprDelS(e->sortKey);
    if (e->condition)
        FreeCompiledExpression(e->condition);
    if (e->value)
        FreeCompiledExpression(e->value);
    e->sortKey = nullptr;
    e->condition = e->value = nullptr;
    e->commands.clear();
}

// Command ids renamed since the older formats.
uint32_t RenamedCommand(uint32_t id, uint32_t version) {
    if (version < kOlderFormatCommandsRenamed)
        return id >= 3000 && id <= 3999 ? id + 1000 : id;
    if (version == kOlderFormatCommandsRenamed) {
        switch (id) {
        case 4332:
            return 4322;
        case 4334:
            return 4349;
        case 4337:
            return 4327;
        default:
            break;
        }
    }
    return id;
}

// The command list: a 32-bit length, then 32-bit ids up to a 0 id.
int32_t ReadCommands(DocStream *ds, OlderMacroEntry *e, uint32_t version) {
    uint32_t length = 0;
    if (int32_t rc = StreamReadDword(ds, &length))
        return rc;
    if (length > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    std::vector<uint8_t> bytes(length);
    if (length)
        if (int32_t rc = StreamReadBytes(ds, bytes.data(), length))
            return rc;
    e->commands.clear();
    for (uint32_t at = 0; at + 4 <= length; at += 4) {
        const uint32_t id = Dword(bytes.data(), at);
        if (id == 0)
            break;
        e->commands.push_back(version <= kOlderFormatCommandsRenamed ? RenamedCommand(id, version) : id);
    }
    return 0;
}

int32_t WriteCommands(DocStream *ds, const OlderMacroEntry &e) {
    const uint32_t length = uint32_t(e.commands.size() + 1) * 4;
    int32_t rc = StreamWriteDword(ds, length);
    for (size_t i = 0; rc == 0 && i < e.commands.size(); ++i)
        rc = StreamWriteDword(ds, e.commands[i]);
    return rc ? rc : StreamWriteDword(ds, 0);
}

// The owned parts that follow the fixed part, by the entry's flags.
int32_t ReadOwnedParts(DocStream *ds, OlderMacroEntry *e, uint32_t version) {
    int32_t rc = 0;
    if (e->flags & kOlderCommands)
        rc = ReadCommands(ds, e, version);
    if (rc == 0 && (e->flags & kOlderConditional))
        rc = StreamReadCompiledExpression(ds, &e->condition);
    if (rc == 0 && (e->flags & kOlderSetField))
        rc = StreamReadCompiledExpression(ds, &e->value);
    if (rc == 0 && (e->flags & kOlderSort) && !(e->flags & kOlderKeyNotStored))
        rc = ReadKeyExpression(ds, &e->sortKey);
    return rc;
}

int32_t WriteOwnedParts(DocStream *ds, const OlderMacroEntry &e) {
    int32_t rc = 0;
    if (e.flags & kOlderCommands)
        rc = WriteCommands(ds, e);
    if (rc == 0 && (e.flags & kOlderConditional))
        rc = StreamWriteCompiledExpression(ds, e.condition);
    if (rc == 0 && (e.flags & kOlderSetField))
        rc = StreamWriteCompiledExpression(ds, e.value);
    if (rc == 0 && (e.flags & kOlderSort) && !(e.flags & kOlderKeyNotStored))
        rc = WriteKeyExpression(ds, e.sortKey);
    return rc;
}

uint32_t OwnedPartsSize(const OlderMacroEntry &e) {
    uint32_t size = 0;
    if (e.flags & kOlderCommands)
        size += 4 + uint32_t(e.commands.size() + 1) * 4;
    if (e.flags & kOlderConditional)
        size += CompiledExpressionStoredSize(e.condition);
    if (e.flags & kOlderSetField)
        size += CompiledExpressionStoredSize(e.value);
    if ((e.flags & kOlderSort) && !(e.flags & kOlderKeyNotStored))
        size += KeyExpressionStreamSize(e.sortKey);
    return size;
}

OlderMacroEntry *EntryAt(AJoin *join, int32_t i) {
    OlderMacroTable *t = JoinOlderMacros(join);
    return t && i >= 0 && i < t->Count() ? t->entries[size_t(i)].get() : nullptr;
}

} // namespace

OlderMacroEntry::~OlderMacroEntry() { FreeOwned(this); }

OlderMacroTable *JoinOlderMacros(AJoin *join) {
    AMacroArray *array = JoinMacroArray(join);
    return array ? array->older : nullptr;
}

int32_t InitMacroTable(AJoin *join) {
    AMacroArray *array = JoinMacroArrayMade(join);
    auto *table = array ? new (std::nothrow) OlderMacroTable() : nullptr;
    auto *first = table ? new (std::nothrow) OlderMacroEntry() : nullptr;
    if (!first) {
        delete table;
        HandleEmergencyMessages(kEmergencyLowMemory);
        return -1000;
    }
    table->entries.emplace_back(first);
    if (array->older)
        FreeOldMacroTable(join);
    array->older = table;
    return 0;
}

int32_t AllocMacroEntry(AJoin *join) {
    OlderMacroTable *t = JoinOlderMacros(join);
    if (!t) {
        if (int32_t rc = InitMacroTable(join))
            return rc;
        t = JoinOlderMacros(join);
    }
    for (int32_t i = 0; i < t->Count(); ++i)
        if (t->entries[size_t(i)]->name[0] == 0)
            return i;
    if (t->Count() >= kOlderEntryLimit)
        return kOlderTableFull;
    auto *e = new (std::nothrow) OlderMacroEntry();
    if (!e) {
        HandleEmergencyMessages(kEmergencyLowMemory);
        return -1;
    }
    t->entries.emplace_back(e);
    return t->Count() - 1;
}

int32_t CountUsedMacros(AJoin *join) {
    const OlderMacroTable *t = JoinOlderMacros(join);
    int32_t used = 0;
    for (int32_t i = 0; t && i < t->Count(); ++i)
        used += t->entries[size_t(i)]->name[0] != 0;
    return used;
}

void FreeMacroEntryData(AJoin *join, OlderMacroEntry *e) {
    if (!e)
        return;
    FreeOwned(e);
    if (join && e->find != 0 && e->find != kOlderNoFind)
        JoinFindRelease(join, e->find);
    e->field = 0;
    e->flags = e->find = e->savedIndex = e->reference1 = e->reference2 = e->key = 0;
    std::memset(e->name, 0, sizeof e->name);
    std::memset(e->viewName, 0, sizeof e->viewName);
}

void FreeOldMacroTable(AJoin *join) {
    AMacroArray *array = JoinMacroArray(join);
    if (!array || !array->older)
        return;
    for (auto &e : array->older->entries)
        if (e->name[0])
            FreeMacroEntryData(join, e.get());
    delete array->older;
    array->older = nullptr;
}

int32_t ReadMacroEntry(DocStream *ds, AJoin *join, uint16_t tag, uint32_t version) {
    const uint32_t fixed = tag == kTagMacroOld12 ? kOlderFixedSizeTag12 : kOlderFixedSize;
    if (StreamRecordRemaining(ds) < fixed)
        return kDocRecordExceeded;
    const int32_t index = AllocMacroEntry(join);
    if (index == kOlderTableFull)
        return kDocFormatError;
    if (index < 0)
        return kDocNoMemory;
    uint8_t bytes[kOlderFixedSize] = {};
    if (int32_t rc = StreamReadBytes(ds, bytes, fixed))
        return rc;
    OlderMacroEntry *e = EntryAt(join, index);
    FreeOwned(e);
    e->field = Dword(bytes, 0);
    e->flags = Word(bytes, 4);
    e->find = Word(bytes, 6);
    e->savedIndex = Word(bytes, 8);
    e->reference1 = Word(bytes, 10);
    e->reference2 = Word(bytes, 12);
    TakeText(e->name, sizeof e->name, bytes + 14);
    TrimBlanks(e->name);
    TakeText(e->viewName, sizeof e->viewName, bytes + 44);
    e->key = fixed == kOlderFixedSize ? Word(bytes, 124) : 0;
    return ReadOwnedParts(ds, e, version);
}

int32_t WriteMacroEntry(DocStream *ds, const OlderMacroEntry &e, uint16_t tag) {
    uint8_t bytes[kOlderFixedSize] = {};
    PutDword(bytes, 0, e.field);
    PutWord(bytes, 4, e.flags);
    PutWord(bytes, 6, e.find);
    PutWord(bytes, 8, e.savedIndex);
    PutWord(bytes, 10, e.reference1);
    PutWord(bytes, 12, e.reference2);
    std::memcpy(bytes + 14, e.name, sizeof e.name);
    std::memcpy(bytes + 44, e.viewName, sizeof e.viewName);
    PutWord(bytes, 124, e.key);
    const uint32_t fixed = tag == kTagMacroOld12 ? kOlderFixedSizeTag12 : kOlderFixedSize;
    return StreamWriteBytes(ds, bytes, fixed) ?: WriteOwnedParts(ds, e);
}

uint32_t MacroEntryStoredSize(const OlderMacroEntry &e, uint16_t tag) {
    return (tag == kTagMacroOld12 ? kOlderFixedSizeTag12 : kOlderFixedSize) + OwnedPartsSize(e);
}

int32_t WriteMacroEntryRecord(DocStream *ds, const OlderMacroEntry &e, uint16_t tag) {
    return StreamBeginRecord(ds, MacroEntryStoredSize(e, tag), tag) ?: WriteMacroEntry(ds, e, tag);
}

int32_t ReadOldMacros(DocStream *ds, AJoin *join, uint16_t count, uint32_t version) {
    if (version == kOlderFormatUnreadable) {
        ShowMessageById(kOlderMessageUnreadable, MB_ICONINFORMATION);
        FreeOldMacroTable(join);
        return InitMacroTable(join) == 0 ? 0 : kDocNoMemory;
    }
    if (count > kOlderEntryLimit)
        return kDocFormatError;
    FreeOldMacroTable(join);
    uint32_t length = 0;
    if (int32_t rc = StreamReadDword(ds, &length))
        return rc;
    if (length != uint32_t(count) * kOldestEntrySize)
        return kDocFormatError;
    if (length > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    std::vector<uint8_t> block(length);
    if (length)
        if (int32_t rc = StreamReadBytes(ds, block.data(), length))
            return rc;
    if (InitMacroTable(join))
        return kDocNoMemory;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t *old = block.data() + size_t(i) * kOldestEntrySize;
        const int32_t index = AllocMacroEntry(join);
        if (index == kOlderTableFull)
            return kDocFormatError;
        if (index < 0)
            return kDocNoMemory;
        OlderMacroEntry *e = EntryAt(join, index);
        FreeOwned(e);
        e->field = Dword(old, 0);
        e->flags = uint16_t(Word(old, 4) & ~0x0700u);
        e->find = Word(old, 18);
        e->savedIndex = i;
        e->reference1 = Word(old, 26);
        e->reference2 = Word(old, 28);
        e->key = 0;
        TakeText(e->name, sizeof e->name, old + 30);
        TakeText(e->viewName, sizeof e->viewName, old + 60);
        if (Dword(old, 6) != 0)
            e->flags |= kOlderCommands;
        if (int32_t rc = ReadOwnedParts(ds, e, version))
            return rc;
    }
    return 0;
}

int32_t WriteOldMacros(DocStream *ds, const OlderMacroTable &table) {
    const auto count = uint16_t(table.Count());
    std::vector<uint8_t> block(size_t(count) * kOldestEntrySize);
    for (uint16_t i = 0; i < count; ++i) {
        const OlderMacroEntry &e = *table.entries[i];
        uint8_t *old = block.data() + size_t(i) * kOldestEntrySize;
        PutDword(old, 0, e.field);
        PutWord(old, 4, e.flags);
        PutDword(old, 6, (e.flags & kOlderCommands) ? 1 : 0);
        PutWord(old, 18, e.find);
        PutWord(old, 26, e.reference1);
        PutWord(old, 28, e.reference2);
        std::memcpy(old + 30, e.name, sizeof e.name);
        std::memcpy(old + 60, e.viewName, sizeof e.viewName);
    }
    int32_t rc = StreamWriteWord(ds, count);
    if (rc == 0)
        rc = StreamWriteDword(ds, uint32_t(block.size()));
    if (rc == 0 && !block.empty())
        rc = StreamWriteBytes(ds, block.data(), uint32_t(block.size()));
    for (uint16_t i = 0; rc == 0 && i < count; ++i)
        rc = WriteOwnedParts(ds, *table.entries[i]);
    return rc;
}

uint32_t OldMacrosStoredSize(const OlderMacroTable &table) {
    uint32_t size = 2 + 4 + uint32_t(table.Count()) * kOldestEntrySize;
    for (const auto &e : table.entries)
        size += OwnedPartsSize(*e);
    return size;
}

int32_t WriteOldMacrosRecord(DocStream *ds, const OlderMacroTable &table, uint16_t tag) {
    return StreamBeginRecord(ds, OldMacrosStoredSize(table), tag) ?: WriteOldMacros(ds, table);
}

void RenumberMacroInViews(AJoin *join, uint16_t oldNumber, uint16_t newNumber) {
    if (!join || AppState().currentJoin != join)
        return;
    uint16_t change[2] = {oldNumber, newNumber};
    ForEachViewObject(
        [](DesignObject *o, void *context) {
            const auto *c = static_cast<const uint16_t *>(context);
            if (o->macroSlot[2] == c[0])
                o->macroSlot[2] = c[1];
        },
        change);
}

void CompactMacroRefs(AJoin *join) {
    OlderMacroTable *t = JoinOlderMacros(join);
    for (int32_t i = 0; t && i < t->Count(); ++i) {
        OlderMacroEntry &entry = *t->entries[size_t(i)];
        const uint16_t s = entry.savedIndex;
        if (s != uint16_t(i))
            RenumberMacroInViews(join, uint16_t(s + 1), uint16_t(i + 1));
        if (s == uint16_t(i) && !(entry.flags & kOlderReferenceFlags))
            continue;
        for (int32_t j = i; j < t->Count(); ++j) {
            OlderMacroEntry &other = *t->entries[size_t(j)];
            if (other.reference1 == s)
                other.reference1 = uint16_t(i);
            if (other.reference2 == s)
                other.reference2 = uint16_t(i);
            if (entry.reference1 == other.savedIndex)
                entry.reference1 = uint16_t(j);
            if (entry.reference2 == other.savedIndex)
                entry.reference2 = uint16_t(j);
        }
    }
}

namespace {

struct OldCommand {
    uint16_t kindWord;
    uint16_t value;
};

// RCDATA 26994: {old command, 870 + kind, word 1} records up to one whose
// first or second word is 0. false when the resource is missing.
bool LoadOldCommandMap(std::map<uint16_t, OldCommand> *map) {
    HMODULE module = AppState().languageModule;
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(IDR_OLD_MACRO_COMMANDS), RT_RCDATA) : HRSRC();
    const auto *data = found ? static_cast<const uint8_t *>(LockResource(LoadResource(module, found))) : nullptr;
    if (!data)
        return false;
    const uint32_t size = SizeofResource(module, found);
    for (uint32_t at = 0; at + 6 <= size; at += 6) {
        const uint16_t old = Word(data, at), kindWord = Word(data, at + 2);
        if (old == 0 || kindWord == 0)
            break;
        map->emplace(old, OldCommand{kindWord, Word(data, at + 4)});
    }
    return true;
}

// Gives the macro's last (empty) step kind and appends a new empty one;
// the step that took the kind.
MMSTEP *AddStep(Macro30 *macro, int16_t kind) {
    SetMacroStepCount(macro, macro->Count() + 1, -1);
    MMSTEP *step = &macro->steps[macro->steps.size() - 2];
    ResetMacroStep(step, kind);
    return step;
}

uint16_t MacroNumberOrNone(uint16_t n, uint16_t first) { return n >= first && n <= 254 ? n : uint16_t(kMacroNone); }

} // namespace

int32_t ConvertOldMacro(AJoin *join, int32_t n) {
    OlderMacroTable *t = JoinOlderMacros(join);
    if (!t || n < 0 || n >= t->Count())
        return -3;
    const OlderMacroEntry &e = *t->entries[size_t(n)];
    if (e.name[0] == 0)
        return -1;
    std::map<uint16_t, OldCommand> map;
    if ((e.flags & kOlderCommands) && !LoadOldCommandMap(&map)) {
        ShowInternalError(IDR_OLD_MACRO_COMMANDS);
        return 0;
    }
    auto *macro = new (std::nothrow) Macro30();
    if (!macro)
        return -1000;
    SetMacroName(macro, e.name);
    if (e.flags & kOlderFlagged)
        macro->options |= kMacroFlagged;
    macro->key = e.key;
    if (e.flags & kOlderConditional) {
        MMSTEP *s = AddStep(macro, kStepRunMacro);
        s->SetHigh(1, kRunContinue);
        s->expression = e.condition ? CopyCompiledExpression(e.condition) : nullptr;
        s->word[2] = s->expression ? 1 : 0;
        if (e.flags & kOlderElseMacro) {
            s->SetLow(1, kRunAndLeave);
            s->SetHigh(0, MacroNumberOrNone(e.reference1, 1));
        }
    }
    if (e.flags & kOlderSwitchView) {
        MMSTEP *s = AddStep(macro, kStepView);
        s->SetText(0, e.viewName);
        s->word[1] = 650;
    }
    if (e.flags & kOlderFind) {
        MMSTEP *s = AddStep(macro, kStepFind);
        if (e.find == 0) {
            s->SetLow(1, kFindAll);
        } else if (e.find == kOlderNoFind) {
            s->SetLow(1, kFindRefresh);
        } else {
            s->SetLow(1, kFindNamed);
            s->SetHigh(1, e.find);
            JoinFindAddRef(join, e.find);
        }
    }
    if (e.flags & kOlderSort) {
        MMSTEP *s = AddStep(macro, kStepSort);
        s->word[1] |= 1;
        s->key = e.sortKey ? CopyKeyExpression(e.sortKey) : nullptr;
        s->word[2] = s->key ? 1 : 0;
    }
    if (e.flags & kOlderRefresh)
        AddStep(macro, kStepRecords)->word[1] = kFindAll;
    if (e.flags & kOlderSetField) {
        MMSTEP *s = AddStep(macro, kStepSetField);
        s->word[0] = e.field;
        s->expression = e.value ? CopyCompiledExpression(e.value) : nullptr;
        s->word[2] = s->expression ? 1 : 0;
    }
    if (e.flags & kOlderCommands) {
        for (uint32_t id : e.commands) {
            auto it = map.find(uint16_t(id & 0xFFFF));
            if (it == map.end())
                continue;
            const int32_t kind = int32_t(it->second.kindWord) - kStepCodeBase;
            if (kind < kStepBrowse || kind > kStepKindLast)
                continue;
            MMSTEP *s = AddStep(macro, int16_t(kind));
            s->word[1] = it->second.value;
            if (kind == kStepPrint && it->second.value == 2) {
                s->word[1] |= 1;
                s->print = NewPrintSetupBlock();
                if (s->print)
                    s->print->flags |= 1;
                s->word[2] = s->print ? 1 : 0;
            }
        }
    }
    if (e.flags & kOlderRunMacro) {
        MMSTEP *s = AddStep(macro, kStepRunMacro);
        s->word[1] = 0;
        s->SetLow(0, MacroNumberOrNone(e.reference2, 0));
    }
    AMacroArray *array = JoinMacroArrayMade(join);
    if (!array) {
        delete macro;
        return -1000;
    }
    return array->Append(macro);
}

int32_t ConvertOlderMacroTable(AJoin *join) {
    OlderMacroTable *t = JoinOlderMacros(join);
    if (!t)
        return 0;
    CompactMacroRefs(join);
    for (int32_t n = 0; n < t->Count(); ++n) {
        // 0 is also the first macro's index: a missing map adds nothing.
        const AMacroArray *array = JoinMacroArray(join);
        const int32_t before = array ? array->Count() : 0;
        const int32_t rc = ConvertOldMacro(join, n);
        array = JoinMacroArray(join);
        if (rc == 0 && (!array || array->Count() == before))
            break;
    }
    FreeOldMacroTable(join);
    return 0;
}

namespace {

int32_t (*g_previousAfterLoad)(ADocumentFile *doc) = nullptr;

int32_t ConvertAfterLoad(ADocumentFile *doc) {
    int32_t rc = g_previousAfterLoad ? g_previousAfterLoad(doc) : 0;
    if (rc == 0 && doc && doc->join)
        rc = ConvertOlderMacroTable(doc->join);
    return rc;
}

} // namespace

int32_t ReadOlderMacroRecord(DocStream *ds, AJoin *join, uint16_t tag, uint32_t version) {
    if (version < kOlderFormatSecond) {
        uint16_t count = 0;
        if (version != kOlderFormatUnreadable)
            if (int32_t rc = StreamReadWord(ds, &count))
                return rc;
        return ReadOldMacros(ds, join, count, version);
    }
    return ReadMacroEntry(ds, join, tag, version);
}

void RegisterOlderMacroRecords() {
    DocumentFileHooks files = DocumentHooks();
    if (files.afterLoad != ConvertAfterLoad) {
        g_previousAfterLoad = files.afterLoad;
        files.afterLoad = ConvertAfterLoad;
        SetDocumentFileHooks(&files);
    }
}

void UnregisterOlderMacroRecords() {
    DocumentFileHooks files = DocumentHooks();
    if (files.afterLoad == ConvertAfterLoad) {
        files.afterLoad = g_previousAfterLoad;
        g_previousAfterLoad = nullptr;
        SetDocumentFileHooks(&files);
    }
}
