// Multi-table find: criteria on several tables of the query context. The
// join tree rooted at the main table is walked bottom-up; each table's
// found records become the set of their link-field values, and the parent
// keeps only the records whose link field takes one of them (read through
// the parent's link-field index). Subtrees whose tables the driver can join
// are handed to it as one extended query. The requests' results are united.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_exec_record.h"
#include "dataobj/find/fnd_read_cache.h"
#include "dataobj/state/state.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

const HostServices &Host() { return State().host; }

bool Cancelled() {
    const HostServices &h = Host();
    return h.progressStep && h.progressStep(1) != 0;
}

int32_t DefaultCallback(const uint8_t *recordRef, const uint8_t **key, void *) {
    *key = recordRef;
    return 0;
}

// A list left on the stack by a table for its parent.
struct Pending {
    FoundSetList *list;
    uint16_t table;
};

struct JoinRun {
    uint8_t *find = nullptr;
    AJoin *join = nullptr;
    uint16_t main = 0;
    int32_t request = 0;
    std::vector<Pending> stack;
    FndJoinPairs pairs{};
    const KeyExpression *sortKey = nullptr;
    int32_t sortPlacement = 0; // 0 undecided, 1 a driver selection sorts, 2 sorted here
    int32_t candidates = 0;
};

void SetCurrentSlot(uint8_t *find, int32_t slot) { Wr32(find, kFbTempCurrent, static_cast<uint32_t>(slot)); }

bool SlotOpen(const uint8_t *find, int32_t slot) { return Rd32(find, TempHandleAt(static_cast<uint32_t>(slot))) != 0; }

const ATableDescriptor *Table(JoinRun &r, uint16_t t) {
    const ATableDescriptor *d = JoinGetTable(r.join, t);
    return d && d->handle ? d : nullptr;
}

// The tree: the parent of t on its path toward the main table (0: none).
uint16_t ParentOf(JoinRun &r, uint16_t t) {
    if (t == r.main)
        return 0;
    const TableID next = JoinNextTableOnPath(r.join, r.main, t);
    return next == t ? 0 : next;
}

// The end of the link between t and other that lies on t's side.
JoinLinkEnd *EndOn(JoinRun &r, uint16_t t, uint16_t other) {
    JoinLink *l = JoinGetLinkBetween(r.join, t, other);
    if (!l)
        return nullptr;
    return l->ends[0].table == t ? &l->ends[0] : l->ends[1].table == t ? &l->ends[1] : nullptr;
}

bool OffersQueries(const ATableDescriptor *t) {
    int32_t v = 0;
    return t && XGetTableProperty(t->handle, kTablePropDriverQueries, &v) == 0 && v != 0;
}

void FreeTop(JoinRun &r, size_t n) {
    for (size_t i = 0; i < n && !r.stack.empty(); ++i) {
        FndListFree(r.stack.back().list);
        r.stack.pop_back();
    }
}

// Adds a record ID or, with evaluate, a record buffer's link value.
int32_t ReadOne(TableHandle *h, const uint8_t *id, std::vector<uint8_t> &buf) {
    int32_t one = 1;
    const int32_t rc = XReadRecord(h, &one, id, static_cast<uint32_t>(buf.size()), buf.data(), 0);
    if (rc != 0)
        return rc;
    return one == 1 ? 0 : kDbNotAvailable;
}

uint32_t RecordRoom(const ATableDescriptor &t) {
    return std::max<uint32_t>(DataBuffRecSize(t.handle), t.handle->recordSize);
}

