// Testing one record against a find: requests, chains and parts, the values
// of fields, calculated fields, variables and memo fields during the test,
// and the composite record of the tables taking part.
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_expr.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace dataobj {

FindCompositeRecord::Entry *EntryOf(FindCompositeRecord *c, uint16_t table) {
    if (!c)
        return nullptr;
    for (auto &e : c->entries)
        if (e.table == table)
            return &e;
    return nullptr;
}

const uint8_t *CurrentRecordId(const FindCompositeRecord::Entry &e, const ATableDescriptor &t) {
    if (!e.current)
        return nullptr;
    return e.direct ? e.directId : RecordBufferRecordId(e.current, t.fieldCount);
}

int32_t RecordFieldValue(const ATableDescriptor &t, const AFieldEntry &f, const uint8_t *rec, bool direct,
                         std::vector<uint8_t> *scratch, const uint8_t **value, bool *blank) {
    *value = nullptr;
    *blank = true;
    if (!rec)
        return 0;
    if (!direct) {
        const void *v = DataBuffGetValuePtr(&f.desc, rec);
        *value = static_cast<const uint8_t *>(v);
        *blank = v == nullptr;
        return 0;
    }
    if (!t.handle)
        return kDbNotAvailable;
    // A direct record is the driver's own: only the driver can read it.
    uint32_t room = f.valueSize > 8 ? f.valueSize : 8;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The driver writes the whole value; only the guard byte past the
        // room is cleared (a text that fills the room still ends).
        if (scratch->size() < room + 1)
            scratch->resize(room + 1);
        (*scratch)[room] = 0;
        int32_t isBlank = 1;
        uint32_t length = 0;
        const int32_t rc = XDirectConvFld(t.handle, reinterpret_cast<DrvArg>(rec), f.driverFieldNumber,
                                          reinterpret_cast<DrvArg>(scratch->data()), static_cast<DrvArg>(room),
                                          reinterpret_cast<DrvArg>(&isBlank), reinterpret_cast<DrvArg>(&length), 0);
        if (rc == kDbNotAvailable && attempt == 0 && length > room && length < (1u << 24)) {
            room = length;
            continue;
        }
        if (rc != 0)
            return rc;
        *blank = isBlank != 0;
        *value = isBlank ? nullptr : scratch->data();
        return 0;
    }
    return kDbNotAvailable;
}

namespace {

// Errors of a part test that the evaluation reports instead of reading a
// value as blank.
constexpr int32_t kMemoCacheFull = kDbNoMemory;
constexpr int kMaxCalcDepth = 16;

thread_local std::vector<std::unique_ptr<ValueStore>> g_freeStores;

// The value store of one evaluation, taken when the first value is made:
// the composite record's own when it is free (a scan tests every record
// through it without a look-up of the thread's pool), else one from the
// thread's pool.
class StoreLease {
  public:
    explicit StoreLease(FindCompositeRecord *const *home) : home_(home) {}
    StoreLease(const StoreLease &) = delete;
    StoreLease &operator=(const StoreLease &) = delete;
    ~StoreLease() {
        if (lentBy_)
            lentBy_->valuesLent = false;
        else if (owned_ && g_freeStores.size() < 8)
            g_freeStores.push_back(std::move(owned_));
    }
    std::vector<uint8_t> &Next() {
        if (!store_)
            Take();
        return store_->Next();
    }
    void Clear() {
        if (store_)
            store_->used = 0;
    }

