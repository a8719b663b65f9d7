// Index ranges and index-built found sets: the criteria of each field become
// up to 30 key ranges of the field's index; scans of those ranges build one
// found set per request (fields intersected, requests united), and the parts
// the index answered exactly are marked. Also the bitmap strategy that runs
// a one-table find this way.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_exec_record.h"
#include "dataobj/find/fnd_read_cache.h"
#include "dataobj/find/fnd_expr.h"
#include "dataobj/state/state.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/join.h"
#include "kstrexpr/key.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace dataobj {
namespace {

constexpr int32_t kMaxRanges = 30;
constexpr int32_t kOpen = 5, kEmpty = -1, kAbove = 1, kFrom = 2, kBelow = 3, kUpTo = 4, kEqual = 18, kPrefix = -4;
constexpr int32_t kOtherTable = -1046;
// The entries one index read hands over: a range of a few thousand records
// in one read (a read after the last entry of a run of equal keys walks
// the run again).
constexpr uint32_t kScanBytes = 64 * 1024;

struct Range {
    int32_t lowKind = kOpen, highKind = kOpen;
    const uint8_t *low = nullptr, *high = nullptr; // operands giving the bound values
    int32_t firstPart = 0;
    bool exclusiveStart = false;
    bool residual = false;
};

uint16_t Conn(const uint8_t *b, int32_t i) { return Rd16(PartAt(b, static_cast<uint32_t>(i)), kFpConnector); }
uint8_t *Part(uint8_t *b, int32_t i) { return PartAt(b, static_cast<uint32_t>(i)); }

int32_t FieldTypeOf(AJoin *join, const uint8_t *part) {
    const AFieldEntry *f =
        JoinGetField(join, MakeFieldID(Rd16(part, kFpTable), static_cast<uint16_t>(Rd16(part, kFpField) + 1)));
    return f ? static_cast<int32_t>(f->desc.type) : -1;
}

// An operand's value in its natural form; blank stands for the empty text.
struct OpValue {
    const uint8_t *data = nullptr;
    bool blank = true;
};
OpValue ValueOf(const uint8_t *b, const uint8_t *op) {
    OpValue v;
    if (!op)
        return v;
    v.blank = (op[kFoBlank] & kFndBlank) != 0;
    const uint16_t type = Rd16(op, kFoType);
    if (type == kFieldText || type == kFieldMemo) {
        const char *s = OperandText(b, op);
        v.data = reinterpret_cast<const uint8_t *>(s ? s : "");
        if (s && !*s)
            v.blank = true;
    } else {
        v.data = op + kFoValue;
    }
    if (v.blank && (type == kFieldText || type == kFieldMemo))
        v.data = reinterpret_cast<const uint8_t *>("");
    return v;
}

// The bound kinds ordered (FndIdxCmpBounds).
int32_t CmpBounds(const uint8_t *b, int32_t type, int32_t ka, const uint8_t *a, bool aLower, int32_t kb,
                  const uint8_t *c, bool cLower) {
    const bool aOpen = ka == kOpen, cOpen = kb == kOpen;
    if (aOpen || cOpen) {
        if (aOpen && cOpen)
            return aLower == cLower ? 0 : aLower ? -1 : 1;
        if (aOpen)
            return aLower ? -1 : 1;
        return cLower ? 1 : -1;
    }
    const OpValue va = ValueOf(b, a), vc = ValueOf(b, c);
    const int32_t r = CompareValues(va.data, va.blank, vc.data, vc.blank, type, 0);
    if (r != 0)
        return r;
    if (ka == kb)
        return 0;
    if (ka == kAbove)
        return 1;
    if (kb == kAbove)
        return -1;
    if (ka == kBelow)
        return -1;
    if (kb == kBelow)
        return 1;
    return 0;
}

// Case-insensitive comparison of a with b cut to n characters.
int32_t CmpCut(const char *a, const char *b, size_t n) {
    const std::string x(a, std::min(std::strlen(a), n)), y(b, std::min(std::strlen(b), n));
    return lstrcmpiA(x.c_str(), y.c_str());
}

// A prefix p combined with a bound (FndIdxCmpPrefix).
int32_t CmpPrefix(const uint8_t *b, const uint8_t *p, int32_t kind, const uint8_t *op, bool *exclusiveStart) {
    if (kind == kOpen)
        return kPrefix;
    if (kind == kEmpty)
        return kEmpty;
    const char *pt = reinterpret_cast<const char *>(ValueOf(b, p).data);
    const char *ot = reinterpret_cast<const char *>(ValueOf(b, op).data);
    const size_t pl = std::strlen(pt), ol = std::strlen(ot);
    if (kind == kPrefix) {
        if (CmpCut(pt, ot, std::min(pl, ol)) != 0)
            return kEmpty;
        return pl > ol ? kPrefix : -3;
    }
    const int32_t c = CmpCut(pt, ot, pl);
    switch (kind) {
    case 0:
    case kEqual:
        return c == 0 ? -3 : kEmpty;
    case kAbove:
        if (c == 0) {
            *exclusiveStart = true;
            return kPrefix;
        }
        return c < 0 ? kEmpty : kPrefix;
    case kFrom:
        return c < 0 ? kEmpty : kPrefix;
    case kBelow:
        return c < 0 ? kPrefix : kEmpty;
    case kUpTo:
        return c <= 0 ? kPrefix : kEmpty;
    default:
        return kind;
    }
}

struct Ctx {
    uint8_t *b;
    AJoin *join;
    uint16_t table;
    bool caseSensitive;
};

// 1 constant, 0 usable but no fixed key, -1046 another table; other set
// when the expression reads another field of the same table.
int32_t OperandUsable(Ctx &c, const uint8_t *part, const uint8_t *op, bool *other) {
    const uint16_t type = Rd16(op, kFoType);
    if (type != kFndOperandExpr)
        return 1;
    ExprOperand e;
    if (!OperandExpr(c.b, op, &e))
        return kDbSyntax;
    struct Walk {
        AJoin *join;
        uint16_t table;
        uint32_t self;
        bool other = false, foreign = false, any = false;
        int depth = 0;
    } w{c.join, c.table, MakeFieldID(Rd16(part, kFpTable), static_cast<uint16_t>(Rd16(part, kFpField) + 1))};
    struct F {
        static int32_t Visit(uint8_t *operands, void *value) {
            auto &w = *static_cast<Walk *>(value);
            const uint32_t id = kst::LoadLE32(operands + 1);
            const uint16_t t = static_cast<uint16_t>(id >> 16);
            w.any = true;
            if (t == kTableCalc || t == kTableAlias) {
                const CompiledExpressionRecord *rec = JoinGetCalcFieldInfo(w.join, id);
                if (rec && rec->code && !(rec->flags & kCalcNoWalk) && w.depth < 16) {
                    ++w.depth;
                    WalkFields(rec->code, Visit, value);
                    --w.depth;
                }
            } else if (t == kTableVars) {
            } else if (t != w.table) {
                w.foreign = true;
            } else if (id != w.self) {
                w.other = true;
            }
            return 0;
        }
    };
    WalkFields(const_cast<uint8_t *>(e.code), F::Visit, &w);
    if (w.foreign)
        return kOtherTable;
    if (w.other) {
        *other = true;
        return 1;
    }
    return 0;
}

// FndIdxPartUsable: positive when the part can narrow the index scan.
int32_t PartUsable(Ctx &c, const uint8_t *p, bool *other) {
    *other = false;
    const uint8_t op = p[kFpOp];
    const bool caseOnly = !c.caseSensitive && p[kFpCase];
    const int32_t fieldType = FieldTypeOf(c.join, p);
    auto typed = [&](const uint8_t *o) {
        const uint16_t t = Rd16(o, kFoType);
        return t == kFndOperandExpr || static_cast<int32_t>(t) == fieldType ||
               ((t == 1 || t == 4) && (fieldType == kFieldText || fieldType == kFieldMemo));
    };
    switch (op) {
    case kFndRange: {
        const int32_t r2 = OperandUsable(c, p, p + kFpOperand2, other);
        if (r2 < 0 || *other)
            return r2;
        const int32_t r1 = OperandUsable(c, p, p + kFpOperand1, other);
        if (r1 < 0 || *other)
            return r1;
        if (caseOnly || !typed(p + kFpOperand1) || !typed(p + kFpOperand2))
            return 0;
        return r2 ? r2 : r1;
    }
    case kFndNotEqual:
    case kFndSoundsLike:
    case kFndCondition:
    case kFndWildcard: {
        const int32_t r = OperandUsable(c, p, p + kFpOperand1, other);
        *other = false;
        return r < 0 ? r : 0;
    }
    case kFndUndefined:
        return 0;
    case kFndAtLeast:
    case kFndGreater:
    case kFndBegins:
    case kFndAtMost:
    case kFndLess:
    case kFndEqual: {
        const int32_t r = OperandUsable(c, p, p + kFpOperand1, other);
        if (r < 0)
            return r;
        if (caseOnly || !typed(p + kFpOperand1) || Rd16(p + kFpOperand1, kFoType) == kFndOperandExpr)
            return 0;
        if (op == kFndBegins && fieldType != kFieldText)
            return 0;
        return r;
    }
    default:
        return kDbSyntax; // a damaged part: an error, never the end of the process
    }
}

// FndIdxRangeCombine.
void Combine(Ctx &c, uint8_t *p, Range &r, int32_t type) {
    if (r.lowKind == kEmpty)
        return;
    const uint8_t *o1 = p + kFpOperand1, *o2 = p + kFpOperand2;
    auto answered = [&] { p[kFpOperand1 + kFoMark] = kFndIndexAnswered; };
    auto lower = [&](int32_t kind, const uint8_t *o) -> bool {
        if (r.lowKind == kPrefix) {
            bool ex = false;
            const int32_t x = CmpPrefix(c.b, r.low, kind, o, &ex);
            if (x == kEmpty) {
                r.lowKind = r.highKind = kEmpty;
                return false;
            }
            if (ex)
                r.exclusiveStart = true;
            return true;
        }
        if (CmpBounds(c.b, type, kind, o, true, r.lowKind, r.low, true) > 0) {
            r.lowKind = kind;
            r.low = o;
            return true;
        }
        return false;
    };
    auto upper = [&](int32_t kind, const uint8_t *o) -> bool {
        if (r.highKind == kPrefix) {
            bool ex = false;
            const int32_t x = CmpPrefix(c.b, r.high, kind, o, &ex);
            if (x == kEmpty) {
                r.lowKind = r.highKind = kEmpty;
                return false;
            }
            return true;
        }
        if (CmpBounds(c.b, type, kind, o, false, r.highKind, r.high, false) < 0) {
            r.highKind = kind;
            r.high = o;
            return true;
        }
        return false;
    };
    switch (p[kFpOp]) {
    case kFndAtLeast:
    case kFndGreater:
        if (lower(p[kFpOp] == kFndAtLeast ? kFrom : kAbove, o1))
            answered();
        break;
    case kFndAtMost:
    case kFndLess:
        if (upper(p[kFpOp] == kFndAtMost ? kUpTo : kBelow, o1))
            answered();
        break;
    case kFndRange: {
        const bool c2 = Rd16(o2, kFoType) != kFndOperandExpr, c1 = Rd16(o1, kFoType) != kFndOperandExpr;
        bool both = c1 && c2;
        if (c2 && !upper(kUpTo, o2))
            both = both && r.highKind == kUpTo && r.high == o2;
        if (r.lowKind != kEmpty && c1 && !lower(kFrom, o1))
            both = both && r.lowKind == kFrom && r.low == o1;
        if (both && r.lowKind != kEmpty)
            answered();
        break;
    }
    case kFndBegins: {
        bool exLow = false, exHigh = false;
        const int32_t a = CmpPrefix(c.b, o1, r.lowKind, r.low, &exLow);
        const int32_t d = CmpPrefix(c.b, o1, r.highKind, r.high, &exHigh);
        if (a == kEmpty || d == kEmpty) {
            r.lowKind = r.highKind = kEmpty;
            break;
        }
        if (a == kPrefix || d == kPrefix) {
            r.lowKind = r.highKind = kPrefix;
            r.low = r.high = o1;
            r.exclusiveStart = exLow;
            answered();
        }
        break;
    }
    case kFndEqual: {
        if (r.lowKind == kPrefix) {
            bool ex = false;
            if (CmpPrefix(c.b, r.low, kEqual, o1, &ex) == kEmpty) {
                r.lowKind = r.highKind = kEmpty;
                break;
            }
        } else if (CmpBounds(c.b, type, kEqual, o1, true, r.lowKind, r.low, true) < 0 ||
                   CmpBounds(c.b, type, kEqual, o1, false, r.highKind, r.high, false) > 0) {
            r.lowKind = r.highKind = kEmpty;
            break;
        }
        r.lowKind = r.highKind = kEqual;
        r.low = r.high = o1;
        r.exclusiveStart = false;
        answered();
        break;
    }
    default:
        break;
    }
}

// The last part of the field that starts at i (past connectors 0 and 1).
int32_t FieldEnd(const uint8_t *b, int32_t i) {
    const int32_t parts = Rd16(b, kFbParts);
    while (i + 1 < parts && (Conn(b, i) == kFndAnd || Conn(b, i) == kFndOr))
        ++i;
    return i;
}

// FndIdxRangesOfField: ranges of the field whose first part is *pos; *pos
// moves to its last part. 0, or a negative error.
int32_t RangesOfField(Ctx &c, int32_t *pos, std::vector<Range> *out, bool *fullScan) {
    out->clear();
    *fullScan = false;
    const int32_t parts = Rd16(c.b, kFbParts);
    int32_t i = *pos;
    const int32_t type = FieldTypeOf(c.join, Part(c.b, i));
    if (type == kFieldMemo || type == kFieldMemo2 || type < 0 || type > static_cast<int32_t>(kFieldBool)) {
        *pos = FieldEnd(c.b, i);
        *fullScan = true;
        return 0;
    }
    for (;;) {
        if (static_cast<int32_t>(out->size()) >= kMaxRanges) {
            out->clear();
            *fullScan = true;
            *pos = FieldEnd(c.b, i);
            return 0;
        }
        Range r;
        r.firstPart = i;
        bool opened = false;
        for (;; ++i) {
            uint8_t *p = Part(c.b, i);
            if (!opened && (c.caseSensitive || !p[kFpCase])) {
                p[kFpOperand1 + kFoMark] = 0;
                bool other = false;
                const int32_t u = PartUsable(c, p, &other);
                if (u < 0)
                    return u;
                if (other) {
                    opened = true;
                } else if (u > 0) {
                    Combine(c, p, r, type);
                    if (p[kFpOperand1 + kFoMark] != kFndIndexAnswered)
                        r.residual = true;
                } else {
                    r.residual = true;
                }
            } else if (!opened) {
                opened = true;
            }
            if (Conn(c.b, i) != kFndAnd || i + 1 >= parts)
                break;
        }
        if (opened) {
            r.lowKind = r.highKind = kOpen;
        }
        if (r.lowKind == kOpen && r.highKind == kOpen) {
            out->clear();
            *fullScan = true;
            *pos = FieldEnd(c.b, i);
            return 0;
        }
        const bool empty = r.lowKind == kEmpty || (r.lowKind != kPrefix && CmpBounds(c.b, type, r.lowKind, r.low, true,
                                                                                     r.highKind, r.high, false) > 0);
        if (!empty)
            out->push_back(r);
        if (Conn(c.b, i) != kFndOr || i + 1 >= parts)
            break;
        ++i;
    }
    *pos = i;
    return 0;
}

// The key buffer of one value for a one-part key of size bytes.
std::vector<uint8_t> KeyOf(const uint8_t *b, const uint8_t *op, int32_t type, uint32_t valueSize) {
    std::vector<uint8_t> k(valueSize + 1, 0);
    const OpValue v = ValueOf(b, op);
    if (v.blank) {
        k[0] = KEY_BLANK_FLAG;
        return k;
    }
    if (type == kFieldText) {
        const size_t n = std::min<size_t>(std::strlen(reinterpret_cast<const char *>(v.data)), valueSize - 1);
        std::memcpy(k.data() + 1, v.data, n);
    } else {
        std::memcpy(k.data() + 1, v.data,
                    std::min<uint32_t>(valueSize, type == kFieldNumber ? 8
                                                  : type == kFieldBool ? 2
                                                                       : 4));
    }
    return k;
}

bool Cancelled() {
    const HostServices &h = State().host;
    return h.progressStep && h.progressStep(1) != 0;
}

// FndIdxResidualTrue: the group's unanswered parts on the key value.
int32_t ResidualTrue(Ctx &c, int32_t first, const uint8_t *key) {
    const int32_t parts = Rd16(c.b, kFbParts);
    for (int32_t i = first; i < parts; ++i) {
        const uint8_t *p = Part(c.b, i);
        if (p[kFpOperand1 + kFoMark] != kFndIndexAnswered) {
            const int32_t r = TestPartOnValue(c.b, p, key + 1, (key[0] & KEY_BLANK_FLAG) != 0, c.caseSensitive, c.join);
            if (r <= 0)
                return r;
        }
        if (Conn(c.b, i) != kFndAnd)
            break;
    }
    return 1;
}

// FndIdxScanRanges.
// Each entry that a range yields goes to sink (record ID first): 0 or an error.
using EntrySink = std::function<int32_t(const uint8_t *entry)>;

int32_t ScanRanges(Ctx &c, const ATableDescriptor &t, uint32_t index, const AFieldEntry &f,
                   const std::vector<Range> &ranges, const EntrySink &sink) {
    if (t.driverKind == 16)
        return kDbNotOffered;
    if (ranges.empty())
        return kDbNoMore;
    const int32_t type = static_cast<int32_t>(f.desc.type);
    const uint32_t idSize = t.handle->recordIdSize, valueSize = XFieldSize(&f.desc);
    const uint32_t entrySize = idSize + valueSize + 1;
    const uint32_t capacity = std::max<uint32_t>(kScanBytes / entrySize, 1);
    // Only the entries a read hands over are read back: no zero fill.
    const std::unique_ptr<uint8_t[]> room(new uint8_t[static_cast<size_t>(capacity) * entrySize]);
    uint8_t *const buf = room.get();
    for (const Range &r : ranges) {
        int32_t kind = r.lowKind;
        const uint8_t *startOp = r.low;
        bool fromLow = true;
        if (kind == kOpen && (r.highKind == kBelow || r.highKind == kUpTo)) {
            kind = r.highKind;
            startOp = r.high;
            fromLow = false;
        }
        int32_t mode = kind == kPrefix ? (r.exclusiveStart ? kSearchAfterKey : kSearchPrefix) : kind;
        if (kind == kOpen)
            mode = kSearchIndexAscending;
        const std::vector<uint8_t> start =
            startOp ? KeyOf(c.b, startOp, type, valueSize) : std::vector<uint8_t>(valueSize + 1, 0);
        const std::string prefix = kind == kPrefix ? reinterpret_cast<const char *>(ValueOf(c.b, r.low).data) : "";
        if (Cancelled())
            return kDbDeclined;
        int32_t count = static_cast<int32_t>(capacity);
        int32_t rc = XSearchIdx(t.handle, static_cast<DrvArg>(index), start.data(), mode, &count, buf);
        if (rc == kDbNotAvailable && mode == kSearchPrefix) {
            mode = kSearchFromKey;
            count = static_cast<int32_t>(capacity);
            rc = XSearchIdx(t.handle, static_cast<DrvArg>(index), start.data(), mode, &count, buf);
        }
        bool done = false;
        while (rc == 0 && count > 0 && !done) {
            if (count > static_cast<int32_t>(capacity))
                return kDbSyntax;
            for (int32_t e = 0; e < count && !done; ++e) {
                const uint8_t *entry = buf + static_cast<size_t>(e) * entrySize;
                const uint8_t *key = entry + idSize;
                if (kind == kPrefix && mode != kSearchPrefix) {
                    if (key[0] & KEY_BLANK_FLAG) {
                        done = true;
                        break;
                    }
                    if (key[1] & 0x80 && !prefix.empty() && !(prefix[0] & 0x80))
                        return -1; // a key the prefix check cannot order
                    const char *text = reinterpret_cast<const char *>(key + 1);
                    if (CmpCut(text, prefix.c_str(), prefix.size()) != 0 || std::strlen(text) < prefix.size()) {
                        done = true;
                        break;
                    }
                }
                if (fromLow && (r.highKind == kBelow || r.highKind == kUpTo)) {
                    const OpValue hv = ValueOf(c.b, r.high);
                    const int32_t cmp = CompareValues(key + 1, (key[0] & KEY_BLANK_FLAG) != 0, hv.data, hv.blank, type,
                                                      c.caseSensitive ? 1 : 0);
                    if (cmp > 0 || (cmp == 0 && r.highKind == kBelow)) {
                        done = true;
                        break;
                    }
                }
                if (r.residual) {
                    const int32_t ok = ResidualTrue(c, r.firstPart, key);
                    if (ok < 0)
                        return ok;
                    if (!ok)
                        continue;
                }
                if (int32_t a = sink(entry))
                    return a;
            }
            if (done)
                break;
            if (Cancelled())
                return kDbDeclined;
            std::vector<uint8_t> last(buf + static_cast<size_t>(count - 1) * entrySize,
                                      buf + static_cast<size_t>(count) * entrySize);
            count = static_cast<int32_t>(capacity);
            rc = XSearchNextIdx(t.handle, static_cast<DrvArg>(index), start.data(), last.data() + idSize, last.data(),
                                mode, &count, buf);
        }
        if (rc != 0)
            return rc;
    }
    return 0;
}

// Tables from this many records on are scanned the first time a find
// searches a field that has no index.
constexpr int32_t kScanFirstMinimumRecords = 50000;

// Whether the find searching field id of c's table scans the table instead
// of building the field's index. The rule: on a table of at least
// kScanFirstMinimumRecords records whose driver tells which fields have
// an index, the first find that searches a field without one is answered
// by the scan (one read of the table, which building the index also makes
// before it sorts and writes the entries); a later find on the same field
// builds the index and uses it from then on. Within one find (its index
// strategies are tried one after another) the answer stays the same.
bool ScanInsteadOfIndex(Ctx &c, uint32_t id) {
    const ATableDescriptor *t = JoinGetTable(c.join, c.table);
    const AFieldEntry *f = JoinGetField(c.join, id);
    int32_t highest = 0;
    if (!t || !t->handle || !f || f->driverFieldNumber < 0 ||
        static_cast<uint32_t>(f->driverFieldNumber) >= t->handle->fieldCount ||
        XGetTableProperty(t->handle, kTablePropHighestRecord, &highest) != 0 || highest < kScanFirstMinimumRecords)
        return false;
    std::vector<uint8_t> indexed(t->handle->fieldCount, 0);
    if (XGetIndexes(t->handle, reinterpret_cast<DrvArg>(indexed.data())) != 0 ||
        indexed[static_cast<size_t>(f->driverFieldNumber)])
        return false;
    dataobj::LibraryState &s = dataobj::State();
    const auto [at, first] = s.findScannedFields.try_emplace({c.join, id}, s.findNumber);
    return first || at->second == s.findNumber;
}

// The field's index in the driver (built when missing, see
// ScanInsteadOfIndex); 0 when none can be had.
int32_t FieldIndex(Ctx &c, const uint8_t *part, uint32_t *index) {
    const uint32_t id = MakeFieldID(Rd16(part, kFpTable), static_cast<uint16_t>(Rd16(part, kFpField) + 1));
    if (ScanInsteadOfIndex(c, id))
        return 1;
    bool owned = false;
    KeyExpression *k = FieldLinkKey(c.join, id, &owned);
    if (!k)
        return 1;
    JoinKeyRecord kr{k, exprSizeS(k), 0};
    const int32_t rc = JoinCreateIndex(c.join, c.table, &kr, id, 3, 0);
    if (owned)
        exprDelS(k);
    if (rc == kDbDeclined)
        return rc;
    if (rc != 0 || kr.indexOut == 0)
        return 1;
    *index = kr.indexOut;
    return 0;
}

void MarkField(uint8_t *b, int32_t first, int32_t last, uint8_t mark) {
    for (int32_t i = first; i <= last; ++i)
        Part(b, i)[kFpOperand1 + kFoMark] = mark;
}

// Whether an AND follows an OR among the field's criteria. The record test
// joins them from left to right, so "A; B & C" means (A OR B) AND C, while
// the ranges hold the groups A and B AND C: a superset of the records,
// which must then be checked against the criteria.
bool AndAfterOr(const uint8_t *b, int32_t first, int32_t last) {
    bool orSeen = false;
    for (int32_t i = first; i < last; ++i) {
        const uint16_t conn = Conn(b, i);
        if (conn == kFndOr)
            orSeen = true;
        else if (conn == kFndAnd && orSeen)
            return true;
    }
    return false;
}

} // namespace

