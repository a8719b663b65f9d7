// Paragraph formats of the selection: changing them (alignment, tab stops,
// the exchange record) and querying them over the selected controls.
//
// Exchange record (41 bytes, little-endian): alignment 0..3 (0x8000 differs
// or keep), the five measures (32 bits each), line spacing (16, 0 differs
// or keep), the query's mask of differing measures (8), the set's bounding
// rectangle (4 x 32).
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kAlignAt = 0;
constexpr int kMeasuresAt = 2;
constexpr int kSpacingAt = 22;
constexpr int kTabsAt = 24;
constexpr int kTabBytes = 42;
constexpr int kAlignShift = 14;
constexpr uint16_t kPictureMask = 0x3FFF;

int32_t Measure(const uint8_t *f, int i) { return static_cast<int32_t>(kst::LoadLE32(f + kMeasuresAt + 4 * i)); }

// The paragraphs (0-based, inclusive) that hold the selection's ends.
void SelectedParagraphs(const TXControlData *cd, const std::vector<TxParaRun> &runs, int *first, int *last) {
    uint16_t lo = std::min(cd->selCaret, cd->selAnchor), hi = std::max(cd->selCaret, cd->selAnchor);
    const uint16_t n = static_cast<uint16_t>(runs.size());
    *first = TxParaAtPosition(runs.data(), lo, n) - 1;
    *last = TxParaAtPosition(runs.data(), hi, n) - 1;
}

} // namespace

TxParaExchange TxDecodeParaExchange(const uint8_t in[kParaExchangeSize]) {
    TxParaExchange x{};
    x.alignment = kst::LoadLE16(in + kAlignAt);
    for (int i = 0; i < 5; i++)
        x.measures[i] = static_cast<int32_t>(kst::LoadLE32(in + kMeasuresAt + 4 * i));
    x.spacing = kst::LoadLE16(in + kSpacingAt);
    x.mask = in[24];
    x.bounds = RECT{static_cast<LONG>(kst::LoadLE32(in + 25)), static_cast<LONG>(kst::LoadLE32(in + 29)),
                    static_cast<LONG>(kst::LoadLE32(in + 33)), static_cast<LONG>(kst::LoadLE32(in + 37))};
    return x;
}

void TxEncodeParaExchange(const TxParaExchange &x, uint8_t out[kParaExchangeSize]) {
    std::memset(out, 0, kParaExchangeSize);
    kst::StoreLE16(out + kAlignAt, x.alignment);
    for (int i = 0; i < 5; i++)
        kst::StoreLE32(out + kMeasuresAt + 4 * i, static_cast<uint32_t>(x.measures[i]));
    kst::StoreLE16(out + kSpacingAt, x.spacing);
    out[24] = x.mask;
    kst::StoreLE32(out + 25, static_cast<uint32_t>(x.bounds.left));
    kst::StoreLE32(out + 29, static_cast<uint32_t>(x.bounds.top));
    kst::StoreLE32(out + 33, static_cast<uint32_t>(x.bounds.right));
    kst::StoreLE32(out + 37, static_cast<uint32_t>(x.bounds.bottom));
}

uint32_t TxApplyParagraphFormat(TXControlData *cd, int kind, const void *value, uint32_t number) {
    std::vector<TxParaRun> runs = TxReadParaRuns(cd);
    if (runs.empty())
        return Result(0, kErrParaFormatMissing);
    int first, last;
    SelectedParagraphs(cd, runs, &first, &last);
    if (kind == kParaKindPicture && (first != last || number > kPictureMask))
        return Result(0, kErrParaPicture);
    uint16_t error = 0;
    for (int p = first; p <= last && !error; p++) {
        TxParaRun &run = runs[static_cast<size_t>(p)];
        uint8_t f[kParaFormatSize];
        if (!TxParagraphFormatData(run.format, f)) {
            error = kErrParaFormatMissing;
            break;
        }
        uint16_t head = kst::LoadLE16(f + kAlignAt);
        switch (kind) {
        case kParaKindAlignment:
            head = static_cast<uint16_t>((head & ~kAlignMask) | (((number - 1) & 3) << kAlignShift));
            kst::StoreLE16(f + kAlignAt, head);
            break;
        case kParaKindTabs:
            std::memcpy(f + kTabsAt, value, kTabBytes);
            break;
        case kParaKindExchange: {
            const auto *x = static_cast<const TxParaExchange *>(value);
            if (x->alignment != 0x8000)
                kst::StoreLE16(f + kAlignAt,
                               static_cast<uint16_t>((head & ~kAlignMask) | ((x->alignment & 3) << kAlignShift)));
            int32_t m[5];
            for (int i = 0; i < 5; i++) {
                m[i] = Measure(f, i);
                int32_t v = x->measures[i];
                if (v != 0x8000 && (i == 2 || v >= 0))
                    m[i] = v;
            }
            const LONG width = x->bounds.right - x->bounds.left, height = x->bounds.bottom - x->bounds.top;
            if (m[2] + m[0] >= 0 && m[0] + m[1] + m[2] < width && m[3] < height)
                for (int i = 0; i < 5; i++)
                    kst::StoreLE32(f + kMeasuresAt + 4 * i, static_cast<uint32_t>(m[i]));
            if (x->spacing)
                kst::StoreLE16(f + kSpacingAt, x->spacing);
            break;
        }
        case kParaKindPicture:
            kst::StoreLE16(f + kAlignAt, static_cast<uint16_t>((head & kAlignMask) | (number & kPictureMask)));
            break;
        default:
            break;
        }
        uint32_t r = TxRegisterParaFormat(f, 0);
        if (ErrorOf(r)) {
            error = ErrorOf(r);
            break;
        }
        TxReleaseParaFormat(run.format);
        run.format = LOWORD(r);
        // The picture shown before goes.
        if (kind == kParaKindPicture && (head & kPictureMask) != number)
            TxReleasePicture(head & kPictureMask);
    }
    TxWriteParaRuns(cd, runs); // same size
    if (error)
        return Result(0, error);
    if (kind != kParaKindPicture)
        cd->stateFlags |= kStateRelayFormats;
    return 2;
}