  private:
    void Take() {
        FindCompositeRecord *home = *home_;
        if (home && !home->valuesLent) {
            home->valuesLent = true;
            lentBy_ = home;
            store_ = &home->values;
        } else {
            if (g_freeStores.empty()) {
                owned_ = std::make_unique<ValueStore>();
            } else {
                owned_ = std::move(g_freeStores.back());
                g_freeStores.pop_back();
            }
            store_ = owned_.get();
        }
        store_->used = 0;
    }
    FindCompositeRecord *const *home_;
    FindCompositeRecord *lentBy_ = nullptr;
    std::unique_ptr<ValueStore> owned_;
    ValueStore *store_ = nullptr;
};

// State of one FndEvalAll (or condition) run.
struct Eval {
    uint8_t *find = nullptr; // may be null (expression finds, conditions)
    FndValueSource source = nullptr;
    void *sourceContext = nullptr;
    FindCompositeRecord *composite = nullptr;
    uint8_t *record = nullptr; // the main table's record
    uint16_t mainTable = 0;
    AJoin *join = nullptr;
    int depth = 0;
    int32_t error = 0;              // first error met inside a value fetch
    bool keepResolved = false;      // the composite keeps the fields resolved (a scan's test)
    StoreLease storage{&composite}; // values made during one part test
};

// A value in its natural form: number double, date/time u32, bool u16, text
// NUL-terminated.
struct Value {
    const uint8_t *data = nullptr;
    int32_t type = EXPR_TEXT;
    bool blank = true;
};

int32_t FieldType(Eval &ev, uint32_t id) {
    AFieldEntry *e = JoinGetField(ev.join, id);
    return e ? static_cast<int32_t>(e->desc.type & 0xFFFF) : EXPR_TEXT;
}

int32_t GetValue(Eval &ev, uint32_t id, Value *out);

// A number, date, time or true/false field of a record the driver handed out
// directly, decoded by the driver straight into the evaluator's entry
// (*value), without a value slot of the run: 1 when it was, 0 when the field
// is another case (the general path reads it), or a driver error.
FindCompositeRecord::ResolvedField Resolve(Eval &ev, uint32_t id) {
    FindCompositeRecord::ResolvedField r;
    r.id = id;
    const uint16_t table = static_cast<uint16_t>(id >> 16);
    if (IsPseudoTable(table) || table == kTableNone)
        return r;
    r.table = JoinGetTable(ev.join, table);
    r.field = JoinGetField(ev.join, id);
    if (!r.table || !r.table->handle || !r.field)
        return r;
    r.type = static_cast<int32_t>(r.field->desc.type & 0xFFFF);
    if (const DriverVector *v = VectorAt(r.table->handle->vectorIndex))
        r.convert = v->DirectConvFld;
    for (size_t i = 0; i < ev.composite->entries.size() && r.entry < 0; ++i)
        if (ev.composite->entries[i].table == table)
            r.entry = static_cast<int32_t>(i); // the first, as EntryOf
    return r;
}

// The field as the query context resolves it: kept in the composite while
// the scan tests record after record (keepResolved), else resolved into
// *one.
const FindCompositeRecord::ResolvedField *ResolvedOf(Eval &ev, uint32_t id, FindCompositeRecord::ResolvedField *one) {
    if (!ev.keepResolved) {
        *one = Resolve(ev, id);
        return one;
    }
    for (const auto &known : ev.composite->resolved)
        if (known.id == id)
            return &known;
    ev.composite->resolved.push_back(Resolve(ev, id));
    return &ev.composite->resolved.back();
}

int32_t DirectFixedField(Eval &ev, uint32_t id, void **value, int32_t *blank) {
    if (ev.source || !ev.composite)
        return 0;
    FindCompositeRecord::ResolvedField one;
    const FindCompositeRecord::ResolvedField *r = ResolvedOf(ev, id, &one);
    const int32_t type = r->type;
    if (r->entry < 0 || (type != EXPR_NUMBER && type != EXPR_DATE && type != EXPR_TIME && type != EXPR_BOOL))
        return 0;
    const FindCompositeRecord::Entry *e = &ev.composite->entries[static_cast<size_t>(r->entry)];
    if (!e->direct || !e->current)
        return 0;
    const ATableDescriptor *t = r->table;
    const AFieldEntry *f = r->field;
    const uint32_t room = exprFixedSize(type);
    int32_t isBlank = 1;
    uint32_t length = 0;
    if (!r->convert)
        return 0;
    const int32_t rc = r->convert(t->handle, reinterpret_cast<DrvArg>(e->current), f->driverFieldNumber,
                                  reinterpret_cast<DrvArg>(*value), static_cast<DrvArg>(room),
                                  reinterpret_cast<DrvArg>(&isBlank), reinterpret_cast<DrvArg>(&length), 0);
    if (rc == kDbNotAvailable)
        return 0; // the value did not fit the entry: the general path sizes a slot for it
    if (rc != 0)
        return rc;
    *blank = isBlank ? 1 : 0;
    if (isBlank)
        std::memset(*value, 0, room);
    return 1;
}

// exprEval's field callback over the run's values.
int32_t ExprField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    Eval &ev = *static_cast<Eval *>(context);
    if (const int32_t direct = DirectFixedField(ev, fieldId, value, blank); direct != 0) {
        if (direct > 0)
            return 0;
        if (!ev.error)
            ev.error = direct;
        return direct;
    }
    Value v;
    const int32_t rc = GetValue(ev, fieldId, &v);
    if (rc != 0) {
        if (!ev.error)
            ev.error = rc;
        return rc;
    }
    *blank = v.blank ? 1 : 0;
    // The compiled reference expects the form of the type the field was
    // compiled with: memo fields arrive as long text, whatever was read.
    const uint16_t table = static_cast<uint16_t>(fieldId >> 16);
    int32_t declared = FieldType(ev, fieldId);
    if (table == kTableCalc || table == kTableAlias) {
        const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(ev.join, fieldId);
        declared = rec ? rec->resultType : v.type;
    }
    if (declared == kFieldMemo || declared == kFieldMemo2) {
        auto *lt = static_cast<ExprLongText *>(*value);
        lt->text = v.blank || !v.data ? "" : reinterpret_cast<const char *>(v.data);
        lt->length = static_cast<uint32_t>(std::strlen(lt->text));
        return 0;
    }
    if (v.blank) {
        if (v.type == EXPR_TEXT)
            *value = const_cast<char *>("");
        return 0;
    }
    if (v.type == EXPR_LONGTEXT) {
        auto *lt = static_cast<ExprLongText *>(*value);
        lt->text = reinterpret_cast<const char *>(v.data);
        lt->length = static_cast<uint32_t>(std::strlen(lt->text));
        return 0;
    }
    if (!exprPutFieldValue(v.type, v.data, value))
        *value = const_cast<uint8_t *>(v.data);
    return 0;
}

// Evaluates code; *r is the library's result, good until its next call.
int32_t EvalResult(Eval &ev, const uint8_t *code, ExprResult *r) {
    if (ev.depth >= kMaxCalcDepth)
        return kDbSyntax; // a definition that reaches itself
    ++ev.depth;
    *r = ExprResult{};
    const int32_t rc = exprEval(code, r, ExprField, nullptr, &ev);
    --ev.depth;
    if (rc != 0)
        return ev.error ? ev.error : rc;
    return 0;
}

// The library's result copied into run storage.
void KeepResult(Eval &ev, const ExprResult &r, Value *out) {
    out->type = r.type == EXPR_LONGTEXT ? EXPR_TEXT : r.type;
    out->blank = r.blank != 0;
    if (out->blank)
        return;
    std::vector<uint8_t> &bytes = ev.storage.Next();
    if (r.type == EXPR_TEXT || r.type == EXPR_LONGTEXT) {
        const char *s = static_cast<const char *>(r.value);
        const size_t n = r.type == EXPR_LONGTEXT ? static_cast<size_t>(r.size) : std::strlen(s);
        bytes.assign(s, s + n);
        bytes.push_back(0);
    } else {
        const size_t n = exprFixedSize(r.type);
        bytes.assign(static_cast<const uint8_t *>(r.value), static_cast<const uint8_t *>(r.value) + n);
    }
    out->data = bytes.data();
}

// Evaluates code into run storage.
int32_t EvalCode(Eval &ev, const uint8_t *code, Value *out) {
    ExprResult r;
    if (const int32_t rc = EvalResult(ev, code, &r))
        return rc;
    KeepResult(ev, r, out);
    return 0;
}

