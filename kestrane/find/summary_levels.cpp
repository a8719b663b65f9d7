// Finds and sorts over summaries (see summary_levels.h).
#include "kestrane/find/summary_levels.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_block_access.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"

namespace {

uint16_t CriteriaParts(const uint8_t *find) { return findblock::IsCriteriaFind(find) ? findblock::PartCount(find) : 0; }

// The found set of records made for a summary level or sort: the view's
// plan built over it and every group computed.
class LevelSet {
  public:
    explicit LevelSet(const FindPlanContext &context) : context_(context) {}
    ~LevelSet() {
        FreeIfSet(record_);
        if (set_)
            FreeFoundSet(set_);
    }
    LevelSet(const LevelSet &) = delete;
    LevelSet &operator=(const LevelSet &) = delete;

    // 0, -999 or a status.
    int32_t Start(const FoundSetRecord &records) {
        set_ = CreateFoundSet(context_.join, context_.mainTable);
        record_ = AllocJoinRecord(context_.join, kJoinRecordFull);
        if (!set_ || !record_)
            return kDbNoMemory;
        try {
            set_->recordIds = records.ids;
        } catch (...) {
            return kDbNoMemory;
        }
        set_->idSize = records.idSize;
        set_->listed = true;
        set_->largestCount = records.Count();
        set_->exact = true;
        SummaryPlanSource source = *context_.summarySource;
        source.findMode = false;
        source.answerSortQuestion = true; // the set has no sort of its own to keep
        FindSortState *state = FindSortStateOf(set_, true);
        if (!state)
            return kDbNoMemory;
        if (RebuildSummaryPlan(state, source) != 1)
            return kDbNotAvailable;
        if (int32_t rc = ComputeAllSummaries(set_))
            return rc;
        JoinRecordSetFoundSet(record_, set_);
        return 0;
    }
    // Moves to record n (in order from 0); false when it cannot be read.
    bool Move(int32_t n) {
        return n == 0 ? ReadFirstRecordForObject(record_, context_.mainTable) != 0
                      : ReadNextRecordForObject(record_, context_.mainTable) != 0;
    }
    AJoinRecord *Record() const { return record_; }
    AFoundSet *Set() const { return set_; }
    PanelContainer *Root() const { return context_.summarySource->root; }

  private:
    const FindPlanContext &context_;
    AFoundSet *set_ = nullptr;
    AJoinRecord *record_ = nullptr;
};

// The record with the panel's context for the time of a scope (the record
// itself without a panel).
class PanelRecord {
  public:
    PanelRecord(AJoinRecord *record, const PanelEntry *panel, PanelContainer *root)
        : work_(panel ? MakeWorkRecord(record, panel, root) : nullptr), record_(panel ? work_ : record) {}
    ~PanelRecord() { FreeWorkRecord(work_); }
    PanelRecord(const PanelRecord &) = delete;
    PanelRecord &operator=(const PanelRecord &) = delete;
    AJoinRecord *get() const { return record_; }