// FndIdxCountFields.
static int32_t IdxCountFields(uint8_t *b, int32_t first, bool onlyFirstRequest, bool *singleGroup, uint16_t table,
                              AJoin *join) {
    *singleGroup = false;
    Ctx c{b, join, table, false};
    const ATableDescriptor *t = JoinGetTable(join, table);
    int32_t flag = 0;
    c.caseSensitive = t && t->handle && XGetCaseSensitivity(t->handle, &flag) == 0 && flag;
    const int32_t parts = Rd16(b, kFbParts);
    int32_t total = 0;
    for (int32_t i = first; i < parts;) {
        int32_t inRequest = 0;
        for (;;) {
            int32_t pos = i;
            std::vector<Range> ranges;
            bool full = false;
            std::vector<uint8_t> marks;
            const int32_t end = FieldEnd(b, i);
            for (int32_t k = i; k <= end; ++k)
                marks.push_back(Part(b, k)[kFpOperand1 + kFoMark]);
            const int32_t rc = RangesOfField(c, &pos, &ranges, &full);
            for (int32_t k = i; k <= end; ++k)
                Part(b, k)[kFpOperand1 + kFoMark] = marks[static_cast<size_t>(k - i)];
            if (rc < 0)
                return rc;
            if (!full) {
                ++inRequest;
                if (ranges.size() == 1)
                    *singleGroup = true;
            }
            i = pos;
            const uint16_t conn = Conn(b, i);
            ++i;
            if (conn != kFndNextField || i >= parts)
                break;
        }
        if (inRequest == 0)
            return 0; // every request of an or must be answered
        total += inRequest;
        if (onlyFirstRequest || Conn(b, i - 1) == kFndEndTable)
            break;
    }
    return total;
}