// A memo value of a real table's record through the find's memo cache.
int32_t MemoValue(Eval &ev, uint32_t id, const ATableDescriptor *t, const AFieldEntry *f, const uint8_t *ref,
                  const uint8_t *rid, Value *out) {
    out->type = EXPR_TEXT;
    if (!ref || !rid || !t->handle || !ev.find)
        return 0; // no memo behind the field: blank
    uint8_t *b = ev.find;
    const uint16_t table = static_cast<uint16_t>(id >> 16), field = static_cast<uint16_t>((id & 0xFFFF) - 1);
    const uint16_t filled = Rd16(b, kFbMemo + kMcFilled);
    for (uint16_t i = 0; i < filled && i < kFndMemoEntries; ++i) {
        uint8_t *e = MemoEntry(b, i);
        if (Rd16(e, kMceField) == field && Rd16(e, kMceTable) == table) {
            auto s = ScratchGet(Rd32(e, kMceScratch));
            if (!s)
                return kDbSyntax;
            out->data = s->bytes.data();
            out->blank = Rd32(e, kMceLength) == 0;
            return 0;
        }
    }
    if (filled >= kFndMemoEntries)
        return kMemoCacheFull; // never a silent blank: the caller sees the error
    uint8_t *e = MemoEntry(b, filled);
    auto s = ScratchGet(Rd32(e, kMceScratch));
    if (!s) {
        const uint32_t sid = ScratchNew(kMemoBufferSize);
        s = ScratchGet(sid);
        if (!s)
            return kDbNoMemory;
        Wr32(e, kMceScratch, sid);
        Wr32(e, kMceBufferSize, kMemoBufferSize);
        Wr16(b, kFbMemo + kMcOwned, static_cast<uint16_t>(Rd16(b, kFbMemo + kMcOwned) + 1));
    }
    uint32_t reference = kst::LoadLE32(ref);
    uint32_t room = static_cast<uint32_t>(s->bytes.size()) - 1, length = 0, info = 0;
    int32_t rc = XReadMemo(t->handle, rid, static_cast<int32_t>(f->driverFieldNumber), &reference, &room,
                           s->bytes.data(), &length, &info);
    if (rc == 0 && length > s->bytes.size() - 1) {
        s->bytes.assign(length + 512, 0);
        room = static_cast<uint32_t>(s->bytes.size()) - 1;
        rc = XReadMemo(t->handle, rid, static_cast<int32_t>(f->driverFieldNumber), &reference, &room, s->bytes.data(),
                       &length, &info);
    }
    if (rc != 0)
        return rc;
    if (length >= s->bytes.size())
        length = static_cast<uint32_t>(s->bytes.size()) - 1;
    s->bytes[length] = 0;
    Wr32(e, kMceBufferSize, static_cast<uint32_t>(s->bytes.size()));
    Wr32(e, kMceLength, length);
    Wr16(e, kMceField, field);
    Wr16(e, kMceTable, table);
    Wr16(b, kFbMemo + kMcFilled, static_cast<uint16_t>(filled + 1));
    out->data = s->bytes.data();
    out->blank = length == 0;
    return 0;
}

int32_t GetValue(Eval &ev, uint32_t id, Value *out) {
    *out = Value{};
    const uint16_t table = static_cast<uint16_t>(id >> 16);
    if (table == kTableNone || id == kFieldNone)
        return 0;
    if (ev.source) {
        void *p = nullptr;
        int32_t blank = 1;
        const int32_t rc = ev.source(id, &p, &blank, ev.sourceContext);
        if (rc != 0)
            return rc;
        out->type = FieldType(ev, id);
        if (table == kTableCalc || table == kTableAlias) {
            const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(ev.join, id);
            if (rec)
                out->type = rec->resultType;
        }
        if (out->type == EXPR_LONGTEXT)
            out->type = EXPR_TEXT;
        out->blank = blank != 0 || p == nullptr;
        out->data = static_cast<const uint8_t *>(p);
        return 0;
    }
    if (table == kTableCalc || table == kTableAlias) {
        const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(ev.join, id);
        if (!rec || !rec->code || (rec->flags & kCalcNoWalk))
            return 0;
        return EvalCode(ev, rec->code, out);
    }
    const ATableDescriptor *t = nullptr;
    const AFieldEntry *f = nullptr;
    const uint8_t *rec = nullptr, *rid = nullptr;
    bool direct = false;
    // A scan's test takes the table, field and composite entry it resolved
    // for the record before (a field of a table the composite holds).
    const FindCompositeRecord::ResolvedField *known = nullptr;
    if (ev.keepResolved && table != kTableVars) {
        FindCompositeRecord::ResolvedField one;
        known = ResolvedOf(ev, id, &one);
        if (known->entry < 0)
            known = nullptr;
    }
    if (known) {
        t = known->table;
        f = known->field;
        out->type = static_cast<int32_t>(f->desc.type & 0xFFFF);
        const FindCompositeRecord::Entry &e = ev.composite->entries[static_cast<size_t>(known->entry)];
        rec = e.current;
        direct = e.direct;
        rid = CurrentRecordId(e, *t);
    } else {
        t = JoinGetTable(ev.join, table);
        f = JoinGetField(ev.join, id);
        if (!t || !f)
            return 0;
        out->type = static_cast<int32_t>(f->desc.type & 0xFFFF);
        if (table == kTableVars) {
            rec = t->buffer;
        } else if (FindCompositeRecord::Entry *e = EntryOf(ev.composite, table)) {
            rec = e->current;
            direct = e->direct;
            rid = CurrentRecordId(*e, *t);
        } else if (table == ev.mainTable && ev.record) {
            rec = ev.record;
            rid = RecordBufferRecordId(ev.record, t->fieldCount);
        }
    }
    if (!rec)
        return 0;
    std::vector<uint8_t> &slot = ev.storage.Next();
    const uint8_t *v = nullptr;
    bool blank = true;
    const int32_t rc = RecordFieldValue(*t, *f, rec, direct, &slot, &v, &blank);
    if (rc != 0 || blank)
        return rc;
    if (out->type == kFieldMemo || out->type == kFieldMemo2)
        return MemoValue(ev, id, t, f, v, rid, out);
    if (out->type > EXPR_BOOL)
        return 0;
    out->data = v;
    out->blank = false;
    return 0;
}

