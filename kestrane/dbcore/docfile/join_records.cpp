// The join's own records in "DOCUMENT": the join header, the variable
// fields, the calculated fields, the aliases and the links (bodies in
// FORMAT.md). Fields are named in the stored records, not numbered, so that a
// table whose driver lists its fields in another order still links and
// computes the same.
#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/join_records.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "platform/base/byteio.h"
#include "zvsqry01/join_support.h"

namespace docfile {

namespace {

// Flag-word bits that describe the moment, not the document.
constexpr uint16_t kTransientJoinFlags = kJoinFlagTemporaryCopies | kJoinFlagDisplayWait | kJoinFlagDisplaySuspended;

// A record body is collected whole and then written with its exact length.
class Body {
  public:
    Body() : ds_(DocStreamCreateWriter()) {}
    ~Body() { DocStreamFree(ds_); }
    DocStream *ds() { return ds_; }
    int32_t status = kDocOk;
    void Note(int32_t rc) {
        if (rc && !status)
            status = rc;
    }
    void U8(uint8_t v) { Note(StreamWriteByte(ds_, v)); }
    void U16(uint16_t v) { Note(StreamWriteWord(ds_, v)); }
    void U32(uint32_t v) { Note(StreamWriteDword(ds_, v)); }
    void I32(int32_t v) { Note(StreamWriteLong(ds_, v)); }
    void Str(const char *s) { Note(StreamWriteString(ds_, s)); }
    void Bytes(const void *p, uint32_t n) { Note(StreamWriteBytes(ds_, p, n)); }
    // Writes the body as one record of out.
    int32_t Emit(DocStream *out, uint16_t tag) {
        if (!ds_)
            return kDocNoMemory;
        if (status)
            return status;
        size_t size = 0;
        const uint8_t *data = DocStreamData(ds_, &size);
        if (size > 0xFFFFFFF0u)
            return kDocFormatError;
        if (int32_t rc = StreamBeginRecord(out, static_cast<uint32_t>(size), tag))
            return rc;
        return StreamWriteBytes(out, data, static_cast<uint32_t>(size));
    }