// FndIdxBuildList.
static int32_t IdxBuildList(uint8_t *b, int32_t first, bool *recheck, FoundSetList **out, FoundSetList *incoming,
                            bool onlyFirstRequest, uint16_t table, AJoin *join) {
    *out = nullptr;
    *recheck = false;
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !t->handle)
        return kDbSyntax;
    Ctx c{b, join, table, false};
    int32_t flag = 0;
    c.caseSensitive = XGetCaseSensitivity(t->handle, &flag) == 0 && flag;
    const int32_t parts = Rd16(b, kFbParts);
    FoundSetList *result = nullptr, *scratch = nullptr;
    auto fail = [&](int32_t rc, FoundSetList *request) {
        FndListFree(request);
        FndListFree(scratch);
        FndListFree(result);
        return rc;
    };
    for (int32_t i = first; i < parts;) {
        FoundSetList *request = nullptr;
        for (;;) {
            int32_t pos = i;
            std::vector<Range> ranges;
            bool full = false;
            const int32_t rc = RangesOfField(c, &pos, &ranges, &full);
            if (rc < 0)
                return fail(rc, request);
            bool scanned = false;
            uint32_t index = 0;
            if (!full && !ranges.empty()) {
                const int32_t ix = FieldIndex(c, Part(b, i), &index);
                if (ix < 0)
                    return fail(ix, request);
                const AFieldEntry *f =
                    JoinGetField(join, MakeFieldID(table, static_cast<uint16_t>(Rd16(Part(b, i), kFpField) + 1)));
                if (ix == 0 && f) {
                    FoundSetList *target = nullptr;
                    if (!request) {
                        if (int32_t e =
                                FndListCreate(b, static_cast<int16_t>(table), kFndListModeRecords, 0, &request, join))
                            return fail(e, request);
                        target = request;
                    } else {
                        if (!scratch) {
                            if (int32_t e = FndListCreate(b, static_cast<int16_t>(table), kFndListModeRecords, 0,
                                                          &scratch, join))
                                return fail(e, request);
                        } else {
                            FndListClear(scratch);
                        }
                        target = scratch;
                    }
                    const int32_t s = ScanRanges(c, *t, index, *f, ranges, [target](const uint8_t *entry) {
                        return FndListAdd(target, entry, 0, nullptr);
                    });
                    if (s < 0)
                        return fail(s, request);
                    if (target == scratch) {
                        if (int32_t e = FndListIntersect(request, scratch))
                            return fail(e, request);
                    } else if (incoming) {
                        if (int32_t e = FndListIntersect(request, incoming))
                            return fail(e, request);
                        incoming = nullptr;
                    }
                    scanned = true;
                }
            } else if (!full && ranges.empty()) {
                // Every group of the field is empty: nothing can match it.
                if (!request) {
                    if (int32_t e =
                            FndListCreate(b, static_cast<int16_t>(table), kFndListModeRecords, 0, &request, join))
                        return fail(e, request);
                } else {
                    FndListClear(request);
                }
                scanned = true;
            }
            const bool exact = scanned && !AndAfterOr(b, i, pos);
            MarkField(b, i, pos, exact ? kFndIndexAnswered : 0);
            if (!exact)
                *recheck = true;
            i = pos;
            const uint16_t conn = Conn(b, i);
            ++i;
            if (conn != kFndNextField || i >= parts)
                break;
        }
        if (!request)
            return fail(-1, nullptr);
        if (!result) {
            result = request;
        } else {
            const int32_t e = FndListUnion(result, request);
            FndListFree(request);
            if (e != 0)
                return fail(e, nullptr);
        }
        if (onlyFirstRequest || Conn(b, i - 1) == kFndEndTable)
            break;
    }
    FndListFree(scratch);
    *out = result;
    return result ? 0 : -1;
}