// The value as text (at most 256 characters) for the text tests.
std::string AsText(const Value &v, bool *blank) {
    *blank = v.blank;
    if (v.blank)
        return std::string();
    if (v.type == EXPR_TEXT || v.type == EXPR_LONGTEXT)
        return reinterpret_cast<const char *>(v.data);
    ValueDesc src{v.type, 0, -1}, dst{EXPR_TEXT, 256, -1};
    char out[300] = {};
    int32_t error = 0;
    ConvertVal(&src, 0, v.data, &dst, &error, out);
    if (error) {
        *blank = true;
        return std::string();
    }
    return out;
}

// As AsText, without a copy when the value is text already: the text stays
// where the value lies; other values are converted into spill.
const char *TextOf(const Value &v, bool *blank, std::string *spill) {
    if (!v.blank && (v.type == EXPR_TEXT || v.type == EXPR_LONGTEXT)) {
        *blank = false;
        return reinterpret_cast<const char *>(v.data);
    }
    *spill = AsText(v, blank);
    return spill->c_str();
}

// Brings v to type (when it differs); false when it cannot be had.
bool Coerce(Eval &ev, Value *v, int32_t type) {
    if (v->blank || v->type == type || (type == EXPR_TEXT && v->type == EXPR_LONGTEXT) ||
        (type == EXPR_LONGTEXT && v->type == EXPR_TEXT)) {
        v->type = type == EXPR_LONGTEXT ? EXPR_TEXT : type;
        return true;
    }
    ValueDesc src{v->type, 0, -1}, dst{type, type == EXPR_TEXT ? 1023 : 0, -1};
    std::vector<uint8_t> &out = ev.storage.Next();
    out.assign(1024, 0);
    int32_t error = 0;
    ConvertVal(&src, 0, v->data, &dst, &error, out.data());
    if (error)
        return false;
    v->data = out.data();
    v->type = type;
    return true;
}

// An operand's value; blank when an expression cannot be evaluated into the
// wanted type.
int32_t OperandValue(Eval &ev, const uint8_t *op, int32_t wanted, Value *out) {
    *out = Value{};
    const uint16_t type = Rd16(op, kFoType);
    if (op[kFoBlank] & kFndBlank) {
        out->type = type == kFndOperandExpr ? wanted : type;
        return 0;
    }
    if (type == kFndOperandExpr) {
        ExprOperand e;
        if (!OperandExpr(ev.find, op, &e))
            return kDbSyntax;
        const int32_t rc = EvalCode(ev, e.code, out);
        if (rc != 0)
            return rc;
        if (!Coerce(ev, out, wanted))
            *out = Value{nullptr, wanted, true};
        return 0;
    }
    out->blank = false;
    if (type == kFieldText || type == kFieldMemo) {
        const char *s = OperandText(ev.find, op);
        if (!s)
            return kDbSyntax;
        out->type = EXPR_TEXT;
        out->data = reinterpret_cast<const uint8_t *>(s);
        return 0;
    }
    if (type > kFieldLastValueType)
        return kDbSyntax;
    out->type = type;
    out->data = op + kFoValue;
    return 0;
}

bool Alike(const std::string &a, bool aBlank, const std::string &b, bool bBlank) {
    if (aBlank || bBlank)
        return aBlank && bBlank;
    if (a.size() > 256 || b.size() > 256)
        return false;
    return SoundsAlike(a.c_str(), b.c_str());
}

constexpr int32_t kNotQuick = 2;

// A begins-with test of a text field of a record the driver's direct read
// handed out, against a text operand, in a scan: the driver decodes the
// field into a buffer here and the texts are compared where they lie,
// without the run's value slots. 1 holds, 0 not, a driver error, or
// kNotQuick for another case (the general path tests it then, and meets
// the same values).
int32_t DirectBeginsWith(Eval &ev, uint32_t id, const uint8_t *operand, bool cs) {
    constexpr uint32_t kRoom = 256;
    if (!ev.keepResolved || ev.source || !ev.composite || !ev.find || Rd16(operand, kFoType) != kFieldText ||
        (operand[kFoBlank] & kFndBlank))
        return kNotQuick;
    const uint16_t table = static_cast<uint16_t>(id >> 16);
    if (IsPseudoTable(table) || table == kTableNone)
        return kNotQuick;
    FindCompositeRecord::ResolvedField one;
    const FindCompositeRecord::ResolvedField *r = ResolvedOf(ev, id, &one);
    if (r->entry < 0 || r->type != EXPR_TEXT || !r->convert || !r->field || !r->table || !r->table->handle)
        return kNotQuick;
    const FindCompositeRecord::Entry &e = ev.composite->entries[static_cast<size_t>(r->entry)];
    const uint32_t room = r->field->valueSize > 8 ? r->field->valueSize : 8;
    if (!e.direct || !e.current || room > kRoom)
        return kNotQuick;
    const char *prefix = OperandText(ev.find, operand);
    if (!prefix)
        return kNotQuick;
    char text[kRoom + 1];
    text[room] = 0; // a text that fills the room still ends
    int32_t isBlank = 1;
    uint32_t length = 0;
    const int32_t rc = r->convert(r->table->handle, reinterpret_cast<DrvArg>(e.current), r->field->driverFieldNumber,
                                  reinterpret_cast<DrvArg>(text), static_cast<DrvArg>(room),
                                  reinterpret_cast<DrvArg>(&isBlank), reinterpret_cast<DrvArg>(&length), 0);
    if (rc == kDbNotAvailable)
        return kNotQuick; // larger than the room: the general path sizes a slot for it
    if (rc != 0)
        return rc;
    return BeginsWith(prefix, 0, isBlank ? nullptr : text, isBlank, cs) ? 1 : 0;
}