// The records of table t that pass one request's chain, among those of
// restrict when given (the list is consumed). The indexes answer when they
// can; otherwise every candidate record is tested.
int32_t TableFind(JoinRun &r, uint16_t t, const uint8_t *chain, FoundSetList *restrict, FoundSetList **out) {
    *out = nullptr;
    const ATableDescriptor *d = Table(r, t);
    if (!d)
        return kDbSyntax;
    const int32_t first = PartNumber(r.find, chain);
    if (first < 0)
        return kDbSyntax;
    FoundSetList *list = nullptr;
    bool recheck = true;
    int32_t single = 0;
    if (FndIdxCountFields(r.find, first, 1, &single, t, r.join) > 0) {
        int32_t again = 0;
        const int32_t rc = FndIdxBuildList(r.find, first, &again, &list, restrict, 1, t, r.join);
        if (rc == kDbDeclined) {
            FndListFree(restrict);
            return rc;
        }
        if (rc == 0 && list) {
            FndListFree(restrict);
            restrict = list; // narrowed below when the index did not answer everything
            list = nullptr;
            recheck = again != 0;
        } else {
            FndListFree(list);
            list = nullptr;
        }
        for (int32_t p = first; p < Rd16(r.find, kFbParts); ++p)
            PartAt(r.find, static_cast<uint32_t>(p))[kFpOperand1 + kFoMark] = 0;
        if (rc == 0 && !recheck) {
            *out = restrict;
            return 0;
        }
    }
    // Test each candidate against the chain: a phase of the find (with the
    // sort to come, when there is one).
    if (Host().progressMessage)
        Host().progressMessage(r.sortKey ? 2 : 1);
    FindCompositeRecord *composite = nullptr;
    if (FndCompositeNew(&composite) != 0) {
        FndListFree(restrict);
        return kDbNoMemory;
    }
    const uint32_t room = RecordRoom(*d);
    int32_t capacity = static_cast<int32_t>(std::max<uint32_t>(kBatchBytes / std::max(room, 1u), 1));
    int32_t rc = FndCompositeAdd(&composite, t, &capacity, r.join);
    if (rc == 0)
        rc = FndListCreate(r.find, static_cast<int16_t>(t), kFndListModeRecords, 0, &list, r.join);
    uint32_t bufferSize = 0;
    uint8_t *buffer = rc == 0 ? FndCompositeBuffer(composite, t, &bufferSize) : nullptr;
    if (rc == 0 && (!buffer || bufferSize < room))
        rc = kDbNoMemory;
    auto test = [&](uint8_t *record, const uint8_t *id) -> int32_t {
        if (++r.candidates % kCancelEvery == 0 && Cancelled())
            return kDbDeclined;
        if (int32_t e = FndCompositeSetRecord(composite, t, record))
            return e;
        const int32_t holds = FndEvalChain(r.find, composite, chain, 0, 0, nullptr, nullptr, nullptr, r.join);
        if (holds < 0)
            return holds;
        return holds ? FndListAdd(list, id, 0, nullptr) : 0;
    };
    if (rc == 0 &&restrict) {
        std::vector<uint8_t> one(room);
        rc = FndListReset(restrict);
        while (rc == 0) {
            const uint8_t *id = nullptr;
            rc = FndListNext(restrict, &id);
            if (rc != 0)
                break;
            std::vector<uint8_t> held(id, id + d->handle->recordIdSize);
            if ((rc = ReadOne(d->handle, held.data(), one)) == 0)
                rc = test(one.data(), held.data());
        }
        if (rc == kDbNoMore)
            rc = 0;
    } else if (rc == 0) {
        std::vector<uint8_t> last;
        for (bool firstBatch = true; rc == 0; firstBatch = false) {
            int32_t n = capacity;
            rc = firstBatch ? XReadFirst(d->handle, 0, &n, bufferSize, buffer)
                            : XReadNext(d->handle, 0, nullptr, last.data(), &n, bufferSize, buffer);
            if (rc != 0 || n <= 0)
                break;
            if (n > capacity) {
                rc = kDbSyntax;
                break;
            }
            size_t offset = 0;
            const uint32_t header = RecordBufferHeaderSize(d->handle->fieldCount, d->handle->recordIdSize);
            for (int32_t i = 0; i < n && rc == 0; ++i) {
                if (offset + 4 > bufferSize) {
                    rc = kDbSyntax;
                    break;
                }
                uint8_t *record = buffer + offset;
                const uint32_t used = Rd32(record, 0);
                if (used < header || used > bufferSize - offset) {
                    rc = kDbSyntax;
                    break;
                }
                const uint8_t *id = RecordBufferRecordId(record, d->handle->fieldCount);
                last.assign(id, id + d->handle->recordIdSize);
                rc = test(record, last.data());
                offset += used;
            }
        }
    }
    FndCompositeFree(composite);
    FndMemoCacheEmpty(r.find);
    FndListFree(restrict);
    if (rc != 0) {
        FndListFree(list);
        return rc;
    }
    *out = list;
    return 0;
}

