// Find results: the steps along the join's links from the main table to the
// tables that a find's criteria or a sort key need, and running them: each
// step takes the link value of its from-table's current record and fetches
// the matching records of its to-table through that table's index on the
// link field.
//
// Link keys: a link end's key expression (or, without one, a key made of the
// end's field) reads its table's fields by their 0-based number in the
// driver's field list, as the index the driver built from that key does.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_expr.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

struct FindResults {
    struct Step {
        uint16_t from = 0, to = 0;
        uint32_t toIndex = 0; // the driver's index on the to-table's link field
        uint16_t depth = 0;
        uint16_t flags = 0;            // 1 sort key, 2 criteria, 4 several records per from-record
        uint8_t *fromRecord = nullptr; // the record when the table holds one at a time, else null
        uint8_t *toRecord = nullptr;
        uint32_t batchCapacity = 0;
        KeyExpression *fromKey = nullptr, *toKey = nullptr;
        bool ownFromKey = false, ownToKey = false;
        bool convert = false;     // the from-value is converted to the to-key's parts
        std::vector<uint8_t> key; // the link value of the current from-record (to-key layout)
        uint32_t matches = 0, position = 0;
    };
    std::vector<Step> steps;
    std::vector<uint8_t> sortNeeded, criteriaNeeded; // by table position
    ~FindResults() { ReleaseKeys(); }
    void ReleaseKeys() {
        for (Step &s : steps) {
            if (s.ownFromKey)
                exprDelS(s.fromKey);
            if (s.ownToKey)
                exprDelS(s.toKey);
            s.fromKey = s.toKey = nullptr;
            s.ownFromKey = s.ownToKey = false;
        }
    }
};