// 1 holds, 0 not, negative: the part could not be tested.
int32_t TestPart(Eval &ev, const uint8_t *p, bool caseSensitive) {
    ev.storage.Clear();
    ev.error = 0;
    if (ev.find)
        Wr16(ev.find, kFbMemo + kMcFilled, 0); // filled entries last one part test
    const uint8_t op = p[kFpOp];
    if (op == kFndUndefined)
        return 1; // left behind by a failed conversion: the other parts decide
    if (op > kFndWildcard)
        return kDbSyntax;
    const bool cs = caseSensitive || p[kFpCase];
    Value op1;
    if (op == kFndCondition) {
        int32_t rc = OperandValue(ev, p + kFpOperand1, EXPR_BOOL, &op1);
        if (rc != 0)
            return rc;
        if (op1.blank)
            return 0;
        if (op1.type == EXPR_NUMBER)
            return kst::LoadLEDouble(op1.data) != 0 ? 1 : 0;
        if (op1.type == EXPR_BOOL)
            return kst::LoadLE16(op1.data) != 0 ? 1 : 0;
        return Coerce(ev, &op1, EXPR_BOOL) && kst::LoadLE16(op1.data) != 0 ? 1 : 0;
    }
    const uint32_t id = MakeFieldID(Rd16(p, kFpTable), static_cast<uint16_t>(Rd16(p, kFpField) + 1));
    if (op == kFndBegins)
        if (const int32_t quick = DirectBeginsWith(ev, id, p + kFpOperand1, cs); quick != kNotQuick)
            return quick;
    Value v;
    int32_t rc = GetValue(ev, id, &v);
    if (rc != 0)
        return rc;
    if (v.type == EXPR_LONGTEXT || v.type == kFieldMemo2)
        v.type = EXPR_TEXT;
    rc = OperandValue(ev, p + kFpOperand1, v.type, &op1);
    if (rc != 0)
        return rc;
    if (op == kFndBegins || op == kFndSoundsLike || op == kFndWildcard) {
        bool vb = false, ob = false;
        std::string textSpill, operandSpill;
        const char *text = TextOf(v, &vb, &textSpill), *operand = TextOf(op1, &ob, &operandSpill);
        if (op == kFndBegins)
            return BeginsWith(operand, ob, text, vb, cs) ? 1 : 0;
        if (op == kFndWildcard)
            return MatchesPattern(text, operand, cs) ? 1 : 0;
        return Alike(text, vb, operand, ob) ? 1 : 0;
    }
    // Compare in the value's type; an operand that cannot be brought to it
    // is blank.
    if (!Coerce(ev, &op1, v.type))
        op1 = Value{nullptr, v.type, true};
    const int32_t c = CompareValues(v.data, v.blank, op1.data, op1.blank, v.type, cs);
    switch (op) {
    case kFndAtLeast:
        return c >= 0;
    case kFndGreater:
        return c > 0;
    case kFndAtMost:
        return c <= 0;
    case kFndLess:
        return c < 0;
    case kFndEqual:
        return c == 0;
    case kFndNotEqual:
        return c != 0;
    case kFndRange: {
        if (c < 0)
            return 0;
        Value op2;
        rc = OperandValue(ev, p + kFpOperand2, v.type, &op2);
        if (rc != 0)
            return rc;
        if (!Coerce(ev, &op2, v.type))
            op2 = Value{nullptr, v.type, true};
        return CompareValues(v.data, v.blank, op2.data, op2.blank, v.type, cs) <= 0;
    }
    default:
        return kDbSyntax;
    }
}

bool TableCaseSensitive(AJoin *join, uint16_t table) {
    if (IsPseudoTable(table))
        return false;
    const ATableDescriptor *t = JoinGetTable(join, table);
    int32_t flag = 0;
    return t && t->handle && XGetCaseSensitivity(t->handle, &flag) == 0 && flag;
}

// The table's case rule, asked of the driver once per composite record.
bool TableCaseSensitive(Eval &ev, uint16_t table) {
    FindCompositeRecord::Entry *e = ev.composite ? EntryOf(ev.composite, table) : nullptr;
    if (e && e->caseSensitive >= 0)
        return e->caseSensitive != 0;
    const bool cs = TableCaseSensitive(ev.join, table);
    if (e)
        e->caseSensitive = cs ? 1 : 0;
    return cs;
}

int32_t EvalChain(Eval &ev, int32_t start, bool skipAnswered, bool allRequests) {
    const uint8_t *b = ev.find;
    const int32_t parts = Rd16(b, kFbParts);
    int32_t i = start;
    int32_t prevTable = -1;
    bool cs = false;
    auto conn = [&](int32_t k) { return Rd16(PartAt(b, static_cast<uint32_t>(k)), kFpConnector); };
    for (int32_t steps = 0; i >= 0 && i < parts && steps <= parts; ++steps) {
        if (skipAnswered && !allRequests) {
            while (i < parts && PartAt(b, static_cast<uint32_t>(i))[kFpOperand1 + kFoMark] == kFndIndexAnswered) {
                if (conn(i) & 0x80)
                    return 1;
                ++i;
            }
            if (i >= parts)
                return kDbSyntax;
        }
        const uint8_t *p = PartAt(b, static_cast<uint32_t>(i));
        const uint16_t table = Rd16(p, kFpTable);
        if (table != prevTable) {
            cs = TableCaseSensitive(ev, table);
            prevTable = table;
        }
        const int32_t r = TestPart(ev, p, cs);
        if (r < 0)
            return r;
        int32_t j = i;
        if (r) {
            while (j < parts && conn(j) == kFndOr)
                ++j;
            if (j >= parts)
                return kDbSyntax;
            if (conn(j) & 0x80)
                return 1;
            i = j + 1;
            continue;
        }
        while (j < parts && conn(j) == kFndAnd)
            ++j;
        if (j >= parts)
            return kDbSyntax;
        if (conn(j) == kFndOr) {
            i = j + 1;
            continue;
        }
        if (!allRequests)
            return 0;
        // The next request's chain of this table is the alternative.
        while (j < parts && conn(j) != kFndEndCell) {
            if (conn(j) == kFndEndTable)
                return 0;
            ++j;
        }
        if (j + 1 >= parts)
            return 0;
        i = j + 1;
    }
    return i >= parts ? kDbSyntax : 0;
}