// A record list of t turned into its link values (each once), pushed on
// the stack. The record list is freed.
int32_t KeyList(JoinRun &r, uint16_t t, FoundSetList *records, uint32_t linkField) {
    const ATableDescriptor *d = Table(r, t);
    FoundSetList *values = nullptr;
    int32_t rc =
        d ? FndListCreate(r.find, static_cast<int16_t>(t), kFndListModeJoinKey, linkField, &values, r.join) : kDbSyntax;
    if (rc == 0) {
        std::vector<uint8_t> one(std::max<uint32_t>(RecordRoom(*d), 8192));
        rc = FndListReset(records);
        while (rc == 0) {
            const uint8_t *id = nullptr;
            rc = FndListNext(records, &id);
            if (rc != 0)
                break;
            std::vector<uint8_t> held(id, id + d->handle->recordIdSize);
            if ((rc = ReadOne(d->handle, held.data(), one)) == 0)
                rc = FndListAdd(values, one.data(), 1, nullptr);
        }
        if (rc == kDbNoMore)
            rc = 0;
    }
    FndListFree(records);
    if (rc != 0) {
        FndListFree(values);
        return rc;
    }
    r.stack.push_back({values, t});
    return 0;
}

// The records of t joined to every one of the top `children` lists of the
// stack (which are freed and popped).
int32_t ByChildren(JoinRun &r, uint16_t t, size_t children, FoundSetList **out) {
    *out = nullptr;
    const ATableDescriptor *d = Table(r, t);
    if (!d)
        return kDbSyntax;
    FoundSetList *result = nullptr;
    const uint32_t idSize = d->handle->recordIdSize;
    int32_t rc = 0;
    for (size_t c = 0; c < children && rc == 0; ++c) {
        const Pending child = r.stack.back();
        JoinLinkEnd *mine = EndOn(r, t, child.table), *theirs = EndOn(r, child.table, t);
        if (!mine || !theirs) {
            rc = kDbSyntax;
            break;
        }
        if (mine->index == 0) {
            rc = kFndNoLinkIndex;
            break;
        }
        bool ownMine = false, ownTheirs = false;
        KeyExpression *myKey = FieldLinkKey(r.join, mine->field, &ownMine);
        KeyExpression *theirKey = FieldLinkKey(r.join, theirs->field, &ownTheirs);
        FoundSetList *target = nullptr;
        if (!myKey || !theirKey)
            rc = kDbNotAvailable;
        else
            rc = FndListCreate(r.find, static_cast<int16_t>(t), kFndListModeRecords, 0, &target, r.join);
        const uint32_t keySize = myKey ? static_cast<uint32_t>(exprSizeS(myKey)) : 0;
        const uint32_t entrySize = idSize + keySize;
        if (rc == 0 && (entrySize == 0 || entrySize + keySize >= 8192))
            rc = kFndListKeyTooLong;
        const int32_t capacity = rc == 0 ? static_cast<int32_t>((8192 - keySize) / entrySize) : 0;
        std::vector<uint8_t> batch(rc == 0 ? static_cast<size_t>(capacity) * entrySize : 0);
        std::vector<uint8_t> value(keySize + 1), last;
        if (rc == 0)
            rc = FndListReset(child.list);
        for (;;) {
            const uint8_t *v = nullptr;
            rc = FndListNext(child.list, &v);
            if (rc != 0)
                break;
            if (++r.candidates % kCancelEvery == 0 && Cancelled()) {
                rc = kDbDeclined;
                break;
            }
            // A blank value joins nothing.
            if (v[0] & KEY_BLANK_FLAG)
                continue;
            std::fill(value.begin(), value.end(), 0);
            if (exprConvertValS(v, value.data(), theirKey, myKey) != 0) {
                rc = kDbSyntax;
                break;
            }
            for (bool firstBatch = true; rc == 0; firstBatch = false) {
                int32_t n = capacity;
                rc = firstBatch ? XSearchIdx(d->handle, static_cast<DrvArg>(mine->index), value.data(), kSearchEqual,
                                             &n, batch.data())
                                : XSearchNextIdx(d->handle, static_cast<DrvArg>(mine->index), value.data(),
                                                 last.data() + idSize, last.data(), kSearchEqual, &n, batch.data());
                if (rc != 0 || n <= 0)
                    break;
                if (n > capacity) {
                    rc = kDbSyntax;
                    break;
                }
                for (int32_t i = 0; i < n && rc == 0; ++i)
                    rc = FndListAdd(target, batch.data() + static_cast<size_t>(i) * entrySize, 0, nullptr);
                const uint8_t *e = batch.data() + static_cast<size_t>(n - 1) * entrySize;
                last.assign(e, e + entrySize);
            }
        }
        if (rc == kDbNoMore)
            rc = 0;
        if (ownMine && myKey)
            exprDelS(myKey);
        if (ownTheirs && theirKey)
            exprDelS(theirKey);
        if (rc == 0) {
            if (!result) {
                result = target;
            } else {
                rc = FndListIntersect(result, target);
                FndListFree(target);
            }
        } else {
            FndListFree(target);
        }
        FreeTop(r, 1);
    }
    if (rc != 0) {
        FndListFree(result);
        return rc;
    }
    *out = result;
    return 0;
}