// FndIdxPickField: the first field of the first request whose criteria are
// one group with a usable part; -1 when none (or more than one request
// outside multi-table mode).
static int32_t IdxPickField(Ctx &c, int32_t first, bool multiTable) {
    const int32_t parts = Rd16(c.b, kFbParts);
    int32_t pick = -1;
    int32_t i = first;
    for (;;) {
        const int32_t end = FieldEnd(c.b, i);
        bool oneGroup = true, usable = false;
        for (int32_t k = i; k <= end; ++k) {
            if (k < end && Conn(c.b, k) == kFndOr)
                oneGroup = false;
            bool other = false;
            const int32_t u = PartUsable(c, Part(c.b, k), &other);
            if (u < 0)
                return -1;
            usable = usable || (u > 0 && !other);
        }
        const int32_t type = FieldTypeOf(c.join, Part(c.b, i));
        if (pick < 0 && oneGroup && usable && type != kFieldMemo && type != kFieldMemo2)
            pick = i;
        i = end;
        const uint16_t conn = Conn(c.b, i);
        if (conn == kFndNextField && i + 1 < parts) {
            ++i;
            continue;
        }
        if (conn == kFndEndCell && !multiTable)
            return -1; // a second request: the scan would miss its records
        break;
    }
    return pick;
}