  private:
    AJoinRecord *work_;
    AJoinRecord *record_;
};

bool LevelScanCancelled(int32_t done) {
    const HostServices &h = JoinHooks().services;
    return h.progressStep && h.progressStep(done) != 0;
}

// Visits the first count records of level in order, each with panel's
// context (the record itself without a panel). 0, -999 or a status.
template <class Visit>
int32_t ForEachPanelRecord(LevelSet &level, int32_t count, const PanelEntry *panel, Visit visit) {
    for (int32_t i = 0; i < count; ++i) {
        if (LevelScanCancelled(i + 1))
            return kFindStatusCancelled;
        if (!level.Move(i))
            return kDbNotAvailable;
        PanelRecord record(level.Record(), panel, level.Root());
        if (!record.get())
            return kDbNoMemory;
        visit(i, record.get());
    }
    return 0;
}

// The band of the root container whose group a summary field shown there
// runs over: a band breaking by a field or a count that shows the field.
// Bands of one group all stand for it; none when no such band shows the
// field, or bands of two groups do (which one is meant is not known: the
// whole found set then, as for the bands over every record).
PanelEntry *GroupBandShowing(const SummaryPlanSource &source, FieldID field) {
    PanelEntry *found = nullptr;
    for (size_t i = 0; i < source.placeCount; ++i) {
        const SummaryFieldPlace &at = source.places[i];
        if (at.field != field || (at.container && at.container != source.root) || !(at.areaCode & kPanelCodeBit))
            continue;
        PanelEntry *panel = FindPanelEntry(source.root, at.areaCode);
        const uint16_t kind = panel ? PanelGroupKind(panel->flags) : uint16_t(kGroupNone);
        if (kind != kGroupByField && kind != kGroupEveryN)
            continue;
        if (found && (PanelGroupKind(found->flags) != kind || found->breakKey != panel->breakKey))
            return nullptr;
        found = panel;
    }
    return found;
}

// The summary field a key part reads (0 for none).
struct PartFields {
    AJoin *join;
    FieldID summary = 0;
};
int32_t FindSummaryReference(uint8_t *operands, void *context) {
    auto *p = static_cast<PartFields *>(context);
    const FieldID f = kst::LoadLE32(operands + 1);
    if (!p->summary && SummaryFieldLevel(p->join, f) >= 0)
        p->summary = f;
    return 0;
}
FieldID PartSummaryField(AJoin *join, const uint8_t *code, int32_t length) {
    std::vector<uint8_t> scratch(code, code + length);
    PartFields p{join};
    exprFindFld(scratch.data(), FindSummaryReference, &p);
    return p.summary;
}

// A key of one part.
KeyExpression *OnePartKey(const uint8_t *code, int32_t length, int32_t type, int32_t size, int32_t direction) {
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0)
        return nullptr;
    if (exprAddS(code, length, type, size, direction, &key) != 0) {
        exprDelS(key);
        return nullptr;
    }
    return key;
}

// The plan entry whose groups enclose the groups of panel most closely: the
// innermost group among those of the root's other panels that are outer to
// panel's (ComparePanelGroups); 0 when none is.
uint16_t EnclosingEntry(AFoundSet *set, PanelContainer *root, const PanelEntry *panel) {
    const uint16_t own = panel ? NodeForPanel(set, root, panel) : 0;
    if (!own)
        return 0;
    const PanelEntry *best = nullptr;
    uint16_t bestEntry = 0;
    for (uint16_t i = 0; i < root->panelCount && i < kContainerPanelMax; ++i) {
        const PanelEntry *q = &root->panels[i];
        const uint16_t entry = NodeForPanel(set, root, q);
        if (!entry || entry == own || ComparePanelGroups(set, root, q, root, panel) <= 0)
            continue;
        if (!best || ComparePanelGroups(set, root, best, root, q) > 0) {
            best = q;
            bestEntry = entry;
        }
    }
    return bestEntry;
}

} // namespace

bool SummaryAwareFinds(const AJoin *join) { return join && (join->flags2 & kJoinSummaryAwareFinds); }

FieldID FindPartField(const uint8_t *find, int32_t part) {
    if (part < 0 || part >= CriteriaParts(find))
        return 0;
    return findblock::PartField(findblock::PartOf(find, uint32_t(part)));
}

std::vector<int32_t> SummaryConditionParts(AJoin *join, const uint8_t *find) {
    std::vector<int32_t> parts;
    for (int32_t i = 0; i < CriteriaParts(find); ++i)
        if (findblock::PartOf(find, uint32_t(i))[findblock::kPartOp] != kFndUndefined &&
            SummaryFieldLevel(join, FindPartField(find, i)) >= 0)
            parts.push_back(i);
    return parts;
}