// Raises the field number of a key's field references by one (link keys
// read fields from 0, the resolver counts them from 1).
int32_t ShiftField(uint8_t *operands, void *) {
    const uint32_t id = kst::LoadLE32(operands + 1);
    kst::StoreLE32(operands + 1, (id & 0xFFFF0000u) | ((id + 1) & 0xFFFFu));
    return 0;
}

int32_t CollectTable(uint8_t *operands, void *value) {
    auto &tables = *static_cast<std::vector<uint16_t> *>(value);
    const uint16_t t = static_cast<uint16_t>(kst::LoadLE32(operands + 1) >> 16);
    if (std::find(tables.begin(), tables.end(), t) == tables.end())
        tables.push_back(t);
    return 0;
}

// Whether the driver can sort t's selection by the sort key: every field of
// the key lies in t or in a child of t in the tree that the driver joins to
// t. *joins receives those children.
bool SortFieldsJoinable(JoinRun &r, uint16_t t, std::vector<uint16_t> *joins) {
    KeyExpression *probe = CopyKeyExact(r.sortKey);
    if (!probe)
        return false;
    std::vector<uint16_t> tables;
    exprFindFldS(probe, CollectTable, &tables);
    exprDelS(probe);
    const ATableDescriptor *d = Table(r, t);
    for (uint16_t other : tables) {
        if (other == t)
            continue;
        const ATableDescriptor *o = other >= 1 && other <= 255 ? Table(r, other) : nullptr;
        if (!o || ParentOf(r, other) != t || XExtJoinTrue(d->handle, reinterpret_cast<DrvArg>(o->handle)) <= 0)
            return false;
        joins->push_back(other);
    }
    return true;
}

// Adds to t's selection the join toward a table that holds sort fields
// (once per pair of tables, as every join of the find).
int32_t AddSortJoin(JoinRun &r, uint16_t t, void *selection, uint16_t other) {
    const int32_t fresh = FndJoinPairNew(&r.pairs, t, other);
    if (fresh != 1)
        return fresh == 0 ? 0 : fresh;
    const ATableDescriptor *d = Table(r, t), *o = Table(r, other);
    JoinLinkEnd *mine = EndOn(r, t, other), *theirs = EndOn(r, other, t);
    if (!d || !o || !mine || !theirs)
        return kDbSyntax;
    bool ownMine = false, ownTheirs = false;
    KeyExpression *myKey = FieldLinkKey(r.join, mine->field, &ownMine);
    KeyExpression *theirKey = FieldLinkKey(r.join, theirs->field, &ownTheirs);
    const int32_t rc = myKey && theirKey
                           ? XExtAddJoin(d->handle, reinterpret_cast<DrvArg>(selection),
                                         reinterpret_cast<DrvArg>(d->handle), reinterpret_cast<DrvArg>(myKey),
                                         reinterpret_cast<DrvArg>(o->handle), reinterpret_cast<DrvArg>(theirKey))
                           : kDbNotAvailable;
    if (ownMine && myKey)
        exprDelS(myKey);
    if (ownTheirs && theirKey)
        exprDelS(theirKey);
    return rc;
}