namespace dataobj {
namespace {

// ---------------------------------------------------------------------------
// Link keys.

int32_t ExprTypeOf(uint32_t fieldType) {
    switch (fieldType) {
    case kFieldNumber:
        return EXPR_NUMBER;
    case kFieldText:
        return EXPR_TEXT;
    case kFieldDate:
        return EXPR_DATE;
    case kFieldTime:
        return EXPR_TIME;
    case kFieldBool:
        return EXPR_BOOL;
    default:
        return -1;
    }
}

// The key of a link end: its own, its field's, or one made of its field.
KeyExpression *EndKey(AJoin *join, JoinLinkEnd *end, bool *owned) {
    *owned = false;
    if (KeyExpression *k = JoinLinkEndKey(join, end))
        return k;
    return FieldLinkKey(join, end->field, owned);
}

// Field source of a link key over one record of one table.
struct LinkSource {
    const ATableDescriptor *table;
    const uint8_t *record;
    bool direct;
    std::vector<uint8_t> scratch[4];
    int next = 0;
    int32_t error = 0;
};

int32_t LinkField(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    LinkSource &s = *static_cast<LinkSource *>(context);
    const int32_t number = static_cast<int32_t>(fieldId & 0xFFFFu);
    const AFieldEntry *f = nullptr;
    for (uint16_t i = 0; i < s.table->fieldCount && !f; ++i)
        if (s.table->fields[i].driverFieldNumber == number)
            f = &s.table->fields[i];
    if (!f)
        return EXPR_ERR_FIELD;
    const uint8_t *v = nullptr;
    bool isBlank = true;
    std::vector<uint8_t> &scratch = s.scratch[s.next++ % 4];
    const int32_t rc = RecordFieldValue(*s.table, *f, s.record, s.direct, &scratch, &v, &isBlank);
    if (rc != 0) {
        s.error = rc;
        return rc;
    }
    *blank = isBlank ? 1 : 0;
    if (!exprPutFieldValue(static_cast<int32_t>(f->desc.type), v, value))
        *blank = 1; // memos are no key material
    return 0;
}

} // namespace

struct OneField {
    int32_t number, type, size;
};
int32_t OneFieldName(const char *, const char *, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                     void *context) {
    const OneField &f = *static_cast<OneField *>(context);
    *fieldId = static_cast<uint32_t>(f.number);
    *type = f.type;
    *size = f.size;
    *caseFlag = 0;
    return 0;
}

// A one-part ascending key over a field of a pseudo-table (no case rule of a
// driver applies); null when the field cannot be a key.
KeyExpression *FieldKey(const AFieldEntry &f) {
    const int32_t type = ExprTypeOf(f.desc.type);
    if (type < 0)
        return nullptr;
    // A text value takes its characters and a zero byte. The field in the
    // code has the part's size, so that re-typing the key keeps it.
    const int32_t size = type == EXPR_TEXT ? f.desc.width + 1 : static_cast<int32_t>(f.valueSize);
    OneField of{f.driverFieldNumber, type, size};
    uint8_t code[64];
    int32_t length = sizeof code, parsed = 0;
    if (exprParse("F", &length, code, OneFieldName, nullptr, &parsed, &of) != 0)
        return nullptr;
    KeyExpression *k = nullptr;
    if (exprCreateS(&k) != 0)
        return nullptr;
    if (exprAddS(code, length, type, size, 1, &k) != 0) {
        exprDelS(k);
        return nullptr;
    }
    return k;
}

KeyExpression *FieldLinkKey(AJoin *join, uint32_t field, bool *owned) {
    *owned = false;
    const AFieldEntry *f = JoinGetField(join, field);
    if (!f)
        return nullptr;
    if (f->key)
        return f->key;
    *owned = true;
    // The key the document core makes for the field's index, so that a find
    // uses the index that exists (and one it makes serves the document too);
    // the join module makes none for pseudo-table fields.
    if (KeyExpression *k = JoinFieldKeyExpression(join, field))
        return k;
    return FieldKey(*f);
}

int32_t EvalRecordKey(const KeyExpression *key, const ATableDescriptor &table, const uint8_t *record, bool direct,
                      uint8_t **out) {
    LinkSource src;
    src.table = &table;
    src.record = record;
    src.direct = direct;
    *out = nullptr;
    const int32_t rc = exprEvalS(key, LinkField, &src, out);
    if (src.error)
        return src.error;
    if (rc != 0 || !*out)
        return rc ? rc : kDbSyntax;
    return 0;
}

namespace {

// ---------------------------------------------------------------------------
// Building the steps.

// Whether table t lies in the subtree of c (the join tree rooted at root).
bool InSubtree(AJoin *join, uint16_t root, uint16_t c, uint16_t t) {
    const uint16_t n = JoinGetTableCount(join);
    for (uint16_t x = t, guard = 0; x && x != root && guard <= n; x = JoinNextTableOnPath(join, root, x), ++guard)
        if (x == c)
            return true;
    return false;
}

uint16_t SubtreeFlags(AJoin *join, uint16_t root, uint16_t c, const FindResults &r) {
    uint16_t flags = 0;
    const uint16_t n = JoinGetTableCount(join);
    for (uint16_t t = 1; t <= n; ++t) {
        const bool sort = t < r.sortNeeded.size() && r.sortNeeded[t];
        const bool crit = t < r.criteriaNeeded.size() && r.criteriaNeeded[t];
        if ((sort || crit) && InSubtree(join, root, c, t))
            flags |= (sort ? 1 : 0) | (crit ? 2 : 0);
    }
    return flags;
}

int32_t SetUpStep(AJoin *join, FindResults::Step *s) {
    JoinLinkEnd *toEnd = JoinLinkEndBetween(join, s->to, s->from);
    JoinLinkEnd *fromEnd = JoinLinkEndBetween(join, s->from, s->to);
    if (!toEnd || !fromEnd || toEnd->index == 0)
        return kFndNoLinkIndex;
    s->toIndex = toEnd->index;
    s->toKey = EndKey(join, toEnd, &s->ownToKey);
    s->fromKey = EndKey(join, fromEnd, &s->ownFromKey);
    if (!s->toKey || !s->fromKey)
        return kDbNotAvailable; // a memo field cannot link
    s->convert = exprLayoutsDifferS(s->fromKey, s->toKey) != 0;
    const int32_t size = exprSizeS(s->toKey);
    if (size <= 0)
        return kDbSyntax;
    try {
        s->key.assign(static_cast<size_t>(size), 0);
    } catch (...) {
        return kDbNoMemory;
    }
    return 0;
}

int32_t BuildSteps(AJoin *join, uint16_t root, uint16_t a, uint16_t depth, FindResults *out) {
    const uint16_t n = JoinGetTableCount(join);
    for (uint16_t c = 1; c <= n; ++c) {
        if (c == a || c == root || JoinNextTableOnPath(join, root, c) != a)
            continue;
        const uint16_t flags = SubtreeFlags(join, root, c, *out);
        if (!flags)
            continue;
        FindResults::Step s;
        s.from = a;
        s.to = c;
        s.depth = depth;
        s.flags = flags;
        // The first criteria step of each depth may deliver several records
        // for one record above it: their combinations are tried in turn.
        if (flags & 2) {
            bool seen = false;
            for (const auto &o : out->steps)
                seen = seen || (o.depth == depth && (o.flags & 2));
            if (!seen)
                s.flags |= 4;
        }
        out->steps.push_back(std::move(s));
        if (int32_t rc = SetUpStep(join, &out->steps.back()))
            return rc;
        if (int32_t rc = BuildSteps(join, root, c, static_cast<uint16_t>(depth + 1), out))
            return rc;
    }
    return 0;
}

// Rebuilds the list from the tables marked as needed.
int32_t Rebuild(AJoin *join, uint16_t root, FindResults *r) {
    const uint16_t n = JoinGetTableCount(join);
    for (uint16_t t = 1; t <= n; ++t) {
        const bool wanted =
            (t < r->sortNeeded.size() && r->sortNeeded[t]) || (t < r->criteriaNeeded.size() && r->criteriaNeeded[t]);
        if (!wanted || JoinNextTableOnPath(join, root, t) != 0)
            continue;
        if (JoinBuildPathTable(join) != 0 || JoinNextTableOnPath(join, root, t) == 0)
            return kFndNoLinkIndex; // no link reaches the table
    }
    r->ReleaseKeys();
    r->steps.clear();
    return BuildSteps(join, root, root, 0, r);
}

// ---------------------------------------------------------------------------
// Running the steps.

struct Runner {
    FindCompositeRecord *composite;
    FindResults *results;
    AJoin *join;
};

// Sets the to-record of step i, and those of every deeper step below it, to
// empty records; returns the step after them.
size_t EmptyBelow(Runner &r, size_t i) {
    const uint16_t depth = r.results->steps[i].depth;
    size_t j = i;
    do {
        FindResults::Step &s = r.results->steps[j];
        s.matches = s.position = 0;
        FindCompositeRecord::Entry *e = EntryOf(r.composite, s.to);
        const ATableDescriptor *t = JoinGetTable(r.join, s.to);
        if (e && t && !e->buffer.empty()) {
            e->current = e->buffer.data();
            e->direct = false;
            DataBuffInit(t->fieldCount, t->handle ? t->handle->recordIdSize : 0, e->current);
        }
        ++j;
    } while (j < r.results->steps.size() && r.results->steps[j].depth > depth);
    return j;
}

// The link value of step s's from-record into s.key; false when it is blank.
int32_t LinkValue(Runner &r, FindResults::Step &s, bool *blank) {
    *blank = true;
    const ATableDescriptor *ft = JoinGetTable(r.join, s.from);
    FindCompositeRecord::Entry *fe = EntryOf(r.composite, s.from);
    if (!ft || !fe || !fe->current)
        return 0;
    uint8_t *k = nullptr;
    int32_t rc = EvalRecordKey(s.fromKey, *ft, fe->current, fe->direct, &k);
    if (rc != 0)
        return rc;
    if (s.convert) {
        rc = exprConvertValS(k, s.key.data(), s.fromKey, s.toKey);
        if (rc != 0)
            return 0; // a value the to-key cannot hold matches nothing
    } else {
        std::memcpy(s.key.data(), k, s.key.size());
    }
    *blank = exprIsBlankS(s.toKey, s.key.data()) != 0;
    return 0;
}

// Fetches the first matches of step i; sets *next to the step to perform
// after it.
int32_t Perform(Runner &r, size_t i, bool criteria, size_t *next) {
    FindResults::Step &s = r.results->steps[i];
    *next = i + 1;
    const ATableDescriptor *tt = JoinGetTable(r.join, s.to);
    FindCompositeRecord::Entry *te = EntryOf(r.composite, s.to);
    if (!tt || !tt->handle || !te || te->buffer.empty())
        return kDbSyntax; // FndResultsPrepare was not called
    bool blank = true;
    if (int32_t rc = LinkValue(r, s, &blank))
        return rc;
    int32_t count = 0;
    if (!blank) {
        count = criteria && (s.flags & 4) && s.batchCapacity ? static_cast<int32_t>(s.batchCapacity) : 1;
        count = std::min<int32_t>(count, static_cast<int32_t>(std::max<uint32_t>(te->capacity, 1)));
        const int32_t rc = XSearch(tt->handle, reinterpret_cast<void *>(static_cast<intptr_t>(s.toIndex)), s.key.data(),
                                   kSearchEqual, &count, static_cast<uint32_t>(te->buffer.size()), te->buffer.data());
        if (rc != 0)
            return rc;
    }
    if (count <= 0) {
        *next = EmptyBelow(r, i);
        return 0;
    }
    s.matches = static_cast<uint32_t>(count);
    s.position = 0;
    return FndCompositePosition(r.composite, s.to, 0);
}

// Performs steps from..end that carry flag.
int32_t PerformFrom(Runner &r, size_t from, uint16_t flag) {
    for (size_t i = from; i < r.results->steps.size();) {
        if (!(r.results->steps[i].flags & flag)) {
            ++i;
            continue;
        }
        size_t next = i + 1;
        if (int32_t rc = Perform(r, i, flag == 2, &next))
            return rc;
        i = next;
    }
    return 0;
}

// Moves step i to its next matching record: 0, 1000 none left, or an error.
int32_t Advance(Runner &r, size_t i) {
    FindResults::Step &s = r.results->steps[i];
    if (!(s.flags & 4) || s.matches == 0)
        return kDbNoMore;
    if (s.position + 1 < s.matches) {
        ++s.position;
        return FndCompositePosition(r.composite, s.to, s.position);
    }
    const ATableDescriptor *tt = JoinGetTable(r.join, s.to);
    FindCompositeRecord::Entry *te = EntryOf(r.composite, s.to);
    if (!tt || !tt->handle || !te || !te->current)
        return kDbSyntax;
    if (s.matches < std::max<uint32_t>(s.batchCapacity, 1) || exprIsBlankS(s.toKey, s.key.data()))
        return kDbNoMore; // the last search delivered less than it could: nothing follows
    // The current record is the batch's last: continue after it.
    uint8_t lastId[16] = {};
    const uint32_t idSize = std::min<uint32_t>(tt->handle->recordIdSize, sizeof lastId);
    std::memcpy(lastId, RecordBufferRecordId(te->current, tt->fieldCount), idSize);
    int32_t count = static_cast<int32_t>(std::max<uint32_t>(s.batchCapacity, 1));
    const int32_t rc =
        XSearchNext(tt->handle, reinterpret_cast<void *>(static_cast<intptr_t>(s.toIndex)), s.key.data(), s.key.data(),
                    lastId, kSearchEqual, &count, static_cast<uint32_t>(te->buffer.size()), te->buffer.data());
    if (rc != 0)
        return rc;
    if (count <= 0)
        return kDbNoMore;
    s.matches = static_cast<uint32_t>(count);
    s.position = 0;
    return FndCompositePosition(r.composite, s.to, 0);
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndSortResults(const KeyExpression *sortKey, uint16_t keyTable, KeyExpression **tableKey,
                               FindResults **results, uint16_t rootTable, AJoin *context) {
    if (!tableKey || !results)
        return kDbSyntax;
    *tableKey = nullptr;
    *results = nullptr;
    if (!sortKey || !context)
        return kDbSyntax;
    uint8_t *map = nullptr;
    int32_t rc = exprExtractS(sortKey, keyTable, tableKey, &map, context);
    if (rc != 0) {
        if (map)
            dfreeGFixed(map);
        return rc;
    }
    auto *res = new (std::nothrow) FindResults;
    if (!res) {
        if (map)
            dfreeGFixed(map);
        return kDbNoMemory;
    }
    res->sortNeeded.assign(256, 0);
    bool any = false;
    for (uint32_t t = 1; map && t <= 255; ++t)
        if (map[t - 1] && t != rootTable && t <= JoinGetTableCount(context)) {
            res->sortNeeded[t] = 1;
            any = true;
        }
    if (map)
        dfreeGFixed(map);
    if (!any) {
        delete res;
        return 0;
    }
    rc = Rebuild(context, rootTable, res);
    if (rc != 0) {
        delete res;
        exprDelS(*tableKey);
        *tableKey = nullptr;
        return rc;
    }
    *results = res;
    return 0;
}

namespace {

struct MarkWalk {
    AJoin *join;
    std::vector<uint8_t> *needed;
    int depth;
};

int32_t MarkField(uint8_t *operands, void *value) {
    auto *w = static_cast<MarkWalk *>(value);
    const uint32_t id = kst::LoadLE32(operands + 1);
    const uint16_t t = static_cast<uint16_t>(id >> 16);
    if (t == kTableCalc || t == kTableAlias) {
        const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(w->join, id);
        if (rec && rec->code && !(rec->flags & kCalcNoWalk) && w->depth < 16) {
            ++w->depth;
            WalkFields(rec->code, MarkField, w);
            --w->depth;
        }
        return 0;
    }
    if (t >= 1 && t < w->needed->size())
        (*w->needed)[t] = 1;
    return 0;
}

} // namespace

KST_API int32_t FndCriteriaResults(const uint8_t *find, uint16_t rootTable, FindResults **results, uint16_t,
                                   AJoin *context) {
    if (!results)
        return kDbSyntax;
    if (!IsCriteriaFind(find) || !context)
        return kDbSyntax;
    std::vector<uint8_t> needed(256, 0);
    MarkWalk w{context, &needed, 0};
    const uint16_t n = JoinGetTableCount(context);
    const uint16_t rows = Rd16(find, kFbRows);
    for (uint16_t r = 0; r < rows; ++r) {
        const uint16_t t = GridTable(find, GridRowAt(find, r));
        if (t >= 1 && t <= n)
            needed[t] = 1;
    }
    for (uint16_t i = 0; i < Rd16(find, kFbParts); ++i) {
        const uint8_t *p = PartAt(find, i);
        if (p[kFpOp] == 0)
            continue;
        uint8_t ref[5] = {0};
        kst::StoreLE32(ref + 1, MakeFieldID(Rd16(p, kFpTable), static_cast<uint16_t>(Rd16(p, kFpField) + 1)));
        MarkField(ref, &w);
        for (uint32_t o : {kFpOperand1, kFpOperand2}) {
            ExprOperand e;
            if (Rd16(p + o, kFoType) == kFndOperandExpr && OperandExpr(find, p + o, &e))
                WalkFields(const_cast<uint8_t *>(e.code), MarkField, &w);
        }
    }
    if (rootTable < needed.size())
        needed[rootTable] = 0;
    bool any = false;
    for (uint16_t t = 1; t <= n; ++t)
        any = any || needed[t];
    FindResults *res = *results;
    if (!any && !res)
        return 0;
    const bool fresh = res == nullptr;
    if (fresh) {
        res = new (std::nothrow) FindResults;
        if (!res)
            return kDbNoMemory;
    }
    res->criteriaNeeded = needed;
    const int32_t rc = Rebuild(context, rootTable, res);
    if (rc != 0) {
        if (fresh)
            delete res;
        else
            res->steps.clear();
        return rc;
    }
    *results = res;
    return 0;
}

KST_API int32_t FndResultsPrepare(FindCompositeRecord **composite, FindResults *results, AJoin *context) {
    if (!composite || !*composite || !results)
        return kDbSyntax;
    for (auto &s : results->steps) {
        if (!EntryOf(*composite, s.to)) {
            const ATableDescriptor *t = JoinGetTable(context, s.to);
            if (!t)
                return kDbSyntax;
            const uint32_t size = t->handle ? DataBuffRecSize(t->handle) : t->totalSize;
            int32_t capacity = (s.flags & 4) && size && size < 16384 ? static_cast<int32_t>(16384 / size) : 1;
            const int32_t rc = FndCompositeAdd(composite, s.to, &capacity, context);
            if (rc != 0)
                return rc;
            if (s.flags & 4)
                s.batchCapacity = static_cast<uint32_t>(capacity);
        } else if (s.flags & 4) {
            FindCompositeRecord::Entry *e = EntryOf(*composite, s.to);
            s.batchCapacity = std::max<uint32_t>(e->capacity, 1);
        }
    }
    // Tables that hold one record at a time are read through their record;
    // batches through the composite's current record.
    for (auto &s : results->steps) {
        FindCompositeRecord::Entry *from = EntryOf(*composite, s.from), *to = EntryOf(*composite, s.to);
        s.fromRecord = from && from->capacity <= 1 ? from->current : nullptr;
        s.toRecord = to && to->capacity <= 1 ? to->current : nullptr;
    }
    return 0;
}

KST_API int32_t FndResultsApplySort(FindCompositeRecord *composite, FindResults *results, AJoin *context) {
    if (!results)
        return 0;
    Runner r{composite, results, context};
    return PerformFrom(r, 0, 1);
}

KST_API int32_t FndResultsFirst(FindCompositeRecord *composite, FindResults *results, AJoin *context) {
    if (!results)
        return 0;
    Runner r{composite, results, context};
    return PerformFrom(r, 0, 2);
}

KST_API int32_t FndResultsNext(FindCompositeRecord *composite, FindResults *results, AJoin *context) {
    if (!results)
        return kDbNoMore;
    Runner r{composite, results, context};
    // The latest criteria step with a further record advances; every
    // criteria step after it starts again from its first match.
    for (size_t i = results->steps.size(); i-- > 0;) {
        if (!(results->steps[i].flags & 2))
            continue;
        const int32_t rc = Advance(r, i);
        if (rc == kDbNoMore)
            continue;
        if (rc != 0)
            return rc;
        for (size_t k = i + 1; k < results->steps.size();) {
            if (!(results->steps[k].flags & 2)) {
                ++k;
                continue;
            }
            size_t next = k + 1;
            if (int32_t e = Perform(r, k, true, &next))
                return e;
            k = next;
        }
        return 0;
    }
    return kDbNoMore;
}

KST_API uint32_t FndResultsStep(const FindResults *results, uint32_t n, uint16_t *from, uint16_t *to, uint16_t *flags) {
    if (!results || n >= results->steps.size())
        return 0;
    const auto &s = results->steps[n];
    if (from)
        *from = s.from;
    if (to)
        *to = s.to;
    if (flags)
        *flags = s.flags;
    return s.batchCapacity;
}

KST_API uint32_t FndResultsCount(const FindResults *results) {
    return results ? static_cast<uint32_t>(results->steps.size()) : 0;
}

KST_API void FndResultsFree(FindResults *results) { delete results; }