uint8_t *FindLevelCopy(const uint8_t *find, const std::vector<int32_t> &parts, int32_t keep) {
    uint8_t *copy = FndCopyList(find);
    if (!copy)
        return nullptr;
    for (size_t i = 0; i < parts.size(); ++i)
        if (int32_t(i) != keep && parts[i] < CriteriaParts(copy))
            findblock::PartOf(copy, uint32_t(parts[i]))[findblock::kPartOp] = kFndUndefined;
    return copy;
}

PanelEntry *SummaryFieldPanel(const SummaryPlanSource &source, FieldID field) {
    if (!source.root || SummaryFieldLevel(source.join, field) < 0)
        return nullptr;
    // The head of the field's owner references names the panel.
    if (const OwnerRef *ref = FieldOwnerRefs(source.join, field); ref && ref->view && !ref->pending)
        return ref->container == source.root ? FindPanelEntry(source.root, ref->index) : nullptr;
    const int32_t part = SummaryPartOfField(source.join, field, 0);
    if (part & kPanelCodeBit)
        return FindPanelEntry(source.root, uint16_t(part));
    // Else where the view shows it: the field's value in a band is its
    // group's, and so is what a condition typed in that band tests.
    return GroupBandShowing(source, field);
}

int32_t FilterBySummaryLevel(const FindPlanContext &context, uint8_t *levelFind, FieldID field, FoundSetRecord *out) {
    if (!context.summarySource || out->Count() == 0)
        return 0;
    LevelSet level(context);
    if (int32_t rc = level.Start(*out))
        return rc;
    const PanelEntry *panel = SummaryFieldPanel(*context.summarySource, field);
    std::vector<uint8_t> ids;
    try {
        if (int32_t rc = ForEachPanelRecord(level, out->Count(), panel, [&](int32_t i, AJoinRecord *record) {
                if (EvalFindOnRecord(levelFind, record))
                    ids.insert(ids.end(), out->Id(i), out->Id(i) + out->idSize);
            }))
            return rc;
    } catch (...) {
        return kDbNoMemory;
    }
    out->ids.swap(ids);
    return 0;
}

bool SplitSummaryKey(const SummaryPlanSource &source, const KeyExpression *key, KeyExpression **plainKey,
                     KeyExpression **summaryKey) {
    *plainKey = *summaryKey = nullptr;
    if (!key)
        return true;
    for (uint32_t i = 0; i < exprPartCountS(key); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(key, i, &code, &length, &type, &size, &direction) != 0)
            continue;
        const FieldID summary = PartSummaryField(source.join, code, length);
        // A summary placed in no panel has no groups to order: dropped.
        if (summary && !SummaryFieldPanel(source, summary))
            continue;
        KeyExpression **to = summary ? summaryKey : plainKey;
        if ((!*to && exprCreateS(to) != 0) || exprAddS(code, length, type, size, direction, to) != 0) {
            for (KeyExpression **k : {plainKey, summaryKey})
                if (*k) {
                    exprDelS(*k);
                    *k = nullptr;
                }
            return false;
        }
    }
    return true;
}

