// Paragraph formats: the process-wide pool of 66-byte formats, the default
// format, and the split and merge of paragraph runs that editing calls.
//
// Format (little-endian): alignment and picture id (16), left, right and
// first-line indent, space before and after (5 x 32), line spacing (16),
// 14 tab stops of a kind byte and a 16-bit position.
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {
constexpr int kSpacingAt = 22;
constexpr int kTabsAt = 24;
constexpr int kTabCount = 14;
constexpr int kTabStep = 1134; // 2 cm in twips
constexpr uint16_t kDefaultSpacing = 100;
constexpr uint8_t kTabLeft = 1;
} // namespace

void TxDefaultParagraphFormat(uint8_t out[kParaFormatSize]) {
    std::memset(out, 0, kParaFormatSize);
    kst::StoreLE16(out + kSpacingAt, kDefaultSpacing);
    for (int i = 0; i < kTabCount; i++) {
        out[kTabsAt + 3 * i] = kTabLeft;
        kst::StoreLE16(out + kTabsAt + 3 * i + 1, static_cast<uint16_t>(kTabStep * (i + 1)));
    }
}

// The pool's id in the low word, or an error in the high word.
uint32_t TxRegisterParaFormat(const uint8_t format[kParaFormatSize], uint16_t id) {
    TxLibState &s = TxState();
    uint32_t r = TxPoolAdd(&s.paraPool, kParaRecordSize, &s.paraCount, format, format ? kParaFormatSize : 0, id);
    if (LOWORD(r) == 0)
        return Result(0, HIWORD(r));
    return Result(HIWORD(r), 0);
}

void TxReleaseParaFormat(uint16_t id) {
    TxLibState &s = TxState();
    if (s.paraPool && id)
        TxPoolRelease(&s.paraPool, kParaRecordSize, &s.paraCount, id);
}

bool TxParagraphFormatData(uint16_t id, uint8_t out[kParaFormatSize]) {
    TxLibState &s = TxState();
    if (!s.paraPool)
        return false;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.paraPool));
    uint8_t *r = TxPoolFind(records, kParaRecordSize, s.paraCount, id);
    if (r)
        std::memcpy(out, r + 4, kParaFormatSize);
    GlobalUnlock(s.paraPool);
    return r != nullptr;
}

uint16_t TxParaRefCount(uint16_t id) {
    TxLibState &s = TxState();
    return TxPoolRefCount(s.paraPool, kParaRecordSize, s.paraCount, id);
}

// Paragraph p (0-based) holds the caret; the inserted text of n characters
// holds N line feeds. The runs after p move on by n; p is split at each line
// feed, each new paragraph taking a reference to p's format. A picture of
// p's stays with p's end, the last new paragraph (with an internal
// insertion, with p's first part); the other parts take p's format without
// it. Line records come with line layout.
uint32_t TxParaRunsOnInsert(std::vector<TxParaRun> &runs, int p, const TXControlData *cd, const char *text, int n) {
    int feeds = TxCountLineFeeds(text, n);
    std::vector<TxParaRun> out(runs.begin(), runs.begin() + p);
    TxParaRun cur = runs[static_cast<size_t>(p)];
    uint16_t oldEnd = cur.last;
    for (int i = 0; i < n; i++) {
        if (text[i] != kParagraphEnd)
            continue;
        cur.last = static_cast<uint16_t>(cd->selCaret + i + 1);
        out.push_back(cur);
        cur.first = static_cast<uint16_t>(cur.last + 1);
    }
    cur.last = static_cast<uint16_t>(oldEnd + n);
    out.push_back(cur);
    for (size_t i = static_cast<size_t>(p) + 1; i < runs.size(); i++) {
        TxParaRun r = runs[i];
        r.first = static_cast<uint16_t>(r.first + n);
        r.last = static_cast<uint16_t>(r.last + n);
        out.push_back(r);
    }
    // The new paragraphs' references, taken last so that a failure takes none.
    const uint16_t format = cur.format;
    uint16_t shared = format;
    if (feeds > 0 && TxParagraphPicture(format)) {
        shared = TxFormatWithPicture(format, 0);
        if (!shared)
            return Result(0, kErrParaGrow);
        const size_t keeper = static_cast<size_t>(p) + ((cd->stateFlags & kStateInternal) ? 0 : feeds);
        for (int k = 0; k <= feeds; k++) {
            const size_t i = static_cast<size_t>(p + k);
            out[i].format = i == keeper ? format : shared;
        }
        feeds--; // the copy's registration holds the first reference
    }
    for (int k = 0; k < feeds; k++) {
        uint32_t r = TxRegisterParaFormat(nullptr, shared);
        if (ErrorOf(r)) {
            for (int j = 0; j < k; j++)
                TxReleaseParaFormat(shared);
            if (shared != format)
                TxReleaseParaFormat(shared);
            return Result(0, ErrorOf(r));
        }
    }
    runs.swap(out);
    return 0;
}

void TxParaRunsOnDelete(std::vector<TxParaRun> &runs, int f, int l, int d, bool internal) {
    TxParaRun &first = runs[static_cast<size_t>(f)];
    for (int i = f + 1; i < l; i++)
        TxReleasePicture(TxParagraphPicture(runs[static_cast<size_t>(i)].format));
    const uint16_t own = TxParagraphPicture(first.format),
                   last = TxParagraphPicture(runs[static_cast<size_t>(l)].format);
    if (internal) {
        TxReleasePicture(last);
    } else if (own || last) {
        // The merged paragraph ends where l ended: it shows l's picture.
        const uint16_t moved = TxFormatWithPicture(first.format, last);
        if (moved) {
            TxReleaseParaFormat(first.format);
            first.format = moved;
        } else {
            TxReleasePicture(last);
        }
        TxReleasePicture(moved ? own : 0);
    }
    first.last = static_cast<uint16_t>(runs[static_cast<size_t>(l)].last - d);
    for (int i = f + 1; i <= l; i++)
        TxReleaseParaFormat(runs[static_cast<size_t>(i)].format);
    runs.erase(runs.begin() + f + 1, runs.begin() + l + 1);
    for (size_t i = static_cast<size_t>(f) + 1; i < runs.size(); i++) {
        runs[i].first = static_cast<uint16_t>(runs[i].first - d);
        runs[i].last = static_cast<uint16_t>(runs[i].last - d);
    }
}

} // namespace tx