int32_t ConditionHolds(Eval &ev, const uint8_t *code) {
    ExprResult r;
    if (const int32_t rc = EvalResult(ev, code, &r))
        return rc;
    if (r.blank)
        return 0;
    // A true/false or number result is read where the library keeps it.
    if (r.type == EXPR_BOOL)
        return kst::LoadLE16(static_cast<const uint8_t *>(r.value)) != 0;
    if (r.type == EXPR_NUMBER)
        return kst::LoadLEDouble(static_cast<const uint8_t *>(r.value)) != 0;
    Value v;
    KeepResult(ev, r, &v);
    if (v.blank)
        return 0;
    return Coerce(ev, &v, EXPR_BOOL) && kst::LoadLE16(v.data) != 0;
}

// Whether reading each of fields can fail in a scan's test: no when each is
// a number, date, time or true/false field of a table of the composite,
// read from a record buffer, or converted by the driver from the record its
// direct read handed out (a conversion that fails only for a record or a
// field number the driver does not know, neither of which the scan gives).
// anyRecord: for whichever record each entry holds (the driver converts
// each field of a direct record).
bool ReadsCannotFail(Eval &ev, const std::vector<uint32_t> &fields, bool anyRecord = false) {
    if (ev.source || !ev.keepResolved)
        return false;
    for (const uint32_t id : fields) {
        const uint16_t table = static_cast<uint16_t>(id >> 16);
        if (IsPseudoTable(table) || table == kTableNone)
            return false;
        FindCompositeRecord::ResolvedField one;
        const FindCompositeRecord::ResolvedField *r = ResolvedOf(ev, id, &one);
        if (r->entry < 0 ||
            (r->type != EXPR_NUMBER && r->type != EXPR_DATE && r->type != EXPR_TIME && r->type != EXPR_BOOL))
            return false;
        if ((anyRecord || ev.composite->entries[static_cast<size_t>(r->entry)].direct) && !r->convert)
            return false;
    }
    return true;
}

// Sets the parts' resolved state for the records the scan tests now.
void PrepareParts(Eval &ev, ConditionParts &parts) {
    for (ConditionParts::Part &p : parts.parts) {
        p.entry = -1;
        p.convert = nullptr;
        if (p.numberTest) {
            FindCompositeRecord::ResolvedField one;
            const FindCompositeRecord::ResolvedField *r = ResolvedOf(ev, p.number.field, &one);
            if (r->entry >= 0 && r->type == EXPR_NUMBER && r->convert && r->table && r->table->handle && r->field) {
                p.entry = r->entry;
                p.handle = r->table->handle;
                p.driverField = r->field->driverFieldNumber;
                p.convert = r->convert;
            }
        }
        p.readsCannotFail = p.quiet && ReadsCannotFail(ev, p.fields, true);
    }
    parts.prepared = true;
}

// A prepared number test on the record the driver's direct read handed
// out: the driver converts the field as it does for the evaluator
// (DirectFixedField) and the value is compared by the evaluator's own rules
// (exprNumberComparisonHolds). 1 holds, 0 not; -1 when the part is another
// case or the conversion fails: the evaluator runs the part then, and meets
// the same failure.
int32_t PreparedNumberTest(const ConditionParts::Part &p, const FindCompositeRecord &c) {
    if (p.entry < 0 || static_cast<size_t>(p.entry) >= c.entries.size())
        return -1;
    const FindCompositeRecord::Entry &e = c.entries[static_cast<size_t>(p.entry)];
    if (!e.direct || !e.current)
        return -1;
    double value = 0;
    int32_t isBlank = 1;
    uint32_t length = 0;
    if (p.convert(p.handle, reinterpret_cast<DrvArg>(e.current), p.driverField, reinterpret_cast<DrvArg>(&value),
                  static_cast<DrvArg>(sizeof value), reinterpret_cast<DrvArg>(&isBlank),
                  reinterpret_cast<DrvArg>(&length), 0) != 0)
        return -1;
    return exprNumberComparisonHolds(p.number, value, isBlank != 0) ? 1 : 0;
}