// The direct scan's feed over the entries the ranges gave, in index order.
struct DirectScan {
    Ctx *c;
    const ATableDescriptor *t;
    uint8_t *find;
    const uint8_t *chain;
    bool recheck;
    FndRecordCallback callback;
    void *userData;
    const KeyExpression *sortKey;
    FindResults *results;
    FindCompositeRecord *composite;
    std::vector<uint8_t> ids;
    uint32_t idSize;
    size_t next = 0;
    uint32_t found = 0;
    std::vector<uint8_t> key;
    bool recordRead = false;
    FoundSetList *out = nullptr; // list mode: the records found
};

static int32_t ReadInto(DirectScan &d, const uint8_t *id) {
    uint32_t size = 0;
    uint8_t *buf = FndCompositeBuffer(d.composite, d.c->table, &size);
    int32_t count = 1;
    const int32_t rc = XReadRecord(d.t->handle, &count, id, size, buf, 0);
    if (rc != 0)
        return rc;
    if (count != 1)
        return kDbNotAvailable;
    return FndCompositePosition(d.composite, d.c->table, 0);
}

static int32_t DirectNext(void *data, const uint8_t **keyOut, const uint8_t **recordOut) {
    DirectScan &d = *static_cast<DirectScan *>(data);
    static const uint8_t kNoKey[4] = {};
    for (;;) {
        if (d.next * d.idSize >= d.ids.size())
            return kDbNoMore;
        const uint8_t *id = d.ids.data() + d.next * d.idSize;
        if (++d.next % 40 == 0 && Cancelled())
            return kDbDeclined;
        d.recordRead = false;
        if (d.recheck) {
            if (int32_t rc = ReadInto(d, id))
                return rc;
            d.recordRead = true;
            const int32_t h = FndEvalChain(d.find, d.composite, d.chain, 1, 0, nullptr, nullptr, nullptr, d.c->join);
            if (h < 0)
                return h;
            if (!h)
                continue;
        }
        const uint8_t *kept = id;
        if (d.callback)
            if (int32_t rc = d.callback(id, &kept, d.userData))
                return rc;
        if (d.out)
            if (int32_t rc = FndListAdd(d.out, id, 0, nullptr))
                return rc;
        if (keyOut) {
            if (d.sortKey) {
                if (!d.recordRead)
                    if (int32_t rc = ReadInto(d, id))
                        return rc;
                if (int32_t rc = FndResultsApplySort(d.composite, d.results, d.c->join))
                    return rc;
                if (int32_t rc = EvalCompositeKey(d.sortKey, d.composite, d.find, d.c->table, d.c->join, &d.key))
                    return rc;
                *keyOut = d.key.data();
            } else {
                *keyOut = kNoKey;
            }
        }
        if (recordOut)
            *recordOut = kept;
        ++d.found;
        return 0;
    }
}

