// The font table: one process-wide pool of the fonts that character runs use,
// each measured once on the reference context.
//
// Entry (1097 bytes): id, reference count, outline font (kind 2), display
// font (kind 1), a row of 256 32-bit widths, the 61-byte font record (the
// key). After measuring, the width slot of character 0 holds the smallest
// non-zero width and the slots of characters 1 to 14 the display font's
// TEXTMETRIC; characters 29, 30 and 31 are 0 wide.
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr int kOutlineAt = 4;
constexpr int kDisplayAt = 8;
constexpr int kWidthsAt = 12;
constexpr int kMetricsAt = kWidthsAt + 4;
constexpr int kRecordAt = 1036;
constexpr uint16_t kEntrySize = kRecordAt + TX_FONTRECORD_SIZE;
constexpr int kAdvanceBytes = 512;
constexpr int kOutlinePrecision = 8;
constexpr int kDraftAbove = 480; // twips
constexpr BYTE kDraftQuality = 1;
static_assert(sizeof(TEXTMETRICA) <= 14 * 4, "the metrics fit in the slots of characters 1 to 14");

uint32_t Get32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Put32(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

// Runs f on the locked entry of index; false when there is none.
template <class F> bool WithEntry(uint16_t index, F f) {
    TxLibState &s = TxState();
    if (!s.fontPool)
        return false;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.fontPool));
    uint8_t *e = TxPoolFind(records, kEntrySize, s.fontCount, index);
    if (e)
        f(e);
    GlobalUnlock(s.fontPool);
    return e != nullptr;
}

// Measures the display font on the reference context into the width row.
void Measure(HDC dc, HFONT display, uint8_t *row) {
    HGDIOBJ old = SelectObject(dc, display);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int32_t smallest = 0;
    for (int c = 0; c < 256; c++) {
        char ch = static_cast<char>(c);
        SIZE size{};
        int32_t w = GetTextExtentPoint32A(dc, &ch, 1, &size) ? size.cx - tm.tmOverhang : 0;
        if (c == kGroupMark || c == kHyphenPoint || c == kOptionalHyphen)
            w = 0;
        Put32(row + 4 * c, static_cast<uint32_t>(w));
        if (w > 0 && (smallest == 0 || w < smallest))
            smallest = w;
    }
    Put32(row, static_cast<uint32_t>(smallest));
    std::memcpy(row + 4, &tm, sizeof tm);
    SelectObject(dc, old);
}

} // namespace

void TxEncodeFontRecord(const TxFontRecord &r, uint8_t out[TX_FONTRECORD_SIZE]) {
    std::memset(out, 0, TX_FONTRECORD_SIZE);
    const LOGFONTA &lf = r.lf;
    kst::StoreLE32(out + TX_FONTRECORD_HEIGHT, static_cast<uint32_t>(lf.lfHeight));
    kst::StoreLE32(out + TX_FONTRECORD_WIDTH, static_cast<uint32_t>(lf.lfWidth));
    kst::StoreLE32(out + TX_FONTRECORD_ESCAPEMENT, static_cast<uint32_t>(lf.lfEscapement));
    kst::StoreLE32(out + TX_FONTRECORD_ORIENTATION, static_cast<uint32_t>(lf.lfOrientation));
    kst::StoreLE32(out + TX_FONTRECORD_WEIGHT, static_cast<uint32_t>(lf.lfWeight));
    out[TX_FONTRECORD_ITALIC] = lf.lfItalic;
    out[TX_FONTRECORD_UNDERLINE] = lf.lfUnderline;
    out[TX_FONTRECORD_STRIKEOUT] = lf.lfStrikeOut;
    out[TX_FONTRECORD_CHARSET] = lf.lfCharSet;
    out[TX_FONTRECORD_OUTPRECISION] = lf.lfOutPrecision;
    out[TX_FONTRECORD_CLIPPRECISION] = lf.lfClipPrecision;
    out[TX_FONTRECORD_QUALITY] = lf.lfQuality;
    out[TX_FONTRECORD_PITCHFAMILY] = lf.lfPitchAndFamily;
    size_t n = strnlen(lf.lfFaceName, TX_FONTRECORD_FACESIZE - 1);
    std::memcpy(out + TX_FONTRECORD_FACE, lf.lfFaceName, n);
    out[TX_FONTRECORD_EFFECT] = r.effect;
}