int32_t SortGroupsBySummaries(const FindPlanContext &context, const KeyExpression *summaryKey, FoundSetRecord *out) {
    if (!context.summarySource || !summaryKey || out->Count() < 2)
        return 0;
    // One key per part, each evaluated in its own field's panel, and the
    // plan entry whose groups enclose that panel's (0 none): a part orders
    // its groups within their enclosing group, which stays where it is.
    struct Part {
        KeyExpression *key;
        const PanelEntry *panel;
        int32_t size;
        uint16_t enclosing;
    };
    std::vector<Part> parts;
    struct FreeParts {
        std::vector<Part> &parts;
        ~FreeParts() {
            for (Part &p : parts)
                exprDelS(p.key);
        }
    } freeParts{parts};
    size_t width = 0;
    try {
        for (uint32_t i = 0; i < exprPartCountS(summaryKey); ++i) {
            const uint8_t *code = nullptr;
            int32_t length = 0, type = 0, size = 0, direction = 0;
            if (exprPartS(summaryKey, i, &code, &length, &type, &size, &direction) != 0)
                continue;
            KeyExpression *key = OnePartKey(code, length, type, size, direction);
            if (!key)
                return kDbNoMemory;
            parts.push_back(Part{key, nullptr, exprSizeS(key), 0});
            parts.back().panel =
                SummaryFieldPanel(*context.summarySource, PartSummaryField(context.join, code, length));
            width += size_t(std::max(parts.back().size, 0));
        }
    } catch (...) {
        return kDbNoMemory;
    }
    LevelSet level(context);
    if (int32_t rc = level.Start(*out))
        return rc;
    for (Part &p : parts)
        p.enclosing = EnclosingEntry(level.Set(), level.Root(), p.panel);
    const int32_t count = out->Count();
    std::vector<uint8_t> values;
    // Per record and part: the slot of its enclosing group (slots follow
    // the records' order, so they order the enclosing groups as they are).
    std::vector<uint32_t> groups;
    std::vector<int32_t> order;
    try {
        values.assign(width * size_t(count), 0);
        groups.assign(parts.size() * size_t(count), 0);
        order.resize(size_t(count));
    } catch (...) {
        return kDbNoMemory;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (LevelScanCancelled(i + 1))
            return kFindStatusCancelled;
        if (!level.Move(i))
            return kDbNotAvailable;
        uint8_t *at = values.data() + width * size_t(i);
        for (size_t k = 0; k < parts.size(); ++k) {
            const Part &p = parts[k];
            PanelRecord record(level.Record(), p.panel, level.Root());
            if (!record.get())
                return kDbNoMemory;
            EvalKeyOnRecord(p.key, record.get(), at, uint32_t(p.size));
            at += p.size;
            if (p.enclosing)
                groups[parts.size() * size_t(i) + k] =
                    GetPositionWord(level.Set(), p.enclosing, i) & kPositionOffsetMask;
        }
        order[size_t(i)] = i;
    }
    // Stable: a group's records share their values, so they stay together.
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const uint8_t *va = values.data() + width * size_t(a), *vb = values.data() + width * size_t(b);
        for (size_t k = 0; k < parts.size(); ++k) {
            const uint32_t ga = groups[parts.size() * size_t(a) + k], gb = groups[parts.size() * size_t(b) + k];
            if (ga != gb)
                return ga < gb;
            if (const int32_t c = exprCmpValS(va, vb, parts[k].key))
                return c < 0;
            va += parts[k].size;
            vb += parts[k].size;
        }
        return false;
    });
    std::vector<uint8_t> ids;
    try {
        ids.reserve(out->ids.size());
        for (int32_t i : order)
            ids.insert(ids.end(), out->Id(i), out->Id(i) + out->idSize);
    } catch (...) {
        return kDbNoMemory;
    }
    out->ids.swap(ids);
    return 0;
}

int32_t EvalKeyInPanelGroups(const FindPlanContext &context, const SummaryPlanSource &source, const KeyExpression *key,
                             const PanelEntry *panel, const FoundSetRecord &out,
                             std::vector<std::vector<uint8_t>> *values) {
    const int32_t size = key ? exprSizeS(key) : 0;
    if (size <= 0)
        return kDbNotAvailable;
    FindPlanContext grouped = context;
    grouped.summarySource = &source;
    LevelSet level(grouped);
    if (int32_t rc = level.Start(out))
        return rc;
    try {
        values->assign(size_t(out.Count()), std::vector<uint8_t>(size_t(size), 0));
    } catch (...) {
        return kDbNoMemory;
    }
    return ForEachPanelRecord(level, out.Count(), panel, [&](int32_t i, AJoinRecord *record) {
        EvalKeyOnRecord(const_cast<KeyExpression *>(key), record, (*values)[size_t(i)].data(), uint32_t(size));
    });
}