// The ordered read of a bitmap found set: 0 with an execution of kind 3
// that reads the sort key's field index and keeps the bitmap's records
// (the execution owns the list then), -1 when it does not apply (the list
// stays the caller's), -999 when the index was declined.
int32_t OrderedRead(uint8_t *find, FoundSetList *found, FindExecution **execution, int32_t sortArea,
                    int32_t *sortHandle, const KeyExpression *sortKey, const ATableDescriptor &t, uint16_t table,
                    AJoin *join) {
    uint32_t count = 0;
    int32_t highest = 0;
    FndListCount(found, &count);
    if (count == 0 || XGetTableProperty(t.handle, kTablePropHighestRecord, &highest) != 0 || highest <= 0)
        return kFndIdxDeclined;
    // More than one record in 20 of the record numbers.
    if (static_cast<uint64_t>(highest) * 100 / count >= 2000)
        return kFndIdxDeclined;
    uint32_t field = 0;
    int32_t direction = 1;
    if (GetSortField(sortKey, &field, &direction, 0) != 0 || (field >> 16) != table)
        return kFndIdxDeclined;
    bool owned = false;
    KeyExpression *k = FieldLinkKey(join, field, &owned);
    if (!k)
        return kFndIdxDeclined;
    JoinKeyRecord kr{k, exprSizeS(k), 0};
    const int32_t rc = JoinCreateIndex(join, table, &kr, field, 3, 0);
    KeyExpression *continuation = rc == 0 && kr.indexOut ? CopyKeyExact(k) : nullptr;
    const uint32_t entrySize = t.handle->recordIdSize + static_cast<uint32_t>(exprSizeS(k));
    if (owned)
        exprDelS(k);
    if (rc == kDbDeclined)
        return rc;
    if (!continuation)
        return kFndIdxDeclined;
    int32_t e = 0;
    if (sortArea && sortHandle)
        e = NoSort(nullptr, nullptr, 0, 0, static_cast<int32_t>(std::max<uint32_t>(t.handle->recordIdSize, 1)),
                   sortHandle);
    FindExecution *x = nullptr;
    const int32_t mode = direction == 0 ? kSearchIndexDescending : kSearchIndexAscending;
    if (e == 0 && exprPartCountS(sortKey) > 1) {
        // A longer key: the runs of equal first-field values sorted by the rest.
        x = MakeIndexRunsExecution(sortArea && sortHandle ? *sortHandle : 0, &t, table, join, kr.indexOut, continuation,
                                   mode, sortKey, found, static_cast<int32_t>(count));
        exprDelS(continuation);
        if (!x)
            return kFndIdxDeclined;
        *execution = x;
        return 0;
    }
    if (e == 0)
        x = MakeDriverExecution(sortArea && sortHandle ? *sortHandle : 0, t.handle, &t,
                                reinterpret_cast<void *>(static_cast<uintptr_t>(kr.indexOut)), continuation, entrySize,
                                direction == 0 ? kSearchIndexDescending : kSearchIndexAscending, found,
                                static_cast<int32_t>(count));
    if (!x) {
        exprDelS(continuation);
        return kFndIdxDeclined;
    }
    (void)find;
    *execution = x;
    return 0;
}

} // namespace dataobj

