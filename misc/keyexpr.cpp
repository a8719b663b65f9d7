// Key expressions (multi-part sort and index keys) and key buffers: building
// and editing the KeyExpression block, evaluating it into a key buffer,
// comparing values and keys, and the stored layouts (current and older).
//
// The block's bytes are its stored form and are only ever read and written
// field by field, little-endian. Blocks are rebuilt rather than resized in
// place, so a failed allocation leaves the caller's expression as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/key.h"
#include "misc/exprcode.h"
#include "misc/exprplat.h"
#include "misc/funcs.h"
#include "misc/values.h"
#include "platform/base/check.h"

namespace kx {

namespace {

constexpr uint32_t kHeader = 14;
constexpr uint32_t kEntry = 20;
constexpr uint32_t kHeader302 = 8;
constexpr uint32_t kEntry302 = 10;
constexpr uint32_t kMaxBlock = 0x7FFFFFF0u;

uint8_t *B(KeyExpression *e) { return reinterpret_cast<uint8_t *>(e); }
const uint8_t *B(const KeyExpression *e) { return reinterpret_cast<const uint8_t *>(e); }
KeyExpression *K(uint8_t *p) { return reinterpret_cast<KeyExpression *>(p); }

uint32_t SizeOf(const uint8_t *p) { return LoadLE32(p + 4); }
uint32_t CountOf(const uint8_t *p) { return LoadLE32(p + 10); }

struct Part {
    uint32_t offset, type, size, length, direction;
};

// Part i's entry; callers stay below the block's part count (a block is
// checked by BlockOk before any part of it is read).
Part PartAt(const uint8_t *p, uint32_t i) {
    KST_ASSERT(i < CountOf(p));
    const uint8_t *e = p + kHeader + kEntry * i;
    return {LoadLE32(e), LoadLE32(e + 4), LoadLE32(e + 8), LoadLE32(e + 12), LoadLE32(e + 16)};
}

void PutPart(uint8_t *p, uint32_t i, const Part &part) {
    KST_ASSERT(i < CountOf(p));
    KST_ASSERT(uint64_t{part.offset} + part.length <= SizeOf(p)); // a part's code lies inside the block
    uint8_t *e = p + kHeader + kEntry * i;
    StoreLE32(e, part.offset);
    StoreLE32(e + 4, part.type);
    StoreLE32(e + 8, part.size);
    StoreLE32(e + 12, part.length);
    StoreLE32(e + 16, part.direction);
}

// A new locked, zeroed movable block with its handle in the first word and
// its size in the second.
uint8_t *NewBlock(uint32_t size) {
    if (size < kHeader || size > kMaxBlock)
        return nullptr;
    HGLOBAL h = MemGlobalAlloc(size);
    if (!h)
        return nullptr;
    auto *p = static_cast<uint8_t *>(MemGlobalLock(h));
    if (!p) {
        MemGlobalFree(h);
        return nullptr;
    }
    StoreLE32(p, h.Value());
    StoreLE32(p + 4, size);
    return p;
}

void FreeBlock(uint8_t *p) {
    if (!p)
        return;
    HGLOBAL h(LoadLE32(p));
    MemGlobalUnlock(h);
    MemGlobalFree(h);
}

bool FixedSizeOk(uint32_t type, uint32_t size) {
    switch (type) {
    case EXPR_NUMBER:
        return size == 8;
    case EXPR_DATE:
    case EXPR_TIME:
        return size == 4;
    case EXPR_BOOL:
        return size == 2;
    case EXPR_TEXT:
        return size >= 1 && size <= 65535;
    default: // long text (4) is no key part
        return false;
    }
}

// Stored part code: checked as it stands, or with a case byte in front when
// it has none yet.
bool PartCodeOk(const uint8_t *code, uint32_t length) {
    if (length == 0)
        return false;
    if (code[0] == kCaseSensitive || code[0] == kCaseInsensitive)
        return CheckCode(code, length, nullptr) == 0;
    std::vector<uint8_t> c(length + 1);
    c[0] = kCaseInsensitive;
    std::memcpy(c.data() + 1, code, length);
    return CheckCode(c.data(), c.size(), nullptr) == 0;
}

// Whether bytes hold a sound current-layout block of exactly `size` bytes.
bool BlockOk(const uint8_t *p, uint32_t size) {
    if (size < kHeader || SizeOf(p) != size)
        return false;
    const uint32_t n = CountOf(p);
    if (n > (size - kHeader) / kEntry)
        return false;
    const uint32_t codeStart = kHeader + kEntry * n;
    for (uint32_t i = 0; i < n; ++i) {
        Part part = PartAt(p, i);
        if (part.offset < codeStart || part.offset > size || part.length > size - part.offset)
            return false;
        if (!FixedSizeOk(part.type, part.size) || !PartCodeOk(p + part.offset, part.length))
            return false;
    }
    return true;
}

// The key scratch buffer holds at least `need` bytes (new bytes zero).
int32_t EnsureScratch(uint32_t need) {
    if (gExprLibrary.keyScratch && gExprLibrary.keyScratchSize >= need)
        return 0;
    void *p = gExprLibrary.keyScratch;
    if (!p) {
        p = dallocGFixed(need);
        if (!p)
            return EXPR_ERR_NOMEM;
    } else if (dreallocGFixed(&p, need) != 0) {
        return EXPR_ERR_NOMEM;
    }
    gExprLibrary.keyScratch = static_cast<uint8_t *>(p);
    std::memset(gExprLibrary.keyScratch + gExprLibrary.keyScratchSize, 0,
                need - std::min(need, gExprLibrary.keyScratchSize));
    gExprLibrary.keyScratchSize = need;
    return 0;
}

// Length of the part value at v (flag byte first) in a key buffer.
uint32_t ValueSpan(const Part &part, const uint8_t *v) {
    if (part.type != EXPR_LONGTEXT)
        return part.size + 1;
    if (v[0] & KEY_BLANK_FLAG)
        return 1;
    return static_cast<uint32_t>(std::strlen(reinterpret_cast<const char *>(v + 1))) + 2;
}

bool IsCaseSensitivePart(const uint8_t *p, const Part &part) {
    return part.length > 0 && p[part.offset] == kCaseSensitive;
}

// Case-insensitive comparison through the collation, one byte at a time:
// the primary weight of each byte's capital decides at the first place the
// texts differ in it (a text that runs out first sorts first); texts whose
// weights agree throughout are ordered at the first place their capitals
// differ (the capitals taken once more, as the collation's last level does).
struct NoCaseOrder {
    uint16_t weight[256];
    uint8_t capital[256];
};

const NoCaseOrder &NoCase() {
    static const NoCaseOrder order = [] {
        NoCaseOrder o{};
        for (int c = 0; c < 256; ++c) {
            char up = static_cast<char>(c);
            UpperBuffer(&up, 1);
            o.weight[c] = static_cast<uint16_t>(CollationWeight(static_cast<uint8_t>(up)));
            UpperBuffer(&up, 1);
            o.capital[c] = static_cast<uint8_t>(up);
        }
        return o;
    }();
    return order;
}

// One character through the OEM page.
uint8_t OemByte(uint8_t c) {
    char t = static_cast<char>(c);
    ToOemBuffer(&t, 1);
    return static_cast<uint8_t>(t);
}

int32_t CompareTexts(const uint8_t *a, const uint8_t *b, bool caseSensitive) {
    if (caseSensitive) {
        // By the OEM page, character by character, in place: equal bytes map
        // alike, so only where the texts differ are the two characters
        // mapped (two may map alike, and the comparison goes on then).
        for (size_t i = 0;; ++i) {
            uint8_t ca = a[i], cb = b[i];
            if (ca == cb) {
                if (cb == 0)
                    return 0;
                continue;
            }
            ca = ca ? OemByte(ca) : 0;
            cb = cb ? OemByte(cb) : 0;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            if (cb == 0)
                return 0;
        }
    }
    const NoCaseOrder &o = NoCase();
    int32_t tie = 0;
    for (size_t i = 0;; ++i) {
        const uint8_t ca = a[i], cb = b[i];
        if (ca == cb) {
            if (ca == 0)
                return tie;
            continue;
        }
        if (ca == 0 || cb == 0)
            return ca == 0 ? -1 : 1;
        if (o.weight[ca] != o.weight[cb])
            return o.weight[ca] < o.weight[cb] ? -1 : 1;
        if (tie == 0 && o.capital[ca] != o.capital[cb])
            tie = o.capital[ca] < o.capital[cb] ? -1 : 1;
    }
}

} // namespace

int32_t CompareKeyValues(const uint8_t *a, bool aNull, const uint8_t *b, bool bNull, int32_t type, bool caseSens) {
    if (aNull)
        return bNull ? 0 : -1;
    if (bNull)
        return 1;
    switch (type) {
    case EXPR_NUMBER: {
        const double d = LoadLEDouble(a) - LoadLEDouble(b);
        return d < -1e-10 ? -1 : d > 1e-10 ? 1 : 0;
    }
    case EXPR_TEXT:
        return CompareTexts(a, b, caseSens);
    case EXPR_DATE:
    case EXPR_TIME: {
        const uint32_t x = LoadLE32(a), y = LoadLE32(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case EXPR_BOOL: {
        const bool x = LoadLE16(a) != 0, y = LoadLE16(b) != 0;
        return x == y ? 0 : x ? 1 : -1;
    }
    default:
        return 0;
    }
}

namespace {

// Writes the evaluated value into the part's field (flag byte at v[0]).
// Values of another type than the part's are converted to it; a text longer
// than the part is cut to its size.
void StoreValue(const Part &part, const ExprResult &r, uint8_t *v) {
    if (r.blank || (part.type == EXPR_TEXT && part.size == 0)) {
        v[0] = KEY_BLANK_FLAG;
        return;
    }
    uint8_t *out = v + 1;
    if (part.type == EXPR_LONGTEXT) {
        std::memcpy(out, r.value, static_cast<size_t>(r.size));
        out[r.size] = 0;
        return;
    }
    if (r.type == static_cast<int32_t>(part.type)) {
        if (part.type == EXPR_TEXT) {
            const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(r.size), part.size - 1);
            std::memcpy(out, r.value, n);
            std::memset(out + n, 0, part.size - n);
        } else {
            std::memcpy(out, r.value, part.size); // 8, 4, 4 or 2 bytes of a native value
        }
        return;
    }
    // Another type: through the value conversion.
    std::string source;
    const void *src = r.value;
    if (r.type == EXPR_TEXT) {
        source.assign(static_cast<const char *>(r.value), static_cast<size_t>(r.size));
        src = source.c_str();
    }
    ValueDesc from{r.type, r.type == EXPR_TEXT ? r.size : 0, -1};
    ValueDesc to{static_cast<int32_t>(part.type), part.type == EXPR_TEXT ? static_cast<int32_t>(part.size) - 1 : 255,
                 -1};
    std::vector<uint8_t> tmp(std::max<uint32_t>(part.size, 16) + 1, 0);
    int32_t err = 0;
    Convert(&from, 0, src, &to, &err, tmp.data());
    if (err) {
        v[0] = KEY_BLANK_FLAG;
        std::memset(out, 0, part.size);
        return;
    }
    std::memcpy(out, tmp.data(), part.size);
    if (part.type == EXPR_TEXT)
        out[part.size - 1] = 0;
}

// Builds a new block from parts (offsets ignored; codes laid out in order).
uint8_t *Rebuild(uint16_t reserved, const std::vector<Part> &parts, const std::vector<std::vector<uint8_t>> &codes) {
    uint64_t size = kHeader + static_cast<uint64_t>(kEntry) * parts.size();
    for (const auto &c : codes)
        size += c.size();
    if (size > kMaxBlock)
        return nullptr;
    uint8_t *p = NewBlock(static_cast<uint32_t>(size));
    if (!p)
        return nullptr;
    StoreLE16(p + 8, reserved);
    StoreLE32(p + 10, static_cast<uint32_t>(parts.size()));
    uint32_t at = kHeader + kEntry * static_cast<uint32_t>(parts.size());
    for (uint32_t i = 0; i < parts.size(); ++i) {
        Part part = parts[i];
        part.offset = at;
        part.length = static_cast<uint32_t>(codes[i].size());
        PutPart(p, i, part);
        if (!codes[i].empty())
            std::memcpy(p + at, codes[i].data(), codes[i].size());
        at += part.length;
    }
    KST_ASSERT(at == size); // the codes fill the block to its end
    return p;
}

// Walk state of exprExtractS.
struct Extract {
    uint16_t table;
    void *join;
    bool mapWanted;
    std::vector<uint8_t> noted; // table numbers reached (1..255)
    bool foreign = false;
    int32_t depth = 0;
};
constexpr int32_t kReject = 1;

int32_t ExtractTest(uint8_t *operands, void *value);

int32_t WalkForExtract(const uint8_t *code, Extract *x) {
    if (++x->depth > 16) { // a calculated field that reaches itself
        --x->depth;
        return kReject;
    }
    int32_t r = exprFindFld(const_cast<uint8_t *>(code), ExtractTest, x);
    --x->depth;
    return r;
}

int32_t ExtractTest(uint8_t *operands, void *value) {
    Extract *x = static_cast<Extract *>(value);
    const uint32_t id = LoadLE32(operands + 1);
    const uint16_t t = static_cast<uint16_t>(id >> 16);
    if (t == 0x7FFF || t == 0x7FFD) {
        CalcFieldCodeHook hook = gExprLibrary.hooks ? gExprLibrary.hooks->calcFieldCode : nullptr;
        const uint8_t *code = hook ? hook(id, x->join) : nullptr;
        return code ? WalkForExtract(code, x) : 0;
    }
    if (t >= 1 && t <= 255) {
        if (t == x->table) {
            x->noted.push_back(static_cast<uint8_t>(t));
            return 0;
        }
        uint16_t linked = t;
        TableLinkHook hook = gExprLibrary.hooks ? gExprLibrary.hooks->tableLink : nullptr;
        if (hook && hook(x->table, id, &linked) == 0)
            return kReject;
        x->foreign = true;
        if (linked >= 1 && linked <= 255)
            x->noted.push_back(static_cast<uint8_t>(linked));
        return 0;
    }
    return 0;
}

} // namespace

} // namespace kx

using namespace kx;

// ---------------------------------------------------------------------------
// Building and editing.

KSTREXPR_API int32_t exprCreateS(KeyExpression **out) {
    if (!out)
        return EXPR_ERR_NOMEM;
    uint8_t *p = NewBlock(kHeader);
    *out = K(p);
    return p ? 0 : EXPR_ERR_NOMEM;
}

KSTREXPR_API int32_t exprAddS(const uint8_t *code, int32_t codeLength, int32_t type, int32_t size, int32_t direction,
                              KeyExpression **expr) {
    if (!expr || !*expr)
        return EXPR_ERR_NOFUNC;
    return exprInsPartS(expr, static_cast<int32_t>(CountOf(B(*expr))), code, codeLength, type, size, direction);
}

KSTREXPR_API int32_t exprInsPartS(KeyExpression **expr, int32_t index, const uint8_t *code, int32_t codeLength,
                                  int32_t type, int32_t size, int32_t direction) {
    if (!expr || !*expr || !code || codeLength <= 0 || size < 0)
        return EXPR_ERR_NOFUNC;
    if (type == EXPR_LONGTEXT || !FixedSizeOk(static_cast<uint32_t>(type), static_cast<uint32_t>(size)))
        return EXPR_ERR_NOFUNC;
    const uint8_t *old = B(*expr);
    const uint32_t n = CountOf(old), oldSize = SizeOf(old);
    const uint32_t at = index < 0 || static_cast<uint32_t>(index) > n ? n : static_cast<uint32_t>(index);
    const uint64_t newSize = static_cast<uint64_t>(oldSize) + kEntry + static_cast<uint32_t>(codeLength);
    if (newSize > kMaxBlock)
        return EXPR_ERR_NOMEM;
    uint8_t *p = NewBlock(static_cast<uint32_t>(newSize));
    if (!p)
        return EXPR_ERR_NOMEM; // the caller's expression stays valid
    StoreLE16(p + 8, LoadLE16(old + 8));
    StoreLE32(p + 10, n + 1);
    for (uint32_t i = 0, j = 0; i < n; ++i, ++j) {
        if (i == at)
            ++j;
        Part part = PartAt(old, i);
        part.offset += kEntry;
        PutPart(p, j, part);
    }
    PutPart(p, at,
            {oldSize + kEntry, static_cast<uint32_t>(type), static_cast<uint32_t>(size),
             static_cast<uint32_t>(codeLength), static_cast<uint32_t>(direction)});
    const uint32_t codeStart = kHeader + kEntry * n;
    std::memcpy(p + codeStart + kEntry, old + codeStart, oldSize - codeStart);
    std::memcpy(p + oldSize + kEntry, code, static_cast<size_t>(codeLength));
    FreeBlock(B(*expr));
    *expr = K(p);
    return 0;
}

KSTREXPR_API int32_t exprDelPartS(KeyExpression *expr, int32_t index) {
    if (!expr)
        return EXPR_ERR_NOFUNC;
    uint8_t *p = B(expr);
    const uint32_t n = CountOf(p);
    if (index < 0 || static_cast<uint32_t>(index) >= n)
        return EXPR_ERR_NOFUNC;
    for (uint32_t i = static_cast<uint32_t>(index); i + 1 < n; ++i)
        PutPart(p, i, PartAt(p, i + 1));
    std::memset(p + kHeader + kEntry * (n - 1), 0, kEntry);
    StoreLE32(p + 10, n - 1);
    return 0;
}

KSTREXPR_API int32_t exprDelS(KeyExpression *expr) {
    FreeBlock(B(expr));
    return 0;
}

KSTREXPR_API int32_t exprSizeS(const KeyExpression *expr) {
    if (!expr)
        return 0;
    uint64_t total = 0;
    const uint32_t n = CountOf(B(expr));
    for (uint32_t i = 0; i < n; ++i)
        total += PartAt(B(expr), i).size + 1u;
    return static_cast<int32_t>(std::min<uint64_t>(total, 0x7FFFFFFF));
}

KSTREXPR_API int32_t exprIsBlankS(const KeyExpression *expr, const uint8_t *key) {
    if (!expr || !key)
        return 1;
    const uint32_t n = CountOf(B(expr));
    for (uint32_t i = 0, pos = 0; i < n; ++i) {
        Part part = PartAt(B(expr), i);
        if (!(key[pos] & KEY_BLANK_FLAG))
            return 0;
        pos += ValueSpan(part, key + pos);
    }
    return 1;
}

KSTREXPR_API int32_t exprCmpS(const KeyExpression *a, const KeyExpression *b) {
    if (a == b && a)
        return 0;
    if (!a || !b)
        return -1;
    const uint8_t *x = B(a), *y = B(b);
    if (SizeOf(x) != SizeOf(y) || CountOf(x) != CountOf(y))
        return -1;
    for (uint32_t i = 0; i < CountOf(x); ++i) {
        Part p = PartAt(x, i), q = PartAt(y, i);
        if (p.length != q.length || p.type != q.type || p.direction != q.direction || p.size != q.size ||
            std::memcmp(x + p.offset, y + q.offset, p.length) != 0)
            return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Evaluation and comparison.

KSTREXPR_API int32_t exprEvalS(const KeyExpression *expr, FieldValueCallback callback, void *data, uint8_t **key) {
    if (!expr || !key)
        return EXPR_ERR_SYNTAX;
    const uint8_t *p = B(expr);
    const uint32_t n = CountOf(p);
    const uint32_t full = static_cast<uint32_t>(exprSizeS(expr));
    if (gExprLibrary.keyScratch)
        std::memset(gExprLibrary.keyScratch, 0, gExprLibrary.keyScratchSize);
    uint32_t pos = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Part part = PartAt(p, i);
        if (int32_t st = EnsureScratch(std::max(pos + part.size + 1, full)); st != 0)
            return st;
        ExprResult r{};
        int32_t st = Evaluate(p + part.offset, part.length, &r, callback, nullptr, data);
        if (st != 0)
            return st;
        if (part.type == EXPR_LONGTEXT && !r.blank) {
            if (r.type != EXPR_TEXT)
                r.blank = 1; // a long-text part keeps texts only
            else if (int32_t s2 = EnsureScratch(pos + static_cast<uint32_t>(r.size) + 2); s2 != 0)
                return s2;
        }
        uint8_t *v = gExprLibrary.keyScratch + pos;
        StoreValue(part, r, v);
        pos += part.type == EXPR_LONGTEXT ? (r.blank ? 1 : static_cast<uint32_t>(r.size) + 2) : part.size + 1;
    }
    if (gExprLibrary.keyScratchSize > 2048 && pos + 1024 < gExprLibrary.keyScratchSize) {
        void *q = gExprLibrary.keyScratch;
        const uint32_t to = std::max<uint32_t>(pos, 512);
        if (dreallocGFixed(&q, to) == 0) {
            gExprLibrary.keyScratch = static_cast<uint8_t *>(q);
            gExprLibrary.keyScratchSize = to;
        }
    }
    if (!gExprLibrary.keyScratch && EnsureScratch(512) != 0)
        return EXPR_ERR_NOMEM;
    *key = gExprLibrary.keyScratch;
    return 0;
}

KSTREXPR_API int32_t CmpValues2(const uint8_t *a, int32_t aNull, const uint8_t *b, int32_t bNull, int32_t type,
                                int32_t caseSensitive) {
    return CompareKeyValues(a, aNull != 0, b, bNull != 0, type, caseSensitive != 0);
}

KSTREXPR_API int32_t CmpValues(const uint8_t *a, const uint8_t *b, int32_t type, int32_t caseSensitive) {
    return CompareKeyValues(a + 1, (a[0] & KEY_BLANK_FLAG) != 0, b + 1, (b[0] & KEY_BLANK_FLAG) != 0, type,
                            caseSensitive != 0);
}

KSTREXPR_API int32_t exprCmpValS(const uint8_t *a, const uint8_t *b, const KeyExpression *expr) {
    if (!a || !b || !expr)
        return 0;
    const uint8_t *p = B(expr);
    uint32_t pa = 0, pb = 0;
    for (uint32_t i = 0; i < CountOf(p); ++i) {
        const Part part = PartAt(p, i);
        int32_t r = CmpValues(a + pa, b + pb, static_cast<int32_t>(part.type), IsCaseSensitivePart(p, part) ? 1 : 0);
        if (r != 0)
            return part.direction == 0 ? -r : r;
        pa += ValueSpan(part, a + pa);
        pb += ValueSpan(part, b + pb);
    }
    return 0;
}

KSTREXPR_API int32_t exprConvertValS(const uint8_t *source, uint8_t *dest, const KeyExpression *sourceExpr,
                                     const KeyExpression *destExpr) {
    if (!source || !dest || !sourceExpr || !destExpr)
        return 0;
    const uint8_t *sp = B(sourceExpr), *dp = B(destExpr);
    const uint32_t sn = CountOf(sp), dn = CountOf(dp);
    uint32_t spos = 0, dpos = 0;
    for (uint32_t i = 0; i < dn; ++i) {
        const Part dpart = PartAt(dp, i);
        uint8_t *out = dest + dpos;
        if (i < sn) {
            const Part spart = PartAt(sp, i);
            const uint8_t *in = source + spos;
            const bool blank = (in[0] & KEY_BLANK_FLAG) != 0 || (dpart.type == EXPR_TEXT && dpart.size == 0);
            ValueDesc from{static_cast<int32_t>(spart.type), static_cast<int32_t>(spart.size), -1};
            ValueDesc to{static_cast<int32_t>(dpart.type),
                         dpart.type == EXPR_TEXT ? static_cast<int32_t>(dpart.size) - 1 : 255, -1};
            const uint32_t room = dpart.type == EXPR_LONGTEXT ? 65536 : dpart.size;
            std::vector<uint8_t> tmp(std::max<uint32_t>(room, 16) + 1, 0);
            int32_t err = 0;
            if (!blank)
                Convert(&from, 0, in + 1, &to, &err, tmp.data());
            const uint32_t copy = dpart.type == EXPR_LONGTEXT
                                      ? static_cast<uint32_t>(strnlen(reinterpret_cast<char *>(tmp.data()), room)) + 1
                                      : dpart.size;
            if (blank || err) {
                out[0] = KEY_BLANK_FLAG;
                std::memset(out + 1, 0, dpart.type == EXPR_LONGTEXT ? 0 : dpart.size);
            } else {
                out[0] = 0;
                std::memcpy(out + 1, tmp.data(), copy);
            }
            spos += ValueSpan(spart, in);
        } else {
            out[0] = KEY_BLANK_FLAG;
            std::memset(out + 1, 0, dpart.type == EXPR_LONGTEXT ? 0 : dpart.size);
        }
        dpos += ValueSpan(dpart, out);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Walking the parts.

KSTREXPR_API int32_t exprSetCaseS(KeyExpression **expr, ExprCaseCallback callback, void *value) {
    if (!expr || !*expr)
        return EXPR_ERR_NOMEM;
    uint8_t *p = B(*expr);
    const uint32_t n = CountOf(p);
    bool lacking = false;
    for (uint32_t i = 0; i < n && !lacking; ++i) {
        const Part part = PartAt(p, i);
        const uint8_t c = part.length ? p[part.offset] : 0;
        lacking = c != kCaseSensitive && c != kCaseInsensitive;
    }
    if (lacking) {
        std::vector<Part> parts;
        std::vector<std::vector<uint8_t>> codes;
        for (uint32_t i = 0; i < n; ++i) {
            const Part part = PartAt(p, i);
            std::vector<uint8_t> c(p + part.offset, p + part.offset + part.length);
            if (c.empty() || (c[0] != kCaseSensitive && c[0] != kCaseInsensitive))
                c.insert(c.begin(), kCaseInsensitive);
            parts.push_back(part);
            codes.push_back(std::move(c));
        }
        uint8_t *q = Rebuild(LoadLE16(p + 8), parts, codes);
        if (!q)
            return EXPR_ERR_NOMEM;
        FreeBlock(p);
        *expr = K(q);
        p = q;
    }
    for (uint32_t i = 0; i < n; ++i)
        exprSetCase(p + PartAt(p, i).offset, callback, value);
    return 0;
}

KSTREXPR_API int32_t exprFindFldS(KeyExpression *expr, ExprFieldCallback callback, void *data) {
    if (!expr)
        return 0;
    uint8_t *p = B(expr);
    for (uint32_t i = 0; i < CountOf(p); ++i) {
        Part part = PartAt(p, i);
        if (int32_t r = exprFindFld(p + part.offset, callback, data); r != 0)
            return r;
        int32_t type = 0, size = 0;
        if (int32_t st = TypeOf(p + part.offset, part.length, &type, &size); st != 0)
            return st;
        part.type = static_cast<uint32_t>(type);
        part.size = static_cast<uint32_t>(size);
        PutPart(p, i, part);
    }
    return 0;
}

KSTREXPR_API int32_t exprUsesFldS(const KeyExpression *expr, uint32_t fieldId) {
    if (!expr)
        return 0;
    const uint8_t *p = B(expr);
    for (uint32_t i = 0; i < CountOf(p); ++i)
        if (exprUsesFld(p + PartAt(p, i).offset, fieldId))
            return 1;
    return 0;
}

KSTREXPR_API int32_t exprExtractS(const KeyExpression *expr, uint16_t table, KeyExpression **out, uint8_t **map,
                                  void *join) {
    if (!expr || !out)
        return EXPR_ERR_NOFUNC;
    const uint8_t *p = B(expr);
    *out = nullptr;
    if (table == 0xAAAA) {
        uint8_t *q = NewBlock(SizeOf(p));
        if (!q)
            return EXPR_ERR_NOMEM;
        const uint32_t h = LoadLE32(q);
        std::memcpy(q, p, SizeOf(p));
        StoreLE32(q, h);
        *out = K(q);
        return 0;
    }
    if (map)
        *map = nullptr;
    Extract x{table, join, map != nullptr, {}};
    for (uint32_t i = 0; i < CountOf(p); ++i) {
        const Part part = PartAt(p, i);
        const int32_t r = WalkForExtract(p + part.offset, &x);
        if (r < 0) {
            exprDelS(*out);
            *out = nullptr;
            return r;
        }
        if (r == kReject)
            continue;
        if (!*out && exprCreateS(out) != 0)
            return EXPR_ERR_NOMEM;
        if (exprAddS(p + part.offset, static_cast<int32_t>(part.length), static_cast<int32_t>(part.type),
                     static_cast<int32_t>(part.size), static_cast<int32_t>(part.direction), out) != 0) {
            exprDelS(*out);
            *out = nullptr;
            return EXPR_ERR_NOMEM;
        }
    }
    if (map && x.foreign) {
        auto *m = static_cast<uint8_t *>(dallocGFixed(255));
        if (!m) {
            exprDelS(*out);
            *out = nullptr;
            return EXPR_ERR_NOMEM;
        }
        for (uint8_t t : x.noted)
            m[t - 1] = 1;
        *map = m;
    }
    return 0;
}

KSTREXPR_API int32_t GetSortField(const KeyExpression *expr, uint32_t *fieldId, int32_t *direction, int32_t index) {
    if (!expr)
        return EXPR_ERR_NOTOFFERED;
    const uint8_t *p = B(expr);
    const uint32_t n = CountOf(p);
    if (index == -1) {
        if (n > 1)
            return EXPR_ERR_NOTOFFERED;
        index = 0;
    }
    if (index < 0 || static_cast<uint32_t>(index) >= n)
        return EXPR_ERR_NOTOFFERED;
    const Part part = PartAt(p, static_cast<uint32_t>(index));
    uint32_t id = 0;
    if (part.length < 9 || GetExprField(p + part.offset, &id) != 0)
        return EXPR_ERR_NOTOFFERED;
    if (fieldId)
        *fieldId = id;
    if (direction)
        *direction = static_cast<int32_t>(part.direction);
    return 0;
}

KSTREXPR_API int32_t exprFieldPartsS(const KeyExpression *expr, ExprFieldPart *parts, uint32_t room, uint32_t *count) {
    if (!expr || !count)
        return EXPR_ERR_NOTOFFERED;
    *count = 0;
    const uint8_t *p = B(expr);
    const uint32_t n = CountOf(p);
    if (n > room || (n > 0 && !parts))
        return EXPR_ERR_NOTOFFERED;
    for (uint32_t i = 0; i < n; ++i) {
        const Part part = PartAt(p, i);
        const int32_t type = static_cast<int32_t>(part.type);
        uint32_t id = 0;
        int32_t codeType = -1, codeSize = 0;
        if (part.length < 9 || GetExprField(p + part.offset, &id) != 0 ||
            exprType(p + part.offset, &codeType, &codeSize) != 0 || codeType != type)
            return EXPR_ERR_NOTOFFERED;
        const bool text = type == EXPR_TEXT && part.size > 1;
        const bool fixed = (type == EXPR_NUMBER || type == EXPR_DATE || type == EXPR_TIME || type == EXPR_BOOL) &&
                           part.size == exprFixedSize(type);
        if (!text && !fixed)
            return EXPR_ERR_NOTOFFERED;
        parts[i] = {id, type, part.size};
    }
    *count = n;
    return 0;
}

KSTREXPR_API void exprStoreFieldPartS(const ExprFieldPart *part, const uint8_t *value, uint8_t *at) {
    const size_t length =
        !value || part->type != EXPR_TEXT ? 0 : strnlen(reinterpret_cast<const char *>(value), part->size - 1);
    std::memset(at, 0, part->size + 1);
    if (!value || (part->type == EXPR_TEXT && length == 0))
        at[0] = KEY_BLANK_FLAG;
    else
        std::memcpy(at + 1, value, part->type == EXPR_TEXT ? length : part->size);
}

KSTREXPR_API int32_t jpncmp(void) { return 0; }

// ---------------------------------------------------------------------------
// Stored layouts.

KSTREXPR_API uint32_t exprBlockSizeS(const KeyExpression *expr) { return expr ? SizeOf(B(expr)) : 0; }

KSTREXPR_API uint32_t exprPartCountS(const KeyExpression *expr) { return expr ? CountOf(B(expr)) : 0; }

KSTREXPR_API int32_t exprPartS(const KeyExpression *expr, uint32_t index, const uint8_t **code, int32_t *codeLength,
                               int32_t *type, int32_t *size, int32_t *direction) {
    if (!expr || index >= CountOf(B(expr)))
        return EXPR_ERR_NOFUNC;
    const Part part = PartAt(B(expr), index);
    if (code)
        *code = B(expr) + part.offset;
    if (codeLength)
        *codeLength = static_cast<int32_t>(part.length);
    if (type)
        *type = static_cast<int32_t>(part.type);
    if (size)
        *size = static_cast<int32_t>(part.size);
    if (direction)
        *direction = static_cast<int32_t>(part.direction);
    return 0;
}

KSTREXPR_API int32_t exprLayoutsDifferS(const KeyExpression *a, const KeyExpression *b) {
    const uint32_t n = exprPartCountS(a);
    if (n != exprPartCountS(b))
        return 1;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t ta, sa, tb, sb;
        if (exprPartS(a, i, nullptr, nullptr, &ta, &sa, nullptr) != 0 ||
            exprPartS(b, i, nullptr, nullptr, &tb, &sb, nullptr) != 0 || ta != tb || sa != sb)
            return 1;
    }
    return 0;
}

KSTREXPR_API int32_t exprLoadS(const uint8_t *bytes, uint32_t size, KeyExpression **out) {
    if (!out)
        return EXPR_ERR_SYNTAX;
    *out = nullptr;
    if (!bytes || size < kHeader || size > kMaxBlock || !BlockOk(bytes, size))
        return EXPR_ERR_SYNTAX;
    uint8_t *p = NewBlock(size);
    if (!p)
        return EXPR_ERR_NOMEM;
    const uint32_t h = LoadLE32(p);
    std::memcpy(p, bytes, size);
    StoreLE32(p, h); // the reader's own handle
    *out = K(p);
    return 0;
}

KSTREXPR_API int32_t exprLoadS302(const uint8_t *bytes, uint32_t size, KeyExpression **out) {
    if (!out)
        return EXPR_ERR_SYNTAX;
    *out = nullptr;
    if (!bytes || size < kHeader302)
        return EXPR_ERR_SYNTAX;
    const uint32_t oldSize = LoadLE16(bytes + 2), n = LoadLE16(bytes + 6);
    if (oldSize != size || n > (oldSize - kHeader302) / kEntry302)
        return EXPR_ERR_SYNTAX;
    uint64_t codes = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *e = bytes + kHeader302 + kEntry302 * i;
        const uint32_t off = LoadLE16(e), type = LoadLE16(e + 2), vsize = LoadLE16(e + 4), len = LoadLE16(e + 6);
        if (off < kHeader302 + kEntry302 * n || off > oldSize || len > oldSize - off)
            return EXPR_ERR_SYNTAX;
        if (!FixedSizeOk(type, vsize) || !PartCodeOk(bytes + off, len))
            return EXPR_ERR_SYNTAX;
        codes += len;
    }
    // Every part's code must fit the rebuilt block's code area.
    if (codes > oldSize - kHeader302 - kEntry302 * n)
        return EXPR_ERR_SYNTAX;
    KeyExpression *k = exprConvertS_From302(bytes);
    if (!k)
        return EXPR_ERR_NOMEM;
    *out = k;
    return 0;
}

KSTREXPR_API KeyExpression *exprConvertS_From302(const void *old) {
    if (!old)
        return nullptr;
    const auto *o = static_cast<const uint8_t *>(old);
    const uint32_t oldSize = LoadLE16(o + 2), n = LoadLE16(o + 6);
    if (oldSize < kHeader302 + kEntry302 * n)
        return nullptr;
    const uint32_t size = oldSize + 6 + kEntry302 * n;
    uint64_t codes = 0;
    for (uint32_t i = 0; i < n; ++i)
        codes += LoadLE16(o + kHeader302 + kEntry302 * i + 6);
    if (codes > size - kHeader - kEntry * n)
        return nullptr;
    uint8_t *p = NewBlock(size);
    if (!p)
        return nullptr;
    StoreLE16(p + 8, LoadLE16(o + 4));
    StoreLE32(p + 10, n);
    uint32_t at = kHeader + kEntry * n;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *e = o + kHeader302 + kEntry302 * i;
        const uint32_t off = LoadLE16(e), len = LoadLE16(e + 6);
        PutPart(p, i, {at, LoadLE16(e + 2), LoadLE16(e + 4), len, LoadLE16(e + 8)});
        if (off + len <= oldSize)
            std::memcpy(p + at, o + off, len);
        at += len;
    }
    return K(p);
}

KSTREXPR_API void *SortExprToSortExpr3(const KeyExpression *expr) {
    if (!expr)
        return nullptr;
    const uint8_t *p = B(expr);
    const uint32_t n = CountOf(p);
    if (n == 0 || n > 0xFFFF)
        return nullptr;
    uint64_t size = kHeader302 + static_cast<uint64_t>(kEntry302) * n;
    for (uint32_t i = 0; i < n; ++i) {
        const Part part = PartAt(p, i);
        if (part.type > 0xFFFF || part.size > 0xFFFF || part.direction > 0xFFFF)
            return nullptr;
        size += part.length;
    }
    if (size > 0xFFFF)
        return nullptr;
    auto *o = static_cast<uint8_t *>(dallocGFixed(static_cast<uint32_t>(size)));
    if (!o)
        return nullptr;
    StoreLE16(o, static_cast<uint16_t>(FixedBlockHandle(o) >> 16)); // read by no one
    StoreLE16(o + 2, static_cast<uint16_t>(size));
    StoreLE16(o + 4, 0);
    StoreLE16(o + 6, static_cast<uint16_t>(n));
    uint32_t at = kHeader302 + kEntry302 * n;
    for (uint32_t i = 0; i < n; ++i) {
        const Part part = PartAt(p, i);
        uint8_t *e = o + kHeader302 + kEntry302 * i;
        StoreLE16(e, static_cast<uint16_t>(at));
        StoreLE16(e + 2, static_cast<uint16_t>(part.type));
        StoreLE16(e + 4, static_cast<uint16_t>(part.size));
        StoreLE16(e + 6, static_cast<uint16_t>(part.length));
        StoreLE16(e + 8, static_cast<uint16_t>(part.direction));
        std::memcpy(o + at, p + part.offset, part.length);
        at += part.length;
    }
    return o;
}
