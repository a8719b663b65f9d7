// The line table: one 34-byte record per laid-out line and an end record,
// encoded field by field (little-endian) in a movable global block.
//
// Record: paragraph run (16), first character offset (16), ascent (16),
// height (16), flags (16), alignment and hidden count, or in the end record
// the end state (16), baseline (32), descent (16), rectangle left, top,
// right, bottom (4 x 32). A reload rebuilds the line's extent from the next
// record's first character.
#include <algorithm>
#include <cstring>

#include "platform/base/byteio.h"
#include "textctl/txprivate.h"

namespace tx {

namespace {
constexpr int kParaAt = 0, kFirstAt = 2, kAscentAt = 4, kHeightAt = 6, kFlagsAt = 8, kClipAt = 10, kBaselineAt = 12,
              kDescentAt = 16, kRectAt = 18;

bool IsMarker(char c) { return c == kGroupMark || c == kHyphenPoint || c == kOptionalHyphen; }
} // namespace

void TxEncodeLine(const TxLine &line, uint8_t out[kLineRecordSize]) {
    std::memset(out, 0, kLineRecordSize);
    kst::StoreLE16(out + kParaAt, line.para);
    kst::StoreLE16(out + kFirstAt, line.first);
    kst::StoreLE16(out + kAscentAt, static_cast<uint16_t>(line.ascent));
    kst::StoreLE16(out + kHeightAt, static_cast<uint16_t>(line.height));
    kst::StoreLE16(out + kFlagsAt, line.flags);
    kst::StoreLE16(out + kClipAt, line.clip);
    kst::StoreLE32(out + kBaselineAt, static_cast<uint32_t>(line.baseline));
    kst::StoreLE16(out + kDescentAt, static_cast<uint16_t>(line.descent));
    kst::StoreLE32(out + kRectAt, static_cast<uint32_t>(line.xStart));
    kst::StoreLE32(out + kRectAt + 4, static_cast<uint32_t>(line.top));
    kst::StoreLE32(out + kRectAt + 8, static_cast<uint32_t>(line.xStart + line.width));
    kst::StoreLE32(out + kRectAt + 12, static_cast<uint32_t>(line.top + line.height));
}

TxLine TxDecodeLine(const uint8_t in[kLineRecordSize]) {
    TxLine line;
    line.para = std::max<uint16_t>(1, kst::LoadLE16(in + kParaAt));
    line.first = kst::LoadLE16(in + kFirstAt);
    line.ascent = static_cast<int16_t>(kst::LoadLE16(in + kAscentAt));
    line.height = static_cast<int16_t>(kst::LoadLE16(in + kHeightAt));
    line.flags = kst::LoadLE16(in + kFlagsAt);
    line.clip = kst::LoadLE16(in + kClipAt);
    line.baseline = static_cast<int32_t>(kst::LoadLE32(in + kBaselineAt));
    line.descent = static_cast<int16_t>(kst::LoadLE16(in + kDescentAt));
    line.xStart = static_cast<int32_t>(kst::LoadLE32(in + kRectAt));
    line.top = static_cast<int32_t>(kst::LoadLE32(in + kRectAt + 4));
    line.width = static_cast<int32_t>(kst::LoadLE32(in + kRectAt + 8)) - line.xStart;
    return line;
}

bool TxReadLineTable(const TXControlData *cd, const TxStores &st, TxLineTable *t) {
    t->lines.clear();
    if (!cd->lines)
        return false;
    const size_t n = cd->lineCount;
    if (GlobalSize(cd->lines) < (n + 1) * kLineRecordSize)
        return false;
    auto *p = static_cast<const uint8_t *>(GlobalLock(cd->lines));
    if (!p)
        return false;
    for (size_t i = 0; i < n; i++)
        t->lines.push_back(TxDecodeLine(p + i * kLineRecordSize));
    t->endRecord = TxDecodeLine(p + n * kLineRecordSize);
    GlobalUnlock(cd->lines);
    // Extents come from the next record; hidden characters from the word at
    // offset 10 (at the end for left and justified lines, the start for
    // right-aligned ones, both ends for centred ones).
    const uint16_t len = static_cast<uint16_t>(st.text.size());
    for (size_t i = 0; i < n; i++) {
        TxLine &l = t->lines[i];
        uint16_t end = i + 1 < n ? t->lines[i + 1].first : t->endRecord.first;
        l.first = std::min(l.first, len);
        l.end = std::max(l.first, std::min(end, len));
        if (i + 1 == n && t->endRecord.clip == kEndText)
            l.end = len;
        l.ended = l.end > l.first && (st.text[l.end - 1u] == kParagraphEnd || st.text[l.end - 1u] == kLineBreak);
        // The paragraph's picture is shown below its last line.
        if ((l.ended && st.text[l.end - 1u] == kParagraphEnd) || (l.end >= len && !TxParagraphGoesOn(cd)))
            l.picture = TxParagraphPicture(st.paras[std::min<size_t>(l.para, st.paras.size()) - 1].format);
        l.visFirst = l.first;
        l.visEnd = l.end;
        l.available = TxAvailableWidth(cd, st, l.first);
        int hidden = l.clip & kHiddenMask;
        if (hidden) {
            uint16_t e = l.end;
            if (l.ended)
                e--;
            while (e > l.first && st.text[e - 1u] == ' ')
                e--;
            if (e > l.first && IsMarker(st.text[e - 1u]))
                e--;
            int atStart = 0, atEnd = hidden;
            uint16_t align = l.clip & kAlignMask;
            if (align == kAlignRight) {
                atStart = hidden;
                atEnd = 0;
            } else if (align == kAlignCentre) {
                atStart = hidden / 2;
                atEnd = hidden - atStart;
            }
            l.visFirst = static_cast<uint16_t>(std::min<int>(l.first + atStart, e));
            l.visEnd = static_cast<uint16_t>(std::max<int>(l.visFirst, e - atEnd));
        }
    }
    return true;
}

uint16_t TxWriteLineTable(TXControlData *cd, const TxLineTable &t) {
    const size_t bytes = (t.lines.size() + 1) * kLineRecordSize;
    if (!cd->lines) {
        cd->lines = TxGlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (!cd->lines)
            return kErrLinesGrow;
    } else if (bytes > GlobalSize(cd->lines)) {
        if (!TxGlobalReAlloc(cd->lines, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT))
            return kErrLinesGrow;
    } else if (bytes < GlobalSize(cd->lines)) {
        GlobalReAlloc(cd->lines, bytes, GMEM_MOVEABLE); // a failed shrink keeps the larger block
    }
    auto *p = static_cast<uint8_t *>(GlobalLock(cd->lines));
    if (!p)
        return kErrLinesLock;
    for (size_t i = 0; i < t.lines.size(); i++)
        TxEncodeLine(t.lines[i], p + i * kLineRecordSize);
    TxEncodeLine(t.endRecord, p + t.lines.size() * kLineRecordSize);
    GlobalUnlock(cd->lines);
    cd->lineCount = static_cast<uint16_t>(t.lines.size());
    return 0;
}

} // namespace tx