// The condition as its parts (ConditionParts) from part from on, holds the
// result of those before it: each tested in order, a quiet one left out
// once the result is false. Once the evaluator has run a part of the scan
// the parts are prepared, and number tests are made without it.
int32_t PartsHold(Eval &ev, ConditionParts &parts, size_t from, bool holds) {
    const bool prepare = ev.keepResolved && !ev.source && ev.composite;
    if (prepare && !parts.prepared && parts.evaluatorRan)
        PrepareParts(ev, parts);
    for (size_t i = from; i < parts.parts.size(); ++i) {
        const ConditionParts::Part &p = parts.parts[i];
        if (!holds && p.quiet && ReadsCannotFail(ev, p.fields))
            continue;
        if (parts.prepared) {
            if (const int32_t t = PreparedNumberTest(p, *ev.composite); t >= 0) {
                holds = holds && t != 0;
                continue;
            }
        }
        const int32_t r = ConditionHolds(ev, p.code.data());
        if (r < 0)
            return r;
        parts.evaluatorRan = true;
        holds = holds && r != 0;
    }
    if (prepare && !parts.prepared && parts.evaluatorRan)
        PrepareParts(ev, parts);
    return holds ? 1 : 0;
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndCompositeNew(FindCompositeRecord **composite) {
    if (!composite)
        return kDbSyntax;
    *composite = new (std::nothrow) FindCompositeRecord;
    if (!*composite)
        return kDbNoMemory;
    (*composite)->entries.reserve(3);
    return 0;
}

KST_API int32_t FndCompositeAdd(FindCompositeRecord **composite, uint16_t table, int32_t *capacity, AJoin *context) {
    if (!composite || !*composite)
        return kDbSyntax;
    ATableDescriptor *t = JoinGetTable(context, table);
    if (!t)
        return kDbSyntax;
    FindCompositeRecord::Entry e;
    e.table = table;
    e.recordSize = t->handle ? DataBuffRecSize(t->handle) : t->totalSize;
    if (capacity && *capacity > 0 && e.recordSize) {
        uint32_t n = static_cast<uint32_t>(*capacity);
        for (; n; n /= 2) {
            try {
                e.buffer.assign(static_cast<size_t>(n) * e.recordSize, 0);
                break;
            } catch (...) {
            }
        }
        if (!n)
            return kDbNoMemory;
        e.capacity = n;
        *capacity = static_cast<int32_t>(n);
        e.current = e.buffer.data();
        DataBuffInit(t->fieldCount, t->handle ? t->handle->recordIdSize : 0, e.current);
    }
    (*composite)->entries.push_back(std::move(e));
    (*composite)->resolved.clear();
    return 0;
}

KST_API void FndCompositeFree(FindCompositeRecord *composite) { delete composite; }

KST_API uint8_t *FndCompositeRecord(FindCompositeRecord *composite, uint16_t table) {
    FindCompositeRecord::Entry *e = EntryOf(composite, table);
    return e ? e->current : nullptr;
}

KST_API int32_t FndCompositeSetRecord(FindCompositeRecord *composite, uint16_t table, uint8_t *record) {
    FindCompositeRecord::Entry *e = EntryOf(composite, table);
    if (!e)
        return kDbSyntax;
    e->current = record;
    e->direct = false;
    return 0;
}

KST_API void FndMemoCacheEmpty(uint8_t *find) {
    if (find && Rd32(find, kFbKind) == kFbKindCriteria && Rd32(find, kFbSize) >= kFndHeaderSize)
        MemoCacheRelease(find);
}

namespace dataobj {
namespace {

int32_t EvalCondition(const uint8_t *code, FndValueSource source, void *sourceContext, FindCompositeRecord *composite,
                      uint8_t *memoBlock, uint8_t *record, AJoin *context, bool keepResolved,
                      ConditionParts *parts = nullptr, size_t fromPart = 0, bool holds = true) {
    if (!code)
        return 0;
    Eval ev;
    ev.find = memoBlock && IsCriteriaFind(memoBlock) ? memoBlock : nullptr;
    ev.source = source;
    ev.sourceContext = sourceContext;
    ev.composite = composite;
    ev.record = record;
    ev.join = context;
    ev.keepResolved = keepResolved && composite != nullptr;
    const int32_t r =
        parts && !parts->parts.empty() ? PartsHold(ev, *parts, fromPart, holds) : ConditionHolds(ev, code);
    return r < 0 ? r : r ? 1 : 0;
}

} // namespace

int32_t ScanConditionHolds(const uint8_t *code, ConditionParts &parts, FindCompositeRecord *composite,
                           uint8_t *memoBlock, AJoin *context) {
    // Prepared parts first, without an evaluation record: most records are
    // decided by a number test or two.
    size_t i = 0;
    bool holds = true;
    if (parts.prepared && composite) {
        for (; i < parts.parts.size(); ++i) {
            const ConditionParts::Part &p = parts.parts[i];
            if (!holds && p.readsCannotFail)
                continue;
            const int32_t t = PreparedNumberTest(p, *composite);
            if (t < 0)
                break;
            holds = holds && t != 0;
        }
        if (i == parts.parts.size())
            return holds ? 1 : 0;
    }
    return EvalCondition(code, nullptr, nullptr, composite, memoBlock, nullptr, context, true, &parts, i, holds);
}

} // namespace dataobj

KST_API int32_t FndEvalCondition(const uint8_t *code, FndValueSource source, void *sourceContext,
                                 FindCompositeRecord *composite, uint8_t *memoBlock, uint8_t *record, AJoin *context) {
    return EvalCondition(code, source, sourceContext, composite, memoBlock, record, context, false);
}

namespace {

// A criteria find's chain from its part; keepResolved as for a scan's test.
int32_t ChainHolds(uint8_t *find, FindCompositeRecord *composite, const uint8_t *chain, bool skipAnswered,
                   bool allRequests, FndValueSource source, void *sourceContext, uint8_t *record, AJoin *context,
                   bool keepResolved) {
    if (!IsCriteriaFind(find))
        return kDbSyntax;
    const int32_t start = PartNumber(find, chain);
    if (start < 0)
        return kDbSyntax;
    Eval ev;
    ev.find = find;
    ev.source = source;
    ev.sourceContext = sourceContext;
    ev.composite = composite;
    ev.record = record;
    ev.join = context;
    ev.keepResolved = keepResolved && composite != nullptr && source == nullptr;
    return EvalChain(ev, start, skipAnswered, allRequests);
}

} // namespace

KST_API int32_t FndEvalChain(uint8_t *find, FindCompositeRecord *composite, const uint8_t *chain, int32_t skipAnswered,
                             int32_t allRequests, FndValueSource source, void *sourceContext, uint8_t *record,
                             AJoin *context) {
    return ChainHolds(find, composite, chain, skipAnswered != 0, allRequests != 0, source, sourceContext, record,
                      context, false);
}

int32_t dataobj::ScanChainHolds(uint8_t *find, FindCompositeRecord *composite, const uint8_t *chain, AJoin *context) {
    return ChainHolds(find, composite, chain, false, true, nullptr, nullptr, nullptr, context, true);
}

KST_API int32_t FndEvalAll(uint8_t *find, FndValueSource source, void *sourceContext, int32_t *match,
                           uint16_t skipTable, AJoin *context) {
    if (!match)
        return kDbSyntax;
    *match = 0;
    Eval ev;
    ev.find = find;
    ev.source = source;
    ev.sourceContext = sourceContext;
    ev.join = context;
    if (!source) {
        auto *sc = static_cast<FndSourceContext *>(sourceContext);
        if (sc) {
            ev.composite = sc->composite;
            ev.record = sc->record;
            ev.mainTable = sc->mainTable;
        }
    }
    int32_t result = 0;
    if (IsExpressionFind(find)) {
        uint32_t length = 0;
        const uint8_t *code = FndGetCondition(find, &length);
        ev.find = nullptr;
        const int32_t r = code ? ConditionHolds(ev, code) : 1;
        if (r < 0)
            return r;
        *match = r ? 1 : 0;
        return 0;
    }
    if (!IsCriteriaFind(find))
        return kDbSyntax;
    const uint16_t requests = Rd16(find, kFbRequests), rows = Rd16(find, kFbRows);
    for (uint16_t q = 0; q < requests && !*match && result == 0; ++q) {
        bool holds = true;
        for (uint16_t r = 0; r < rows && holds; ++r) {
            const uint32_t row = GridRowAt(find, r);
            const uint16_t table = GridTable(find, row);
            if (table == kTableNone || table == skipTable)
                continue;
            const int16_t cell = GridCell(find, row, q);
            if (cell < 0)
                continue;
            const int32_t h = EvalChain(ev, cell, false, false);
            if (h < 0) {
                result = h;
                break;
            }
            holds = h != 0;
        }
        if (result == 0 && holds)
            *match = 1;
    }
    if (source)
        MemoCacheRelease(find);
    if (result != 0)
        *match = 0;
    return result;
}

KST_API int32_t FndCompositePosition(FindCompositeRecord *composite, uint16_t table, uint32_t n) {
    FindCompositeRecord::Entry *e = EntryOf(composite, table);
    if (!e || e->buffer.empty() || n >= e->capacity)
        return kDbSyntax;
    // Records follow one another by their used-size words.
    size_t at = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (at + 4 > e->buffer.size())
            return kDbSyntax;
        const uint32_t used = kst::LoadLE32(e->buffer.data() + at);
        if (used < 4 || used > e->buffer.size() - at)
            return kDbSyntax;
        at += used;
    }
    if (at >= e->buffer.size())
        return kDbSyntax;
    e->current = e->buffer.data() + at;
    e->direct = false;
    return 0;
}