// The table's selection with its children's selections combined and
// joined, handed to the driver. The children's lists stay on the stack
// when it fails (the caller joins them here instead).
int32_t ExtSubtree(JoinRun &r, uint16_t t, size_t children, const KeyExpression *condition, uint32_t linkField,
                   FoundSetList **out) {
    *out = nullptr;
    const ATableDescriptor *d = Table(r, t);
    TableHandle *h = d->handle;
    const bool child = linkField != 0;
    // Every join must be handed over; a full pair table keeps the subtree here.
    int32_t newPairs = 0;
    for (size_t i = 0; i < children; ++i) {
        FndJoinPairs probe = r.pairs;
        const uint16_t other = r.stack[r.stack.size() - 1 - i].table;
        if (FndJoinPairNew(&probe, t, other) != 0)
            ++newPairs;
    }
    if (r.pairs.count + newPairs > kFndJoinPairMax)
        return kFndJoinPairsFull;
    // Pairs count as joined only when the selection is made.
    const FndJoinPairs pairsBefore = r.pairs;
    FndResolverContext resolver{nullptr, r.join};
    KeyExpression *owned = nullptr;
    const KeyExpression *key = nullptr;
    bool sorts = false;
    std::vector<uint16_t> sortJoins;
    if (child) {
        bool own = false;
        KeyExpression *link = FieldLinkKey(r.join, linkField, &own);
        owned = link ? CopyKeyExact(link) : nullptr;
        if (own && link)
            exprDelS(link);
        if (!owned)
            return kDbNoMemory;
        exprFindFldS(owned, ShiftField, nullptr);
        key = owned;
        resolver.fixed = h;
    } else if (r.sortKey && r.sortPlacement == 0) {
        // The driver sorts when it can reach every field of the sort key.
        sorts = SortFieldsJoinable(r, t, &sortJoins);
        if (sorts)
            key = r.sortKey;
        else
            r.sortPlacement = 2;
    }
    void *selection = nullptr;
    int32_t rc = XExtCreate(h, reinterpret_cast<DrvArg>(key), reinterpret_cast<DrvArg>(&selection),
                            reinterpret_cast<DrvArg>(&FndExtFieldResolve), reinterpret_cast<DrvArg>(&resolver));
    if (rc == 0 && !selection)
        rc = kDbSyntax;
    for (size_t i = 0; rc == 0 && i < sortJoins.size(); ++i)
        rc = AddSortJoin(r, t, selection, sortJoins[i]);
    if (rc == 0 && condition)
        rc = XExtAddExpr(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(condition));
    FoundSetList *list = nullptr;
    if (rc == 0)
        rc = FndListCreate(r.find, static_cast<int16_t>(t), kFndListModeBatch, 0, &list, r.join);
    for (size_t i = 0; rc == 0 && i < children; ++i) {
        const Pending &p = r.stack[r.stack.size() - 1 - i];
        const ATableDescriptor *c = Table(r, p.table);
        JoinLinkEnd *mine = EndOn(r, t, p.table), *theirs = EndOn(r, p.table, t);
        if (!c || !mine || !theirs) {
            rc = kDbSyntax;
            break;
        }
        rc = XExtCombine(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(FndListSearch(p.list)));
        if (rc != 0 || FndJoinPairNew(&r.pairs, t, p.table) != 1)
            continue;
        bool ownMine = false, ownTheirs = false;
        KeyExpression *myKey = FieldLinkKey(r.join, mine->field, &ownMine);
        KeyExpression *theirKey = FieldLinkKey(r.join, theirs->field, &ownTheirs);
        rc = myKey && theirKey ? XExtAddJoin(h, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(h),
                                             reinterpret_cast<DrvArg>(myKey), reinterpret_cast<DrvArg>(c->handle),
                                             reinterpret_cast<DrvArg>(theirKey))
                               : kDbNotAvailable;
        if (ownMine && myKey)
            exprDelS(myKey);
        if (ownTheirs && theirKey)
            exprDelS(theirKey);
    }
    const uint32_t entrySize = child ? static_cast<uint32_t>(exprSizeS(key))
                                     : h->recordIdSize + (key ? static_cast<uint32_t>(exprSizeS(key)) : 0);
    if (rc == 0)
        rc = FndListSetBatch(list, selection, child ? 1 : 0, entrySize);
    if (owned)
        exprDelS(owned);
    if (rc != 0) {
        FndListFree(list); // holds no selection yet
        if (selection)
            XDeleteIndex(h, selection);
        r.pairs = pairsBefore;
        return rc;
    }
    if (sorts)
        r.sortPlacement = 1;
    FreeTop(r, children);
    if (child) {
        r.stack.push_back({list, t});
        return 0;
    }
    *out = list;
    return 0;
}