// The face is cut to 31 characters so that it is always terminated.
TxFontRecord TxDecodeFontRecord(const uint8_t in[TX_FONTRECORD_SIZE]) {
    TxFontRecord r{};
    LOGFONTA &lf = r.lf;
    lf.lfHeight = static_cast<LONG>(kst::LoadLE32(in + TX_FONTRECORD_HEIGHT));
    lf.lfWidth = static_cast<LONG>(kst::LoadLE32(in + TX_FONTRECORD_WIDTH));
    lf.lfEscapement = static_cast<LONG>(kst::LoadLE32(in + TX_FONTRECORD_ESCAPEMENT));
    lf.lfOrientation = static_cast<LONG>(kst::LoadLE32(in + TX_FONTRECORD_ORIENTATION));
    lf.lfWeight = static_cast<LONG>(kst::LoadLE32(in + TX_FONTRECORD_WEIGHT));
    lf.lfItalic = in[TX_FONTRECORD_ITALIC];
    lf.lfUnderline = in[TX_FONTRECORD_UNDERLINE];
    lf.lfStrikeOut = in[TX_FONTRECORD_STRIKEOUT];
    lf.lfCharSet = in[TX_FONTRECORD_CHARSET];
    lf.lfOutPrecision = in[TX_FONTRECORD_OUTPRECISION];
    lf.lfClipPrecision = in[TX_FONTRECORD_CLIPPRECISION];
    lf.lfQuality = in[TX_FONTRECORD_QUALITY];
    lf.lfPitchAndFamily = in[TX_FONTRECORD_PITCHFAMILY];
    const char *face = reinterpret_cast<const char *>(in + TX_FONTRECORD_FACE);
    std::memcpy(lf.lfFaceName, face, strnlen(face, TX_FONTRECORD_FACESIZE - 1));
    r.effect = in[TX_FONTRECORD_EFFECT];
    return r;
}

TxFontRecord TxDefaultFontRecord(BYTE charset) {
    TxFontRecord r{};
    r.lf.lfHeight = kDefaultFontHeight;
    r.lf.lfWeight = kDefaultFontWeight;
    r.lf.lfCharSet = charset;
    r.lf.lfQuality = kDefaultFontQuality;
    r.lf.lfPitchAndFamily = kDefaultPitchFamily;
    std::strcpy(r.lf.lfFaceName, kDefaultFace);
    return r;
}