using namespace dataobj;

KST_API int32_t FndIdxScanStart(uint8_t *find, const uint8_t *firstPart, FindExecution **execution,
                                FndRecordCallback recordCallback, void *userData, int32_t sortArea, int32_t *sortHandle,
                                const KeyExpression *sortKey, FindResults *results, FoundSetList **list,
                                int32_t multiTable, uint16_t table, AJoin *context) {
    if (!IsCriteriaFind(find) || (list && *list))
        return kFndIdxDeclined;
    const int32_t first = PartNumber(find, firstPart);
    ATableDescriptor *t = JoinGetTable(context, table);
    if (first < 0 || !t || !t->handle)
        return kFndIdxDeclined;
    Ctx c{find, context, table, false};
    int32_t flag = 0;
    c.caseSensitive = XGetCaseSensitivity(t->handle, &flag) == 0 && flag;
    const int32_t pick = IdxPickField(c, first, multiTable != 0);
    if (pick < 0)
        return kFndIdxDeclined;
    const int32_t parts = Rd16(find, kFbParts);
    for (int32_t k = first; k < parts; ++k)
        Part(find, k)[kFpOperand1 + kFoMark] = 0;
    int32_t pos = pick;
    std::vector<Range> ranges;
    bool full = false;
    if (int32_t rc = RangesOfField(c, &pos, &ranges, &full))
        return rc;
    if (ranges.empty())
        return kFndIdxDeclined;
    uint32_t index = 0;
    const int32_t ix = FieldIndex(c, Part(find, pick), &index);
    if (ix < 0)
        return ix;
    if (ix > 0)
        return kFndIdxDeclined;
    const AFieldEntry *f =
        JoinGetField(context, MakeFieldID(table, static_cast<uint16_t>(Rd16(Part(find, pick), kFpField) + 1)));
    if (!f)
        return kFndIdxDeclined;
    ReadCacheGuard cache(t->handle);
    DirectScan d;
    d.c = &c;
    d.t = t;
    d.find = find;
    d.chain = firstPart;
    // The found records need the whole find's test unless the driving field
    // is all of it and its ranges answered it.
    const uint16_t lastConn = Conn(find, pos);
    d.recheck = full || pick != first || !(lastConn & 0x80);
    d.callback = recordCallback;
    d.userData = userData;
    d.sortKey = sortKey;
    d.results = results;
    d.idSize = t->handle->recordIdSize;
    if (d.idSize == 0)
        return kFndIdxDeclined;
    int32_t rc = ScanRanges(c, *t, index, *f, ranges, [&d](const uint8_t *entry) {
        d.ids.insert(d.ids.end(), entry, entry + d.idSize);
        return 0;
    });
    if (rc != 0)
        return rc;
    if (!execution && list) {
        if (int32_t e = FndListCreate(find, static_cast<int16_t>(table), kFndListModeRecords, 0, &d.out, context))
            return e;
    }
    if (FndCompositeNew(&d.composite) != 0) {
        FndListFree(d.out);
        return kDbNoMemory;
    }
    int32_t one = 1;
    rc = FndCompositeAdd(&d.composite, table, &one, context);
    if (rc == 0 && results)
        rc = FndResultsPrepare(&d.composite, results, context);
    FindExecution *x = nullptr;
    if (rc == 0) {
        if (execution && sortArea && sortHandle) {
            rc = sortKey
                     ? Sort(DirectNext, &d, 0, exprSizeS(sortKey), static_cast<int32_t>(d.idSize), sortHandle, sortKey)
                     : NoSort(DirectNext, &d, 0, 0, static_cast<int32_t>(d.idSize), sortHandle);
        } else {
            while ((rc = DirectNext(&d, nullptr, nullptr)) == 0) {
            }
            if (rc == kDbNoMore)
                rc = 0;
        }
    }
    FndMemoCacheEmpty(find);
    FndCompositeFree(d.composite);
    if (rc != 0) {
        FndListFree(d.out);
        return rc;
    }
    if (d.out)
        *list = d.out;
    if (execution) {
        x = MakeListExecution(nullptr, find, 0, static_cast<int32_t>(d.found));
        if (!x)
            return kDbNoMemory;
        *execution = x;
    }
    return 0;
}