// Combines t's own criteria with its children's lists. A child leaves its
// link values on the stack; the main table returns its record list.
int32_t TableList(JoinRun &r, uint16_t t, uint16_t parent, size_t children, bool criteria, FoundSetList **out) {
    *out = nullptr;
    const ATableDescriptor *d = Table(r, t);
    if (!d)
        return kDbSyntax;
    uint32_t linkField = 0;
    if (parent) {
        JoinLinkEnd *e = EndOn(r, t, parent);
        if (!e)
            return kDbSyntax;
        linkField = e->field;
    }
    const uint8_t *chain = criteria ? FndGetExpr(r.find, r.request, t) : nullptr;
    // The driver takes the whole subtree when it can join every child.
    if (OffersQueries(d)) {
        bool all = children <= r.stack.size();
        for (size_t i = 0; all && i < children; ++i) {
            const Pending &p = r.stack[r.stack.size() - 1 - i];
            const ATableDescriptor *c = Table(r, p.table);
            all = FndListKind(p.list) == kFndListBatch && c &&
                  XExtJoinTrue(d->handle, reinterpret_cast<DrvArg>(c->handle)) > 0;
        }
        KeyExpression *condition = chain ? FndGetToken(r.find, chain, t, 1, r.join) : nullptr;
        if (all && (condition || !chain)) {
            const int32_t rc = ExtSubtree(r, t, children, condition, linkField, out);
            if (condition)
                exprDelS(condition);
            if (rc == 0 || rc == kDbDeclined)
                return rc;
        } else if (condition) {
            exprDelS(condition);
        }
    }
    FoundSetList *restrict = nullptr;
    if (children)
        if (int32_t rc = ByChildren(r, t, children, &restrict))
            return rc;
    FoundSetList *records = restrict;
    if (chain) {
        if (int32_t rc = TableFind(r, t, chain, restrict, &records))
            return rc;
    }
    if (!parent) {
        *out = records;
        return 0;
    }
    return KeyList(r, t, records, linkField);
}

// One table of the tree, its subtree first. *criteria: the subtree held
// criteria of the request (else nothing was left on the stack).
int32_t TableTree(JoinRun &r, uint16_t t, uint16_t parent, int32_t depth, bool *criteria, FoundSetList **out) {
    *criteria = false;
    *out = nullptr;
    if (depth > 255)
        return kDbSyntax;
    const int32_t childSlot = (depth + 1) % 2;
    int32_t saved[3] = {};
    if (int32_t rc = FndTempIndexMark(r.find, childSlot, saved))
        return rc;
    size_t children = 0;
    int32_t rc = 0;
    const uint16_t count = JoinGetTableCount(r.join);
    for (uint16_t c = 1; c <= count && rc == 0; ++c) {
        if (c == t || c == parent || ParentOf(r, c) != t)
            continue;
        bool had = false;
        FoundSetList *none = nullptr;
        SetCurrentSlot(r.find, childSlot);
        rc = TableTree(r, c, t, depth + 1, &had, &none);
        children += had ? 1 : 0;
    }
    SetCurrentSlot(r.find, depth % 2);
    const bool own = FndGetExpr(r.find, r.request, t) != nullptr;
    if (rc == 0 && (own || children)) {
        rc = TableList(r, t, parent, children, own, out);
        *criteria = rc == 0;
    }
    FndTempIndexRelease(r.find, childSlot, saved);
    return rc;
}

// The found records of the main table's list into an execution: sorted
// now with a sort key, else read later from the list.
struct ListFeed {
    FoundSetList *list;
    const ATableDescriptor *table;
    uint16_t position;
    AJoin *join;
    FindCompositeRecord *composite;
    FindResults *results;
    const KeyExpression *sortKey;
    FndRecordCallback callback;
    void *userData;
    std::vector<uint8_t> record, id, key;
    uint32_t found;
};