HFONT TxCreateDeviceFont(const TxFontRecord &r, int kind) {
    LOGFONTA lf = r.lf;
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    if (!TxState().twipsMode)
        lf.lfHeight = lf.lfHeight / kTwipsPerPoint * 4; // whole points in 1/288 inch
    if (lf.lfWidth == 0)
        lf.lfHeight = -(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    if (kind == kFontOutline) {
        lf.lfOutPrecision = kOutlinePrecision;
        if (r.lf.lfHeight > kDraftAbove)
            lf.lfQuality = kDraftQuality;
    } else {
        lf.lfEscapement = 0;
    }
    return CreateFontIndirectA(&lf);
}

uint32_t TxRegisterFont(const TxFontRecord *record, uint16_t index, HDC measure) {
    TxLibState &s = TxState();
    if (!record) {
        uint32_t r = TxPoolAdd(&s.fontPool, kEntrySize, &s.fontCount, nullptr, 0, index);
        return LOWORD(r) ? Result(HIWORD(r), 0) : r;
    }
    uint8_t key[TX_FONTRECORD_SIZE];
    TxEncodeFontRecord(*record, key);
    bool first = !s.fontPool;
    // The advance array is made with the table.
    if (first && !s.advances) {
        s.advances = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kAdvanceBytes);
        if (!s.advances)
            return Result(0, kErrFontAlloc);
    }
    uint16_t before = s.fontCount;
    uint32_t r = TxPoolAdd(&s.fontPool, kEntrySize, &s.fontCount, key, TX_FONTRECORD_SIZE, 0);
    if (LOWORD(r) == 0) {
        if (!s.fontPool && s.advances) {
            GlobalFree(s.advances);
            s.advances = nullptr;
        }
        uint16_t e = HIWORD(r);
        if (e == kErrPoolAlloc)
            e = kErrFontAlloc;
        else if (e == kErrPoolLock)
            e = kErrFontLock;
        return Result(0, e);
    }
    uint16_t id = HIWORD(r);
    if (s.fontCount == before)
        return Result(id, 0); // an existing entry took the reference
    // A new entry: its device fonts and widths, always in the ordinary
    // vertical unit that drawing and layout use, also when a font-module
    // operation (twips mode) registers it.
    const bool wasTwips = s.twipsMode;
    s.twipsMode = false;
    HFONT outline = TxCreateDeviceFont(*record, kFontOutline);
    HFONT display = TxCreateDeviceFont(*record, kFontDisplay);
    HDC dc = measure ? measure : s.refContext;
    bool temp = false;
    if (!dc) {
        dc = TxMakeDeviceContext(3);
        temp = true;
    }
    if (dc && wasTwips)
        TxSetZoomMapping(dc, kZoomDefault);
    WithEntry(id, [&](uint8_t *e) {
        Put32(e + kOutlineAt, outline.Value());
        Put32(e + kDisplayAt, display.Value());
        if (dc)
            Measure(dc, display, e + kWidthsAt);
    });
    s.twipsMode = wasTwips;
    if (dc && wasTwips && !temp)
        TxSetZoomMapping(dc, kZoomDefault);
    if (temp && dc)
        DeleteDC(dc);
    return Result(id, 0);
}

void TxReleaseFont(uint16_t index) {
    TxLibState &s = TxState();
    if (!s.fontPool || index == 0)
        return;
    HFONT fonts[2];
    bool last = false;
    WithEntry(index, [&](uint8_t *e) {
        uint16_t refs;
        std::memcpy(&refs, e + 2, 2);
        last = refs <= 1;
        fonts[0] = HFONT::FromValue(Get32(e + kOutlineAt));
        fonts[1] = HFONT::FromValue(Get32(e + kDisplayAt));
    });
    TxPoolRelease(&s.fontPool, kEntrySize, &s.fontCount, index);
    if (last)
        for (HFONT f : fonts)
            if (f)
                DeleteObject(f);
    if (!s.fontPool && s.advances) {
        GlobalFree(s.advances);
        s.advances = nullptr;
    }
}

HFONT TxDeviceFont(uint16_t index, int kind) {
    HFONT f;
    WithEntry(index,
              [&](uint8_t *e) { f = HFONT::FromValue(Get32(e + (kind == kFontOutline ? kOutlineAt : kDisplayAt))); });
    return f;
}

bool TxFontRecordOf(uint16_t index, TxFontRecord *out) {
    return WithEntry(index, [&](uint8_t *e) { *out = TxDecodeFontRecord(e + kRecordAt); });
}

bool TxFontWidths(uint16_t index, int32_t widths[256]) {
    return WithEntry(index, [&](uint8_t *e) { std::memcpy(widths, e + kWidthsAt, 256 * 4); });
}

bool TxFontMetricsOf(uint16_t index, TEXTMETRICA *tm) {
    return WithEntry(index, [&](uint8_t *e) { std::memcpy(tm, e + kMetricsAt, sizeof *tm); });
}

void TxRemeasureFonts(HDC measure) {
    TxLibState &s = TxState();
    if (!s.fontPool || !measure)
        return;
    auto *records = static_cast<uint8_t *>(GlobalLock(s.fontPool));
    if (!records)
        return;
    for (uint16_t i = 0; i < s.fontCount; i++) {
        uint8_t *e = records + static_cast<size_t>(i) * kEntrySize;
        if (HFONT display = HFONT::FromValue(Get32(e + kDisplayAt)))
            Measure(measure, display, e + kWidthsAt);
    }
    GlobalUnlock(s.fontPool);
}

uint16_t TxFontRefCount(uint16_t index) {
    TxLibState &s = TxState();
    return TxPoolRefCount(s.fontPool, kEntrySize, s.fontCount, index);
}

} // namespace tx