KST_API uint8_t *FndCompositeBuffer(FindCompositeRecord *composite, uint16_t table, uint32_t *size) {
    FindCompositeRecord::Entry *e = EntryOf(composite, table);
    if (size)
        *size = e ? static_cast<uint32_t>(e->buffer.size()) : 0;
    return e && !e->buffer.empty() ? e->buffer.data() : nullptr;
}

KST_API int32_t FndCompositeSetDirect(FindCompositeRecord *composite, uint16_t table, uint8_t *record,
                                      const uint8_t *recordId, uint32_t recordIdSize) {
    FindCompositeRecord::Entry *e = EntryOf(composite, table);
    if (!e || recordIdSize > sizeof e->directId)
        return kDbSyntax;
    SetDirectRecord(e, record, recordId, recordIdSize);
    return 0;
}

namespace dataobj {

int32_t EvalCompositeKey(const KeyExpression *key, FindCompositeRecord *composite, uint8_t *find, uint16_t mainTable,
                         AJoin *join, std::vector<uint8_t> *out) {
    Eval ev;
    ev.find = find && IsCriteriaFind(find) ? find : nullptr;
    ev.composite = composite;
    ev.mainTable = mainTable;
    ev.join = join;
    uint8_t *k = nullptr;
    const int32_t rc = exprEvalS(key, ExprField, &ev, &k);
    if (ev.error)
        return ev.error;
    if (rc != 0 || !k)
        return rc ? rc : kDbSyntax;
    const int32_t size = exprSizeS(key);
    if (size < 0)
        return kDbSyntax;
    out->assign(k, k + size);
    return 0;
}

std::unique_ptr<FieldKeyReader> FieldKeyReader::For(const KeyExpression *key, uint16_t table, AJoin *join) {
    const ATableDescriptor *t = JoinGetTable(join, table);
    const uint32_t count = key ? exprPartCountS(key) : 0;
    if (!t || !t->handle || table < 1 || table > 255 || count == 0)
        return nullptr;
    auto reader = std::unique_ptr<FieldKeyReader>(new (std::nothrow) FieldKeyReader);
    if (!reader)
        return nullptr;
    reader->table_ = t;
    reader->position_ = table;
    reader->parts_.resize(count);
    reader->fields_.resize(count);
    uint32_t got = 0;
    if (exprFieldPartsS(key, reader->parts_.data(), count, &got) != 0 || got != count)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const ExprFieldPart &p = reader->parts_[i];
        const AFieldEntry *f = (p.fieldId >> 16) == table ? JoinGetField(join, p.fieldId) : nullptr;
        if (!f || static_cast<int32_t>(f->desc.type & 0xFFFF) != p.type)
            return nullptr;
        reader->fields_[i] = f;
        reader->keySize_ += p.size + 1;
    }
    return reader;
}

int32_t FieldKeyReader::Read(FindCompositeRecord *composite, std::vector<uint8_t> *out) {
    out->resize(keySize_);
    const FindCompositeRecord::Entry *e = EntryOf(composite, position_);
    const uint8_t *rec = e ? e->current : nullptr;
    uint8_t *v = out->data();
    for (size_t i = 0; i < parts_.size(); ++i) {
        const uint8_t *value = nullptr;
        bool blank = true;
        if (rec)
            if (const int32_t rc = RecordFieldValue(*table_, *fields_[i], rec, e->direct, &scratch_, &value, &blank))
                return rc;
        exprStoreFieldPartS(&parts_[i], blank ? nullptr : value, v);
        v += parts_[i].size + 1;
    }
    return 0;
}

} // namespace dataobj

namespace dataobj {
namespace {

struct OneValue {
    uint32_t field;
    const uint8_t *value;
    bool blank;
};
int32_t OneValueSource(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const OneValue &v = *static_cast<OneValue *>(context);
    if (fieldId != v.field) {
        *blank = 1;
        *value = nullptr;
        return 0;
    }
    *value = const_cast<uint8_t *>(v.value);
    *blank = v.blank ? 1 : 0;
    return 0;
}

} // namespace

int32_t TestPartOnValue(uint8_t *find, const uint8_t *part, const uint8_t *value, bool blank, bool caseSensitive,
                        AJoin *join) {
    OneValue v{MakeFieldID(Rd16(part, kFpTable), static_cast<uint16_t>(Rd16(part, kFpField) + 1)), value, blank};
    Eval ev;
    ev.find = find;
    ev.source = OneValueSource;
    ev.sourceContext = &v;
    ev.join = join;
    const int32_t r = TestPart(ev, part, caseSensitive);
    MemoCacheRelease(find);
    return r;
}

} // namespace dataobj
