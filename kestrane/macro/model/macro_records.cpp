// The stored form of a document's macros (see macro_records.h).
#include "kestrane/macro/model/macro_records.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/import_export.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/stored_bodies.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/macro/model/named_texts.h"
#include "kestrane/macro/model/older_macros.h"
#include "kestrane/shell/resources.h"

namespace {

constexpr uint32_t kStepHeadSize = 18;
constexpr uint32_t kPrintFormSize = 52;
constexpr uint32_t kPrintNameStoredMax = 262;
constexpr uint32_t kStepTextKept = 255; // 254 characters and the NUL

// The stored data words: a word that owns an object is 1 or 0.
void StoredWords(const MMSTEP &s, uint32_t out[4]) {
    std::memcpy(out, s.word, sizeof s.word);
    const uint32_t texts = StepTextWords(s.kind);
    for (int w = 0; w < 2; ++w)
        if (texts & (1u << w))
            out[w] = s.text[w] ? 1 : 0;
    switch (s.kind) {
    case kStepMessage:
        out[2] = s.buttons ? 1 : 0;
        break;
    case kStepPrint:
        out[2] = s.print ? 1 : 0;
        break;
    case kStepRunMacro:
    case kStepSetField:
        out[2] = s.expression ? 1 : 0;
        break;
    case kStepSort:
    case kStepOlderFindSort:
        out[2] = s.key ? 1 : 0;
        break;
    case kStepExport:
        out[2] = s.exportSpec ? 1 : 0;
        break;
    case kStepImport:
        out[2] = s.importSpec ? 1 : 0;
        break;
    case kStepMail:
        out[2] = 0; // no routing record is held
        break;
    default:
        break;
    }
}

uint32_t PrintNameStoredSize(const PrintSetupBlock &p) {
    if (!(p.flags & kPrintToFile) || p.fileName.empty())
        return 0;
    const uint32_t size = uint32_t(p.fileName.size()) + 2;
    return size > kPrintNameStoredMax ? kPrintNameStoredMax : size;
}

std::string PrintName(const PrintSetupBlock &p) {
    const uint32_t size = PrintNameStoredSize(p);
    return size ? p.fileName.substr(0, size - 2) : std::string();
}

int32_t WriteBody(DocStream *ds, const std::vector<uint8_t> &bytes) {
    return StreamWriteBytes(ds, bytes.data(), uint32_t(bytes.size()));
}

// An import or export body: its u32 size, then the bytes.
template <class Spec>
int32_t ReadSpecBody(DocStream *ds, Spec **out, int32_t (*reader)(const uint8_t *, size_t, size_t *, Spec **)) {
    uint32_t size = 0;
    if (int32_t rc = StreamReadDword(ds, &size))
        return rc;
    if (size > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    std::vector<uint8_t> bytes(4 + size_t(size));
    std::memcpy(bytes.data(), &size, 4);
    if (size)
        if (int32_t rc = StreamReadBytes(ds, bytes.data() + 4, size))
            return rc;
    size_t used = 0;
    const int32_t rc = reader(bytes.data(), bytes.size(), &used, out);
    return rc == kStoredOk ? 0 : rc == kStoredNoMemory ? kDocNoMemory : kDocFormatError;
}

int32_t ReadText(DocStream *ds, MMSTEP *step, int w) {
    char buffer[kStepTextKept];
    if (int32_t rc = StreamReadString(ds, buffer, sizeof buffer))
        return rc;
    // A missing text was written as the empty text.
    step->SetText(w, buffer[0] ? buffer : nullptr);
    return 0;
}

int32_t ReadPrintSetup(DocStream *ds, MMSTEP *step) {
    uint32_t presence = 0;
    if (int32_t rc = StreamReadDword(ds, &presence))
        return rc;
    step->word[2] = 0;
    if (presence == 0)
        return 0;
    if (presence != kPrintFormSize)
        return kDocFormatError;
    uint8_t form[kPrintFormSize];
    if (int32_t rc = StreamReadBytes(ds, form, sizeof form))
        return rc;
    auto u16 = [&](int at) { return uint16_t(form[at] | form[at + 1] << 8); };
    auto u32 = [&](int at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    const uint32_t devModeSize = u16(6), devNamesSize = u16(8), nameSize = u32(28);
    if (nameSize > kPrintNameStoredMax || uint64_t(devModeSize) + devNamesSize + nameSize > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    auto *p = NewPrintSetupBlock();
    if (!p)
        return kDocNoMemory;
    p->structSize = u32(0);
    p->flags = u32(12);
    p->fromPage = u16(16);
    p->toPage = u16(18);
    p->minPage = u16(20);
    p->maxPage = u16(22);
    p->copies = u16(24);
    p->printHook = u32(32);
    p->setupHook = u32(36);
    p->printTemplate = u32(40);
    p->setupTemplate = u32(44);
    p->devMode.resize(devModeSize);
    p->devNames.resize(devNamesSize);
    int32_t rc = devModeSize ? StreamReadBytes(ds, p->devMode.data(), devModeSize) : 0;
    if (rc == 0 && devNamesSize)
        rc = StreamReadBytes(ds, p->devNames.data(), devNamesSize);
    if (rc == 0 && nameSize) {
        char name[kPrintNameStoredMax];
        rc = StreamReadString(ds, name, sizeof name);
        if (rc == 0)
            p->fileName = name;
        if (p->fileName.size() >= kPrintFileNameMax)
            p->fileName.resize(kPrintFileNameMax - 1);
    }
    if (rc) {
        FreePrintSetupBlock(p);
        return rc;
    }
    step->print = p;
    step->word[2] = 1;
    return 0;
}

int32_t WritePrintSetup(DocStream *ds, const PrintSetupBlock *p) {
    if (!p)
        return StreamWriteDword(ds, 0);
    uint8_t form[kPrintFormSize] = {};
    auto put16 = [&](int at, uint32_t v) {
        form[at] = uint8_t(v);
        form[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    put32(0, p->structSize);
    put16(6, uint32_t(p->devMode.size()));
    put16(8, uint32_t(p->devNames.size()));
    put32(12, p->flags);
    put16(16, p->fromPage);
    put16(18, p->toPage);
    put16(20, p->minPage);
    put16(22, p->maxPage);
    put16(24, p->copies);
    put32(28, PrintNameStoredSize(*p));
    put32(32, p->printHook);
    put32(36, p->setupHook);
    put32(40, p->printTemplate);
    put32(44, p->setupTemplate);
    int32_t rc = StreamWriteDword(ds, kPrintFormSize);
    if (rc == 0)
        rc = StreamWriteBytes(ds, form, sizeof form);
    if (rc == 0 && !p->devMode.empty())
        rc = StreamWriteBytes(ds, p->devMode.data(), uint32_t(p->devMode.size()));
    if (rc == 0 && !p->devNames.empty())
        rc = StreamWriteBytes(ds, p->devNames.data(), uint32_t(p->devNames.size()));
    if (rc == 0 && PrintNameStoredSize(*p))
        rc = StreamWriteString(ds, PrintName(*p).c_str());
    return rc;
}

// The options of a Run step as documents up to 0x80000044 keep them: flag
// bits in word 1's low byte.
void ConvertOldRunFlags(MMSTEP *s) {
    const uint32_t flags = s->word[1] & 0xFF;
    if (flags & 1) {
        s->SetHigh(0, s->Low(0));
        s->SetLow(0, uint16_t(kMacroNone));
        s->SetHigh(1, kRunContinue);
        s->SetLow(1, (flags & 2) ? uint16_t(kRunAndLeave + ((flags >> 2) & 1)) : 0);
    } else {
        s->SetLow(1, (flags & 4) ? 1 : 0);
        s->SetHigh(1, 0);
    }
}

} // namespace

uint32_t MacroStepStoredSize(const MMSTEP &s) {
    uint32_t size = kStepHeadSize;
    const uint32_t texts = StepTextWords(s.kind);
    switch (s.kind) {
    case kStepMessage:
        if (s.buttons)
            size += StringStoredSize(s.buttons->caption1.text.c_str()) +
                    StringStoredSize(s.buttons->caption2.text.c_str()) + 4;
        break;
    case kStepExport:
        size += ExportSpecStoredSize(s.exportSpec);
        break;
    case kStepImport:
        size += ImportSpecStoredSize(s.importSpec);
        break;
    case kStepPrint:
        size += 4;
        if (s.print)
            size += kPrintFormSize + uint32_t(s.print->devMode.size() + s.print->devNames.size()) +
                    (PrintNameStoredSize(*s.print) ? StringStoredSize(PrintName(*s.print).c_str()) : 0);
        break;
    case kStepRunMacro:
    case kStepSetField:
        size += 4 + (s.expression ? CompiledExpressionStoredSize(s.expression) : 0);
        break;
    case kStepSort:
    case kStepOlderFindSort:
        size += 4 + (s.key ? KeyExpressionStreamSize(s.key) : 0);
        break;
    default:
        break;
    }
    for (int w = 0; w < 2; ++w)
        if (texts & (1u << w))
            size += StringStoredSize(s.Text(w).c_str());
    return size;
}

int32_t WriteMacroStep(DocStream *ds, const MMSTEP &s) {
    uint32_t words[4];
    StoredWords(s, words);
    int32_t rc = StreamWriteShort(ds, s.kind);
    for (int w = 0; rc == 0 && w < 4; ++w)
        rc = StreamWriteDword(ds, words[w]);
    if (rc)
        return rc;
    switch (s.kind) {
    case kStepMessage:
        if (s.buttons) {
            rc = StreamWriteString(ds, s.buttons->caption1.text.c_str());
            if (rc == 0)
                rc = StreamWriteString(ds, s.buttons->caption2.text.c_str());
            if (rc == 0)
                rc = StreamWriteShort(ds, s.buttons->target1);
            if (rc == 0)
                rc = StreamWriteShort(ds, s.buttons->target2);
        }
        break;
    case kStepExport: {
        std::vector<uint8_t> bytes;
        WriteExportSpec(s.exportSpec, &bytes);
        rc = WriteBody(ds, bytes);
        break;
    }
    case kStepImport: {
        std::vector<uint8_t> bytes;
        WriteImportSpec(s.importSpec, &bytes);
        rc = WriteBody(ds, bytes);
        break;
    }
    case kStepPrint:
        rc = WritePrintSetup(ds, s.print);
        break;
    case kStepRunMacro:
    case kStepSetField:
        rc = StreamWriteDword(ds, s.expression ? 1 : 0);
        if (rc == 0 && s.expression)
            rc = StreamWriteCompiledExpression(ds, s.expression);
        break;
    case kStepSort:
    case kStepOlderFindSort:
        rc = StreamWriteDword(ds, s.key ? 1 : 0);
        if (rc == 0 && s.key)
            rc = WriteKeyExpression(ds, s.key);
        break;
    default:
        break;
    }
    const uint32_t texts = StepTextWords(s.kind);
    for (int w = 0; rc == 0 && w < 2; ++w)
        if (texts & (1u << w))
            rc = StreamWriteString(ds, s.Text(w).c_str());
    return rc;
}

int32_t ReadMacroStep(DocStream *ds, MMSTEP *step, uint32_t version) {
    FreeMacroStepData(step);
    int16_t kind = 0;
    uint32_t words[4] = {};
    int32_t rc = StreamReadShort(ds, &kind);
    for (int w = 0; rc == 0 && w < 4; ++w)
        rc = StreamReadDword(ds, &words[w]);
    if (rc)
        return rc;
    if (kind < kStepEmpty || kind > kStepKindLast) {
        ResetMacroStep(step, kStepEmpty);
        return kDocFormatError;
    }
    step->kind = kind;
    std::memcpy(step->word, words, sizeof words);
    switch (kind) {
    case kStepDelete:
    case kStepView:
    case kStepOpen:
    case kStepSave:
    case kStepKeys:
        return ReadText(ds, step, 0);
    case kStepFind:
        if (version < kMacroFormatFindNoText) {
            char dropped[kStepTextKept];
            return StreamReadString(ds, dropped, sizeof dropped);
        }
        return 0;
    case kStepMenuSwitch: {
        if (int32_t r = ReadText(ds, step, 0))
            return r;
        if (step->Low(1) != 0) {
            const std::string named = LoadTextString(step->Low(1));
            if (!named.empty())
                step->SetText(0, named.c_str());
        }
        return 0;
    }
    case kStepReplicate:
        rc = ReadText(ds, step, 0);
        return rc ? rc : ReadText(ds, step, 1);
    case kStepMessage: {
        step->word[2] = 0;
        if (version >= kMacroFormatButtons && words[2] != 0) {
            auto *b = new (std::nothrow) MACMSGEX();
            if (!b)
                return kDocNoMemory;
            char text[kStepTextKept];
            rc = StreamReadString(ds, text, sizeof text);
            if (rc == 0) {
                b->caption1.text = text;
                rc = StreamReadString(ds, text, sizeof text);
            }
            if (rc == 0) {
                b->caption2.text = text;
                rc = StreamReadShort(ds, &b->target1);
            }
            if (rc == 0)
                rc = StreamReadShort(ds, &b->target2);
            if (rc) {
                delete b;
                return rc;
            }
            step->buttons = b;
            step->word[2] = 1;
        }
        rc = ReadText(ds, step, 0);
        return rc ? rc : ReadText(ds, step, 1);
    }
    case kStepExport:
        step->word[2] = 0;
        rc = ReadSpecBody(ds, &step->exportSpec, ReadExportSpec);
        if (step->exportSpec)
            step->word[2] = 1;
        return rc;
    case kStepImport:
        step->word[2] = 0;
        rc = ReadSpecBody(ds, &step->importSpec, ReadImportSpec);
        if (step->importSpec)
            step->word[2] = 1;
        return rc;
    case kStepMail:
        // A routing record has no reader here: the record's rest is unread.
        return words[2] != 0 ? kMacroStepUnread : 0;
    case kStepPrint:
        return ReadPrintSetup(ds, step);
    case kStepRunMacro:
    case kStepSetField: {
        if (kind == kStepRunMacro && version <= kMacroFormatOldRunFlags)
            ConvertOldRunFlags(step);
        uint32_t present = 0;
        step->word[2] = 0;
        if ((rc = StreamReadDword(ds, &present)) != 0 || present == 0)
            return rc;
        rc = StreamReadCompiledExpression(ds, &step->expression);
        step->word[2] = step->expression ? 1 : 0;
        return rc;
    }
    case kStepSort:
    case kStepOlderFindSort: {
        uint32_t present = 0;
        step->word[2] = 0;
        if ((rc = StreamReadDword(ds, &present)) != 0 || present == 0)
            return rc;
        rc = ReadKeyExpression(ds, &step->key);
        step->word[2] = step->key ? 1 : 0;
        return rc;
    }
    default:
        return 0;
    }
}

uint32_t MacroStoredSize(const Macro30 &macro) {
    uint32_t size = kMacroHeadSize + 2;
    for (const MMSTEP &s : macro.steps)
        size += MacroStepStoredSize(s);
    return size;
}

int32_t WriteMacroBody(DocStream *ds, const Macro30 &macro) {
    char name[kMacroNameSize];
    std::memcpy(name, macro.name, sizeof name);
    name[kMacroNameSize - 1] = 0;
    MapCodePageOnWrite(name);
    int32_t rc = StreamWriteDword(ds, macro.reserved0);
    if (rc == 0)
        rc = StreamWriteWord(ds, macro.options);
    if (rc == 0)
        rc = StreamWriteWord(ds, macro.reserved1);
    if (rc == 0)
        rc = StreamWriteShort(ds, macro.number);
    if (rc == 0)
        rc = StreamWriteDword(ds, macro.reserved2);
    if (rc == 0)
        rc = StreamWriteBytes(ds, name, sizeof name);
    if (rc == 0)
        rc = StreamWriteBytes(ds, macro.reserved3, sizeof macro.reserved3);
    if (rc == 0)
        rc = StreamWriteWord(ds, macro.key);
    if (rc == 0)
        rc = StreamWriteWord(ds, uint16_t(macro.steps.size()));
    for (size_t i = 0; rc == 0 && i < macro.steps.size(); ++i)
        rc = WriteMacroStep(ds, macro.steps[i]);
    return rc;
}

int32_t WriteMacro(DocStream *ds, const Macro30 &macro) {
    int32_t rc = StreamBeginRecord(ds, MacroStoredSize(macro), kTagMacro);
    return rc ? rc : WriteMacroBody(ds, macro);
}

int32_t ReadMacro(DocStream *ds, Macro30 *macro, uint32_t version) {
    int32_t rc = StreamReadDword(ds, &macro->reserved0);
    if (rc == 0)
        rc = StreamReadWord(ds, &macro->options);
    if (rc == 0)
        rc = StreamReadWord(ds, &macro->reserved1);
    if (rc == 0)
        rc = StreamReadShort(ds, &macro->number);
    if (rc == 0)
        rc = StreamReadDword(ds, &macro->reserved2);
    if (rc == 0)
        rc = StreamReadBytes(ds, macro->name, sizeof macro->name);
    if (rc == 0)
        rc = StreamReadBytes(ds, macro->reserved3, sizeof macro->reserved3);
    if (rc == 0)
        rc = StreamReadWord(ds, &macro->key);
    uint16_t count = 0;
    if (rc == 0)
        rc = StreamReadWord(ds, &count);
    if (rc)
        return rc;
    macro->name[kMacroNameSize - 1] = 0;
    if (version == kDocFormatCurrent)
        MapCodePageOnRead(macro->name);
    // Every step takes at least its head.
    if (uint64_t(count) * kStepHeadSize > StreamRecordRemaining(ds))
        return kDocRecordExceeded;
    SetMacroStepCount(macro, count, -1);
    for (uint16_t i = 0; i < count; ++i)
        if ((rc = ReadMacroStep(ds, &macro->steps[i], version)) != 0)
            return rc;
    return 0;
}

int32_t ReadDocumentMacro(DocStream *ds, AJoin *join, uint32_t version) {
    if (version >= kMacroFormatMailRecords && version <= kMacroFormatRefusedLast)
        return kDocFormatError;
    AMacroArray *array = JoinMacroArrayMade(join);
    if (!array)
        return kDocNoMemory;
    auto *macro = new (std::nothrow) Macro30();
    if (!macro)
        return kDocNoMemory;
    array->Append(macro);
    const int16_t appended = macro->number;
    int32_t rc = ReadMacro(ds, macro, version);
    if (rc == kMacroStepUnread) {
        // Kept as far as it was read; the document refuses to be saved.
        if (JoinDocumentPart *doc = JoinDocument(join))
            ++doc->unreadParts;
        rc = 0;
    }
    macro->number = appended;
    return rc;
}

void ConvertOlderFindSteps(AJoin *join, Macro30 *macro) {
    for (MMSTEP &s : macro->steps) {
        if (s.kind != kStepOlderFindSort)
            continue;
        uint16_t find = 0;
        if (s.key) {
            find = FindAllocate(join, false);
            StoredFind *f = find ? JoinStoredFind(join, find) : nullptr;
            KeyExpression *key = f ? CopyKeyExpression(s.key) : nullptr;
            if (key) {
                f->sortKey = key;
                f->kindWord = 0; // made by naming a sort
                std::snprintf(f->name, sizeof f->name, "find%u", unsigned(find));
                for (int i = 0; i < kConvertedFindUses; ++i)
                    JoinFindAddRef(join, find);
            } else {
                find = 0;
            }
        }
        MMSTEP converted;
        ResetMacroStep(&converted, kStepFind);
        converted.join = s.join;
        converted.SetLow(1, find ? kFindNamed : kFindAssistant);
        converted.SetHigh(1, find);
        converted.SetLow(2, uint16_t(kMacroNone));
        s = std::move(converted);
    }
}

int32_t WriteDocumentMacros(DocStream *ds, AJoin *join) {
    const AMacroArray *array = JoinMacroArray(join);
    for (int32_t i = 0; array && i < array->Count(); ++i)
        if (int32_t rc = WriteMacro(ds, *array->macros[size_t(i)]))
            return rc;
    return 0;
}

namespace {

int32_t WriteMacrosOfDocument(DocSaveContext *ctx, void *) { return WriteDocumentMacros(ctx->main, ctx->doc->join); }

// Records of tags 12, 14 and 15: by the document's format, an older entry
// or table (converted at the load's end) or a macro.
int32_t ReadMacroRecord(DocLoadContext *ctx, uint16_t tag, uint32_t, void *) {
    if (ctx->version <= kOlderFormatLast)
        return ReadOlderMacroRecord(ctx->main, ctx->doc->join, tag, ctx->version);
    const int32_t rc = ReadDocumentMacro(ctx->main, ctx->doc->join, ctx->version);
    // A loaded document holds no older find-and-sort steps: each becomes a
    // Find step (the stored finds, written before the macros, are read).
    AMacroArray *array = JoinMacroArray(ctx->doc->join);
    if (rc == 0 && array && array->Count() > 0)
        ConvertOlderFindSteps(ctx->doc->join, array->macros.back());
    return rc;
}

void WalkSpecs(AJoin *join, const ImportExportVisitor &visitor) {
    AMacroArray *array = JoinMacroArray(join);
    for (int32_t i = 0; array && i < array->Count(); ++i)
        for (MMSTEP &s : array->macros[size_t(i)]->steps) {
            if (s.kind == kStepExport && s.exportSpec && visitor.exportSpec)
                visitor.exportSpec(s.exportSpec, visitor.context);
            if (s.kind == kStepImport && s.importSpec && visitor.importSpec)
                visitor.importSpec(s.importSpec, visitor.context);
        }
}

} // namespace

void RegisterMacroRecords() {
    RegisterDocumentWriter(kWriteOrderMacros, WriteMacrosOfDocument, nullptr);
    RegisterDocumentReader(kTagMacro, ReadMacroRecord, nullptr);
    RegisterDocumentReader(kTagMacroOld12, ReadMacroRecord, nullptr);
    RegisterDocumentReader(kTagMacroOld14, ReadMacroRecord, nullptr);
    RegisterOlderMacroRecords();
    SetImportExportWalker(WalkSpecs);
    JoinHooks().createMacroArray = CreateJoinMacroArray;
    JoinHooks().freeMacroArray = FreeJoinMacroArray;
    RegisterNamedTextRecords();
}

void UnregisterMacroRecords() {
    UnregisterNamedTextRecords();
    UnregisterDocumentWriter(WriteMacrosOfDocument);
    UnregisterDocumentReader(kTagMacro);
    UnregisterDocumentReader(kTagMacroOld12);
    UnregisterDocumentReader(kTagMacroOld14);
    UnregisterOlderMacroRecords();
    SetImportExportWalker(nullptr);
    if (JoinHooks().createMacroArray == CreateJoinMacroArray)
        JoinHooks().createMacroArray = nullptr;
    // The release stays: joins made until now still hold arrays.
}