KST_API int32_t FndIdxCountFields(uint8_t *find, int32_t first, int32_t onlyFirstRequest, int32_t *singleGroup,
                                  uint16_t table, AJoin *context) {
    if (!IsCriteriaFind(find) || first < 0 || first >= Rd16(find, kFbParts))
        return kDbSyntax;
    bool single = false;
    const int32_t n = IdxCountFields(find, first, onlyFirstRequest != 0, &single, table, context);
    if (singleGroup)
        *singleGroup = single ? 1 : 0;
    return n;
}

KST_API int32_t FndIdxBuildList(uint8_t *find, int32_t first, int32_t *recheck, FoundSetList **list,
                                FoundSetList *incoming, int32_t onlyFirstRequest, uint16_t table, AJoin *context) {
    if (!list || !IsCriteriaFind(find) || first < 0 || first >= Rd16(find, kFbParts))
        return kDbSyntax;
    bool again = false;
    const int32_t rc = IdxBuildList(find, first, &again, list, incoming, onlyFirstRequest != 0, table, context);
    if (recheck)
        *recheck = again ? 1 : 0;
    return rc;
}

KST_API int32_t FndIdxBitmapStart(uint8_t *find, const uint8_t *firstPart, FindExecution **execution,
                                  FndRecordCallback recordCallback, void *userData, int32_t sortArea,
                                  int32_t *sortHandle, const KeyExpression *sortKey, FindResults *results,
                                  FoundSetList **list, int32_t multiTable, uint16_t table, AJoin *context) {
    if (!IsCriteriaFind(find))
        return kDbSyntax;
    const int32_t first = PartNumber(find, firstPart);
    const ATableDescriptor *t = JoinGetTable(context, table);
    if (first < 0 || !t || !t->handle)
        return kFndIdxDeclined;
    bool single = false;
    int32_t count = IdxCountFields(find, first, multiTable != 0, &single, table, context);
    if (count < 0)
        return count;
    FoundSetList *incoming = list ? *list : nullptr;
    if (incoming && count)
        ++count;
    int32_t numbered = 0;
    if (XGetTableProperty(t->handle, kTablePropRecordNumbers, &numbered) != 0)
        numbered = 0;
    if (count == 0)
        return kFndIdxDeclined;
    if (!sortKey && (count > 30 || (!numbered && count == 1 && single)))
        return kFndIdxDeclined;
    // The driver's read cache is on while the strategy runs (when this call
    // turned it on).
    ReadCacheGuard cache(t->handle);
    // Progress: a unit per hundred records and field.
    int32_t records = 0;
    if (XRecordCount(t->handle, &records, 1) != 0)
        records = 50 * 100;
    if (State().host.progressRange)
        State().host.progressRange(std::max(records / 100, 1) * count);
    bool recheck = false;
    FoundSetList *found = nullptr;
    int32_t rc = IdxBuildList(find, first, &recheck, &found, incoming, multiTable != 0, table, context);
    FndMemoCacheEmpty(find);
    if (rc != 0)
        return rc;
    if (!execution && !recheck) {
        FndListFree(incoming);
        *list = found;
        return 0;
    }
    // A dense bitmap sorted by a field of this table with an index: read
    // later in that index's order, each record tested against the bitmap.
    if (execution && sortKey && !recheck && FndListKind(found) == kFndListBitmap) {
        const int32_t ordered = OrderedRead(find, found, execution, sortArea, sortHandle, sortKey, *t, table, context);
        if (ordered == 0) {
            FndListFree(incoming);
            return 0;
        }
        if (ordered == kDbDeclined) {
            FndListFree(found);
            return ordered;
        }
    }
    if (recheck || sortKey || !execution) {
        // Read through the list: each record tested again when needed, fed
        // to the callback and the sort.
        if (State().host.progressMessage)
            State().host.progressMessage(2);
        FoundSetList *narrow = found;
        rc = FndScanStart(find, nullptr, recheck ? firstPart : nullptr, execution, recordCallback, userData, sortArea,
                          sortHandle, sortKey, results, nullptr, &narrow, 0, 0, table, context);
        if (execution || rc != 0) {
            FndListFree(found);
            if (rc != 0)
                return rc;
        } else {
            FndListFree(incoming);
            *list = found;
        }
        return 0;
    }
    // The found set itself is the result: the execution reads it.
    uint32_t idSize = 0;
    XRecIdSize(t->handle, &idSize);
    if (sortArea && sortHandle)
        if (int32_t e =
                NoSort(nullptr, nullptr, 0, 0, static_cast<int32_t>(std::max<uint32_t>(idSize, 1)), sortHandle)) {
            FndListFree(found);
            return e;
        }
    if ((rc = FndListReset(found)) != 0) {
        FndListFree(found);
        return rc;
    }
    uint32_t n = 0;
    FndListCount(found, &n);
    if (FndListKind(found) == kFndListIndex)
        FndTempIndexTrim(find);
    *execution = MakeListExecution(found, find, sortArea && sortHandle ? *sortHandle : 0, static_cast<int32_t>(n));
    if (!*execution) {
        FndListFree(found);
        return kDbNoMemory;
    }
    FndListFree(incoming);
    return 0;
}