int32_t ListNext(void *data, const uint8_t **keyOut, const uint8_t **recordOut) {
    ListFeed &f = *static_cast<ListFeed *>(data);
    const uint8_t *next = nullptr;
    if (int32_t rc = FndListNext(f.list, &next))
        return rc;
    f.id.assign(next, next + f.table->handle->recordIdSize);
    if (int32_t rc = ReadOne(f.table->handle, f.id.data(), f.record))
        return rc;
    if (int32_t rc = FndCompositeSetRecord(f.composite, f.position, f.record.data()))
        return rc;
    const uint8_t *kept = f.id.data();
    if (int32_t rc = f.callback(f.id.data(), &kept, f.userData))
        return rc;
    if (f.results)
        if (int32_t rc = FndResultsApplySort(f.composite, f.results, f.join))
            return rc;
    if (int32_t rc = EvalCompositeKey(f.sortKey, f.composite, nullptr, f.position, f.join, &f.key))
        return rc;
    *keyOut = f.key.data();
    if (recordOut)
        *recordOut = kept;
    ++f.found;
    return 0;
}

} // namespace
} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndJoinPairNew(FndJoinPairs *pairs, uint16_t a, uint16_t b) {
    if (!pairs)
        return kDbSyntax;
    const uint16_t lo = std::min(a, b), hi = std::max(a, b);
    for (int32_t i = 0; i < pairs->count; ++i)
        if (pairs->pairs[i][0] == lo && pairs->pairs[i][1] == hi)
            return 0;
    if (pairs->count >= kFndJoinPairMax)
        return kFndJoinPairsFull;
    pairs->pairs[pairs->count][0] = lo;
    pairs->pairs[pairs->count][1] = hi;
    ++pairs->count;
    return 1;
}