uint32_t TxQueryParagraphFormat(const std::vector<TXControlData *> &controls, int kind, HDC ref, void *out) {
    bool firstSeen = false;
    uint8_t head[kParaFormatSize] = {};
    TxParaExchange x{};
    uint16_t firstFont = 0;
    bool oneFont = true;
    for (TXControlData *cd : controls) {
        std::vector<TxParaRun> runs = TxReadParaRuns(cd);
        if (runs.empty())
            continue;
        int first, last;
        SelectedParagraphs(cd, runs, &first, &last);
        for (int p = first; p <= last; p++) {
            uint8_t f[kParaFormatSize];
            if (!TxParagraphFormatData(runs[static_cast<size_t>(p)].format, f))
                return Result(0, kind == kParaKindQueryTabs && !firstSeen ? kErrParaTabsMissing : kErrParaMissing);
            uint16_t align = (kst::LoadLE16(f + kAlignAt) & kAlignMask) >> kAlignShift;
            uint16_t spacing = kst::LoadLE16(f + kSpacingAt);
            if (!firstSeen) {
                std::memcpy(head, f, kParaFormatSize);
                x.alignment = align;
                for (int i = 0; i < 5; i++)
                    x.measures[i] = Measure(f, i);
                x.spacing = spacing;
                firstSeen = true;
                if (kind == kParaKindQueryTabs)
                    break;
                continue;
            }
            if (x.alignment != align)
                x.alignment = 0x8000;
            if (x.spacing != spacing)
                x.spacing = 0;
            for (int i = 0; i < 5; i++) {
                int32_t v = Measure(f, i);
                if (v != x.measures[i])
                    x.mask = static_cast<uint8_t>(x.mask | (1 << (i + 1)));
                x.measures[i] = std::max(x.measures[i], v);
            }
        }
        if (kind == kParaKindQuerySpacing) {
            std::vector<uint16_t> fonts = TxSelectionFonts(cd);
            for (uint16_t font : fonts) {
                if (!firstFont)
                    firstFont = font;
                oneFont = oneFont && font == firstFont;
            }
        }
        if (kind == kParaKindQueryTabs && firstSeen)
            break;
    }
    if (!firstSeen)
        return Result(0, kErrParaMissing);
    switch (kind) {
    case kParaKindQueryAlignment:
        return x.alignment == 0x8000 ? 5 : static_cast<uint32_t>(x.alignment + 1);
    case kParaKindQueryTabs:
        std::memcpy(out, head + kTabsAt, kTabBytes);
        return 0;
    case kParaKindQueryExchange:
        *static_cast<TxParaExchange *>(out) = x;
        return 0;
    case kParaKindQuerySpacing: {
        if (x.spacing == 0 || !oneFont || !firstFont)
            return 0;
        TEXTMETRICA tm{};
        if (!TxFontMetricsOf(firstFont, &tm))
            return 0;
        (void)ref;
        int64_t height = static_cast<int64_t>(tm.tmHeight + tm.tmExternalLeading) * TxVerticalDivisor();
        if (height <= 0)
            return 0;
        if (x.spacing & 0x8000) {
            int64_t s = x.spacing & 0x7FFF;
            return static_cast<uint32_t>(MAKELONG(static_cast<WORD>(s * 100 / height), static_cast<WORD>(s)));
        }
        int64_t pct = x.spacing;
        return static_cast<uint32_t>(MAKELONG(static_cast<WORD>(pct), static_cast<WORD>(pct * height / 100)));
    }
    default:
        return 0;
    }
}

SIZE TxParagraphMargins(const TXControlData *cd) {
    SIZE m{0, 0};
    for (const TxParaRun &p : TxReadParaRuns(cd)) {
        uint8_t f[kParaFormatSize];
        if (!TxParagraphFormatData(p.format, f))
            continue;
        m.cx = std::max<LONG>(m.cx, Measure(f, 0) + Measure(f, 1) + Measure(f, 2));
        m.cy = std::max<LONG>(m.cy, (Measure(f, 3) + Measure(f, 4)) / TxVerticalDivisor());
    }
    return m;
}

} // namespace tx