  private:
    DocStream *ds_;
};

// Reads a record's values; the first failure sticks.
class Reader {
  public:
    explicit Reader(DocStream *ds) : ds_(ds) {}
    int32_t status = kDocOk;
    void Note(int32_t rc) {
        if (rc && !status)
            status = rc;
    }
    uint8_t U8() {
        uint8_t v = 0;
        if (!status)
            Note(StreamReadByte(ds_, &v));
        return v;
    }
    uint16_t U16() {
        uint16_t v = 0;
        if (!status)
            Note(StreamReadWord(ds_, &v));
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        if (!status)
            Note(StreamReadDword(ds_, &v));
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::string Str() {
        std::string s;
        if (!status)
            Note(StreamReadText(ds_, &s));
        return s;
    }
    void Bytes(void *p, uint32_t n) {
        if (!status)
            Note(StreamReadBytes(ds_, p, n));
        else
            std::memset(p, 0, n);
    }

  private:
    DocStream *ds_;
};

// The name of a field for a stored record: empty for none.
const char *FieldName(AJoin *join, FieldID id) {
    if (id == kFieldNone || id == 0)
        return "";
    AFieldEntry *e = JoinGetField(join, id);
    return e ? e->desc.name : "";
}

// A table's field by name (exactly as stored first, then ignoring case);
// kFieldNone for an empty name, 0 when missing.
FieldID FindField(AJoin *join, TableID table, const std::string &name) {
    if (name.empty())
        return kFieldNone;
    if (table == kTableAlias || table == kTableNone)
        return 0;
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t)
        return 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i)
        if (name == t->fields[i].desc.name)
            return MakeFieldID(table, static_cast<uint16_t>(i + 1));
    for (uint16_t i = 0; i < t->fieldCount; ++i)
        if (joincore::NamesEqual(name.c_str(), t->fields[i].desc.name))
            return MakeFieldID(table, static_cast<uint16_t>(i + 1));
    return 0;
}

// ---------------------------------------------------------------------------
// Join header (tag 1).

int32_t WriteHeader(AJoin *join, DocStream *out) {
    Body b;
    b.U16(JoinGetTableCount(join));
    b.U16(static_cast<uint16_t>(join->flags & ~kTransientJoinFlags));
    b.U16(join->flags2);
    b.U16(join->optionWord);
    b.U32(join->optionDword);
    b.U8(join->optionByte);
    b.U16(join->viewWord);
    for (uint16_t c : join->viewCounters)
        b.U16(c);
    b.U16(join->worksheetCounter);
    b.U16(join->listFilter);
    const JoinDocumentPart *d = JoinDocument(join);
    b.Str(d && d->password.IsSet() ? d->password.encoded.c_str() : "");
    return b.Emit(out, kTagJoinHeader);
}

int32_t ReadHeader(DocLoadContext *ctx, JoinLoadState *state) {
    AJoin *join = ctx->doc->join;
    Reader r(ctx->main);
    const uint16_t tables = r.U16();
    const uint16_t flags = r.U16();
    const uint16_t flags2 = r.U16();
    const uint16_t optionWord = r.U16();
    const uint32_t optionDword = r.U32();
    const uint8_t optionByte = r.U8();
    const uint16_t viewWord = r.U16();
    uint16_t counters[8];
    for (uint16_t &c : counters)
        c = r.U16();
    const uint16_t worksheet = r.U16();
    const uint16_t listFilter = r.U16();
    const std::string password = r.Str();
    if (r.status)
        return r.status;
    // The tables came from their own streams; the header must agree.
    if (tables != JoinGetTableCount(join) || state->sawHeader)
        return kDocFormatError;
    state->sawHeader = true;
    join->flags = static_cast<uint16_t>((join->flags & kTransientJoinFlags) | (flags & ~kTransientJoinFlags));
    join->flags2 = flags2;
    join->optionWord = optionWord;
    join->optionDword = optionDword;
    join->optionByte = optionByte;
    join->viewWord = viewWord;
    std::memcpy(join->viewCounters, counters, sizeof counters);
    join->worksheetCounter = worksheet;
    join->listFilter = listFilter;
    JoinDocumentPart *d = JoinDocument(join);
    if (!password.empty()) {
        if (!d)
            return kDocFormatError;
        if (!SetPasswordHashFromStored(&d->password, password.data(), password.size()))
            return kDocFilePasswordDamaged;
    }
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Variable fields (tag 7, one each).

int32_t WriteVariables(AJoin *join, DocStream *out) {
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        // The definition: its type byte, then its initial text.
        const char *def = e.variableDefinition;
        Body b;
        b.U16(static_cast<uint16_t>(i + 1));
        b.Str(e.desc.name);
        b.U32(e.desc.type);
        b.I32(e.desc.width);
        b.I32(e.desc.decimals);
        b.U32(e.options);
        b.U16(e.flagWord);
        b.U8(e.flagByte);
        b.U8(def ? 1 : 0);
        b.U8(def ? static_cast<uint8_t>(def[0]) : 0);
        b.Str(def ? def + 1 : "");
        if (int32_t rc = b.Emit(out, kTagVariableField))
            return rc;
    }
    return kDocOk;
}

int32_t ReadVariable(DocLoadContext *ctx) {
    AJoin *join = ctx->doc->join;
    Reader r(ctx->main);
    const uint16_t number = r.U16();
    const std::string name = r.Str();
    const uint32_t type = r.U32();
    r.I32(); // width: follows from the type
    const int32_t decimals = r.I32();
    const uint32_t options = r.U32();
    const uint16_t flagWord = r.U16();
    const uint8_t flagByte = r.U8();
    const uint8_t hasDefinition = r.U8();
    const uint8_t definitionType = r.U8();
    const std::string initial = r.Str();
    if (r.status)
        return r.status;
    // Numbered in order, so that the FieldIDs other records use stay.
    ATableDescriptor *t = JoinGetTable(join, kTableVars);
    if (!t || number != t->fieldCount + 1u || name.empty() || name.size() > 32)
        return kDocFormatError;
    const FieldID id = JoinAddVariableField(join, name.c_str(), type);
    if (FieldNumber(id) != number)
        return kDocFormatError;
    if (hasDefinition && JoinSetVariableDefinition(join, id, definitionType, initial.c_str()) != 0)
        return kDocFormatError;
    AFieldEntry *e = JoinGetField(join, id);
    e->desc.decimals = decimals;
    e->options = options;
    e->flagWord = flagWord;
    e->flagByte = flagByte;
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Calculated fields (tag 6, all in one record: every name must exist before
// any formula compiles, and types of calculated fields named in a formula
// must be known).

int32_t WriteCalcs(AJoin *join, DocStream *out) {
    ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    if (!t || t->fieldCount == 0)
        return kDocOk;
    Body b;
    b.U16(t->fieldCount);
    std::vector<char> text(4096);
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        const FieldID id = MakeFieldID(kTableCalc, static_cast<uint16_t>(i + 1));
        const CompiledExpressionRecord *c = e.calc;
        text[0] = 0;
        // A removed field keeps its number: stored blank.
        if (e.desc.name[0] && c) {
            int32_t rc;
            while ((rc = JoinCalcFieldText(join, id, text.data(), static_cast<int32_t>(text.size()))) == -2000 &&
                   text.size() < 0x10000)
                text.resize(text.size() * 2);
            if (rc != 0)
                return kDocFormatError;
        }
        b.Str(e.desc.name);
        b.U16(e.desc.name[0] ? GetFieldTableId(join, id) : 0);
        b.U32(e.desc.type);
        b.U32(e.valueSize);
        b.U16(c ? c->flags : 0);
        b.U32(e.options);
        b.U16(e.flagWord);
        b.U8(e.flagByte);
        b.Str(text.data());
    }
    // Appended: each field's summary placements, in field order.
    if (const auto write = JoinHooks().writeOwnerRefs)
        for (uint16_t i = 0; i < t->fieldCount && !b.status; ++i)
            b.Note(write(b.ds(), join, MakeFieldID(kTableCalc, static_cast<uint16_t>(i + 1))));
    return b.Emit(out, kTagCalcFields);
}

int32_t ReadCalcs(DocLoadContext *ctx, JoinLoadState *state) {
    AJoin *join = ctx->doc->join;
    ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    if (!t || t->fieldCount != 0)
        return kDocFormatError;
    Reader r(ctx->main);
    const uint16_t count = r.U16();
    for (uint16_t i = 0; i < count && !r.status; ++i) {
        const std::string name = r.Str();
        const TableID table = r.U16();
        const uint32_t type = r.U32();
        const uint32_t size = r.U32();
        const uint16_t calcFlags = r.U16();
        const uint32_t options = r.U32();
        const uint16_t flagWord = r.U16();
        const uint8_t flagByte = r.U8();
        std::string text = r.Str();
        if (r.status)
            break;
        if (name.size() > 32 || type > 5 || name.empty() != text.empty() || size > 0x10000)
            return kDocFormatError;
        // A stand-in of the stored type until every name exists.
        CompiledExpressionRecord *placeholder = nullptr;
        if (int32_t rc = JoinCompileExpression(join, "0", 1, 0, &placeholder))
            return rc == kDbNoMemory ? kDocNoMemory : kDocFormatError;
        const FieldID id = JoinAddCalculatedField(join, name.empty() ? "~" : name.c_str(), placeholder, 0, 0);
        if (!id) {
            FreeCompiledExpression(placeholder);
            return kDocFormatError;
        }
        if (name.empty()) {
            JoinRemoveCalculatedField(join, id);
            continue;
        }
        AFieldEntry *e = JoinGetField(join, id);
        e->desc.type = type;
        e->valueSize = size;
        e->desc.width = type == kFieldText && size > 0 ? static_cast<int32_t>(size - 1) : 0;
        e->options = options;
        e->flagWord = flagWord;
        e->flagByte = flagByte;
        state->calcs.push_back(JoinLoadState::Calc{id, table, std::move(text), calcFlags});
    }
    if (r.status)
        return r.status;
    // Appended by later writers: the fields' summary placements, one chain
    // per stored field (a removed field's chain is read and dropped).
    const auto read = JoinHooks().readOwnerRefs;
    if (!read || StreamRecordRemaining(ctx->main) == 0)
        return kDocOk;
    for (uint16_t i = 0; i < count; ++i)
        if (int32_t rc = read(ctx->main, join, MakeFieldID(kTableCalc, static_cast<uint16_t>(i + 1))))
            return rc;
    return kDocOk;
}

// Compiles the stored formulas now that every name exists, in place of the
// stand-ins.
int32_t CompileCalcs(AJoin *join, JoinLoadState *state) {
    for (const JoinLoadState::Calc &c : state->calcs) {
        CompiledExpressionRecord *rec = nullptr;
        if (JoinCompileExpression(join, c.text.c_str(), c.table, kCompileSummaries, &rec) != 0 || !rec)
            return kDocFormatError;
        rec->flags = c.flags;
        if (JoinReplaceCalcExpression(join, c.id, rec) != 1) {
            FreeCompiledExpression(rec);
            return kDocFormatError;
        }
    }
    state->calcs.clear();
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Aliases (tag 16, one each, in order). The owner is a view handle, which
// means nothing in another session: the record keeps 0 in its owner slot
// and appends the view's number in the join's view list (0 none, -1 a view
// that is not saved with the document, whose container place is then -1).
// The context (panel code, then the container's place or, for code 0, the
// table of the group) is stored as it stands.

constexpr uint32_t kNoContainer = 0xFFFFFFFFu;

int32_t WriteAliases(AJoin *join, DocStream *out) {
    for (uint16_t i = 0; i < join->aliasCount; ++i) {
        const JoinAliasEntry &a = join->aliases[i];
        int32_t view = a.owner ? JoinGetViewIndex(join, a.owner) : 0;
        if (a.owner && (view <= 0 || view > 0x7FFF))
            view = -1;
        uint8_t context[6];
        std::memcpy(context, a.context, sizeof context);
        if (view < 0)
            kst::StoreLE32(context + 2, kNoContainer);
        Body b;
        b.U16(static_cast<uint16_t>(i + 1));
        b.U16(FieldTable(a.realField));
        b.Str(FieldName(join, a.realField));
        b.U32(0);
        b.Bytes(context, sizeof context);
        b.U16(static_cast<uint16_t>(view));
        if (int32_t rc = b.Emit(out, kTagAlias))
            return rc;
    }
    return kDocOk;
}

int32_t ReadAlias(DocLoadContext *ctx) {
    AJoin *join = ctx->doc->join;
    Reader r(ctx->main);
    const uint16_t number = r.U16();
    const uint16_t table = r.U16();
    const std::string name = r.Str();
    const uint32_t owner = r.U32();
    uint8_t context[6];
    r.Bytes(context, 6);
    // Files before the view number held the writing session's view handle:
    // it names no view here, so such a placement is dropped like a view
    // that was not saved.
    int16_t view = owner ? -1 : 0;
    if (StreamRecordRemaining(ctx->main) >= 2)
        view = static_cast<int16_t>(r.U16());
    if (r.status)
        return r.status;
    if (number != join->aliasCount + 1u)
        return kDocFormatError;
    const FieldID real = FindField(join, table, name);
    if (real == 0 || real == kFieldNone)
        return kDocFormatError;
    JoinDocumentPart *d = JoinDocument(join);
    if (view < 0 || (view > 0 && !d))
        std::memset(context, 0, sizeof context);
    // Added under an owner no other alias has, so that an alias equal to an
    // earlier one once its view is dropped still takes its own number (the
    // number is what formulas and finds name); the owner is 0 until then.
    const FieldID id = JoinAddAlias(join, real, 0x80000000u | number, context);
    if (FieldNumber(id) != number)
        return kDocFormatError;
    join->aliases[number - 1].owner = 0;
    // The owner is found once the views are read (ResolveOwnerRefs).
    if (view > 0 && d) {
        try {
            d->pendingAliasOwners.push_back(JoinDocumentPart::PendingAliasOwner{uint16_t(number - 1), view});
        } catch (...) {
            return kDocNoMemory;
        }
    }
    return kDocOk;
}

// ---------------------------------------------------------------------------
// Links (tag 2, one each, in order).

int32_t WriteLinks(AJoin *join, DocStream *out) {
    for (JoinLink *l = join->links; l; l = l->next) {
        Body b;
        b.U16(l->kind);
        b.U16(l->flags);
        for (const JoinLinkEnd &e : l->ends) {
            b.U16(e.table);
            b.U32(e.index);
            b.U16(e.options);
            b.U16(e.committedOptions);
        }
        const uint16_t pairs =
            l->ends[0].fieldCount < l->ends[1].fieldCount ? l->ends[0].fieldCount : l->ends[1].fieldCount;
        b.U16(pairs);
        for (uint16_t i = 0; i < pairs; ++i) {
            b.Str(FieldName(join, l->ends[0].fields[i]));
            b.Str(FieldName(join, l->ends[1].fields[i]));
        }
        if (int32_t rc = b.Emit(out, kTagLink))
            return rc;
    }
    return kDocOk;
}

int32_t ReadLink(DocLoadContext *ctx) {
    AJoin *join = ctx->doc->join;
    Reader r(ctx->main);
    const uint16_t kind = r.U16();
    const uint16_t flags = r.U16();
    TableID tables[2];
    uint32_t index[2];
    uint16_t options[2], committed[2];
    for (int i = 0; i < 2; ++i) {
        tables[i] = r.U16();
        index[i] = r.U32();
        options[i] = r.U16();
        committed[i] = r.U16();
    }
    const uint16_t pairs = r.U16();
    if (r.status)
        return r.status;
    // Each pair is at least its two lengths.
    if (pairs > StreamRecordRemaining(ctx->main) / 4 || kind < 1 || kind > 3)
        return kDocFormatError;
    if (IsPseudoTable(tables[0]) || IsPseudoTable(tables[1]))
        return kDocFormatError;
    JoinLink *link = JoinNewLink(join, tables[0], tables[1], kind);
    if (!link)
        return kDocFormatError;
    const int32_t number = JoinLinkCount(join);
    for (uint16_t i = 0; i < pairs; ++i) {
        const FieldID a = FindField(join, tables[0], r.Str());
        const FieldID b = FindField(join, tables[1], r.Str());
        if (r.status)
            return r.status;
        // A cleared pair is the join dialog's passing state: not kept.
        if (a == kFieldNone && b == kFieldNone)
            continue;
        if (a == 0 || b == 0 || a == kFieldNone || b == kFieldNone)
            return kDocFormatError;
        if (int32_t rc = JoinLinkAddFieldPair(join, number, a, b))
            return rc == kDbNoMemory ? kDocNoMemory : kDocFormatError;
    }
    link->flags = flags;
    for (int i = 0; i < 2; ++i) {
        link->ends[i].index = index[i];
        link->ends[i].options = options[i];
        link->ends[i].committedOptions = committed[i];
    }
    return kDocOk;
}

} // namespace

bool IsJoinRecordTag(uint16_t tag) {
    return tag == kTagJoinHeader || tag == kTagLink || tag == kTagCalcFields || tag == kTagVariableField ||
           tag == kTagAlias;
}

int32_t WriteJoinRecords(DocSaveContext *ctx) {
    AJoin *join = ctx->doc->join;
    if (int32_t rc = WriteHeader(join, ctx->main))
        return rc;
    if (int32_t rc = WriteVariables(join, ctx->main))
        return rc;
    if (int32_t rc = WriteCalcs(join, ctx->main))
        return rc;
    if (int32_t rc = WriteAliases(join, ctx->main))
        return rc;
    return WriteLinks(join, ctx->main);
}

int32_t ReadJoinRecord(DocLoadContext *ctx, JoinLoadState *state, uint16_t tag, uint32_t) {
    // The header comes first; the other records need it.
    if (tag != kTagJoinHeader && !state->sawHeader)
        return kDocFormatError;
    switch (tag) {
    case kTagJoinHeader:
        return ReadHeader(ctx, state);
    case kTagVariableField:
        return ReadVariable(ctx);
    case kTagCalcFields:
        return ReadCalcs(ctx, state);
    case kTagAlias:
        return ReadAlias(ctx);
    case kTagLink:
        return ReadLink(ctx);
    default:
        return kDocFormatError;
    }
}

int32_t FinishJoinRecords(DocLoadContext *ctx, JoinLoadState *state) {
    state->finished = true;
    if (!state->sawHeader)
        return kDocFormatError;
    AJoin *join = ctx->doc->join;
    if (int32_t rc = CompileCalcs(join, state))
        return rc;
    return JoinBuildPathTable(join) == 0 ? kDocOk : kDocNoMemory;
}

} // namespace docfile