KST_API int32_t FndJoinStart(uint8_t *find, FindExecution **execution, FndRecordCallback recordCallback, void *userData,
                             int32_t sortArea, int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                             uint16_t mainTable, AJoin *context) {
    if (!find || !IsCriteriaFind(find) || !execution)
        return kDbSyntax;
    JoinRun r;
    r.find = find;
    r.join = context;
    r.main = mainTable;
    r.sortKey = sortKey;
    const ATableDescriptor *main = Table(r, mainTable);
    if (!main)
        return kDbSyntax;
    // Every table's header and index checks are made once for the run, as
    // a single table's strategies do (the links are walked record by
    // record, each walk a search of the linked table's index).
    std::vector<std::unique_ptr<ReadCacheGuard>> readCaches;
    for (uint16_t t = 1; t <= JoinGetTableCount(context); ++t)
        if (const ATableDescriptor *d = Table(r, t))
            readCaches.push_back(std::make_unique<ReadCacheGuard>(d->handle));
    // Both temporary index files stay open for the whole strategy.
    int32_t opened[2] = {0, 0}, manager1 = -1, unique1 = 0;
    for (int32_t slot = 0; slot < 2; ++slot) {
        if (SlotOpen(find, slot))
            continue;
        int32_t m = 0, u = 0;
        if (int32_t rc = FndTempIndexOpen(find, &m, &u, slot)) {
            if (opened[0])
                FndTempIndexClose(find, static_cast<int32_t>(Rd32(find, kFbTempSlot)),
                                  static_cast<int32_t>(Rd32(find, kFbTempUnique)), 0);
            return rc;
        }
        opened[slot] = 1;
        if (slot == 1) {
            manager1 = m;
            unique1 = u;
        }
    }
    FoundSetList *records = nullptr, *selection = nullptr;
    int32_t rc = 0;
    const int32_t requests = Rd16(find, kFbRequests);
    for (r.request = 0; r.request < requests && rc == 0; ++r.request) {
        bool criteria = false;
        FoundSetList *list = nullptr;
        SetCurrentSlot(find, 0);
        rc = TableTree(r, mainTable, 0, 0, &criteria, &list);
        if (rc != 0)
            break;
        if (!criteria || !list) {
            // A request without criteria finds every record: the whole table.
            FndListFree(list);
            rc = -1;
            break;
        }
        if (FndListKind(list) == kFndListBatch) {
            if (!selection) {
                selection = list;
            } else {
                rc = XExtAddExpr(main->handle, reinterpret_cast<DrvArg>(FndListSearch(selection)), 0);
                if (rc == 0)
                    rc = XExtCombine(main->handle, reinterpret_cast<DrvArg>(FndListSearch(selection)),
                                     reinterpret_cast<DrvArg>(FndListSearch(list)));
                FndListFree(list);
            }
        } else if (!records) {
            records = list;
        } else {
            rc = FndListUnion(records, list);
            FndListFree(list);
        }
    }
    FreeTop(r, r.stack.size());
    // A selection and a record list from different requests: the selection's
    // records join the list.
    if (rc == 0 && selection && records) {
        rc = FndListUnion(records, selection);
        FndListFree(selection);
        selection = nullptr;
    }
    FindExecution *x = nullptr;
    const uint32_t idSize = std::max<uint32_t>(main->handle->recordIdSize, 1);
    if (rc == 0 && selection) {
        if (sortKey && r.sortPlacement != 1) {
            rc = FndExtSortJoined(&x, mainTable, FndListSearch(selection), sortKey, results, recordCallback, userData,
                                  sortArea, sortHandle, context);
            if (rc == 0)
                FndListTakeSearch(selection); // released by the sort
        } else {
            int32_t count = -1;
            if (XSearchCount(main->handle, FndListSearch(selection), &count, 0) != 0)
                count = -1;
            if (sortArea && sortHandle)
                rc = NoSort(nullptr, nullptr, 0, 0, static_cast<int32_t>(idSize), sortHandle);
            if (rc == 0) {
                const uint32_t entrySize =
                    main->handle->recordIdSize + (sortKey ? static_cast<uint32_t>(exprSizeS(sortKey)) : 0);
                x = MakeDriverExecution(sortArea && sortHandle ? *sortHandle : 0, main->handle, main,
                                        FndListSearch(selection), nullptr, entrySize, kSearchSelection, nullptr, count);
                if (x)
                    FndListTakeSearch(selection);
                else
                    rc = kDbNoMemory;
            }
        }
        FndListFree(selection);
        selection = nullptr;
    }
    bool keepsIndexList = false;
    if (rc == 0 && records) {
        uint32_t count = 0;
        FndListCount(records, &count);
        if (sortKey) {
            ListFeed f{records,  main,    mainTable, context,
                       nullptr,  results, sortKey,   recordCallback ? recordCallback : DefaultCallback,
                       userData, {},      {},        {},
                       0};
            f.record.resize(RecordRoom(*main));
            int32_t one = 1;
            rc = FndCompositeNew(&f.composite) == 0 ? FndCompositeAdd(&f.composite, mainTable, &one, context)
                                                    : kDbNoMemory;
            if (rc == 0 && results)
                rc = FndResultsPrepare(&f.composite, results, context);
            if (rc == 0)
                rc = FndListReset(records);
            if (rc == 0 && sortArea && sortHandle)
                rc = Sort(ListNext, &f, 0, exprSizeS(sortKey), static_cast<int32_t>(idSize), sortHandle, sortKey);
            FndCompositeFree(f.composite);
            if (rc == 0) {
                x = MakeListExecution(nullptr, find, 0, static_cast<int32_t>(f.found));
                rc = x ? 0 : kDbNoMemory;
            }
            FndListFree(records);
            records = nullptr;
        } else {
            if (sortArea && sortHandle)
                rc = NoSort(nullptr, nullptr, 0, 0, static_cast<int32_t>(idSize), sortHandle);
            if (rc == 0)
                rc = FndListReset(records);
            if (rc == 0) {
                keepsIndexList = FndListKind(records) == kFndListIndex;
                x = MakeListExecution(records, find, sortArea && sortHandle ? *sortHandle : 0,
                                      static_cast<int32_t>(count));
                if (x)
                    records = nullptr;
                else
                    rc = kDbNoMemory;
            }
        }
    }
    FndListFree(records);
    FndListFree(selection);
    if (opened[1])
        FndTempIndexClose(find, manager1, unique1, 1);
    if (rc == 0 && keepsIndexList)
        FndTempIndexTrim(find);
    else
        FndTempIndexClose(find, static_cast<int32_t>(Rd32(find, kFbTempSlot)),
                          static_cast<int32_t>(Rd32(find, kFbTempUnique)), 0);
    SetCurrentSlot(find, 0);
    if (rc != 0) {
        FndResultFree(x);
        return rc;
    }
    *execution = x;
    return 0;
}
