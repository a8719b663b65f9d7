// The keyboard-layout table of a control: which input-language slot typed
// text gets, and which font each character set uses.
//
// Records 0 to 50 (record 0 mirrors record 1; a null layout marks a free
// record) and a map of 256 font indices by character set. A layout that
// arrives when all 50 records are in use gets slot 1; nothing is written
// past the table.
#include <cstring>

#include "textctl/txprivate.h"

namespace tx {

namespace {

constexpr BYTE kCyrillic = 204;
constexpr BYTE kEastEurope = 238;
constexpr BYTE kGreek = 161;
constexpr BYTE kShiftJis = 128;

// Locks both blocks for f; false when either cannot be locked.
template <class F> bool WithTable(TXControlData *cd, F f) {
    if (!cd->layoutSlots || !cd->charsetFonts)
        return false;
    auto *slots = static_cast<TxLayoutSlot *>(LocalLock(cd->layoutSlots));
    auto *map = static_cast<uint16_t *>(LocalLock(cd->charsetFonts));
    bool ok = slots && map;
    if (ok)
        f(slots, map);
    if (slots)
        LocalUnlock(cd->layoutSlots);
    if (map)
        LocalUnlock(cd->charsetFonts);
    return ok;
}

// The font for a character set: the map's, or a new one derived from the
// control's first font with that set (stored in the map).
uint16_t FontForCharset(TXControlData *cd, uint16_t *map, BYTE charset) {
    if (map[charset])
        return map[charset];
    TxFontRecord base;
    uint16_t firstFont = 0;
    if (cd->charRuns) {
        auto *runs = static_cast<TxCharRun *>(LocalLock(cd->charRuns));
        if (runs)
            firstFont = runs[0].font;
        LocalUnlock(cd->charRuns);
    }
    if (!firstFont || !TxFontRecordOf(firstFont, &base))
        return 0;
    base.lf.lfCharSet = charset;
    uint32_t r = TxRegisterFont(&base, 0, nullptr);
    if (ErrorOf(r))
        return 0;
    map[charset] = LOWORD(r);
    return map[charset];
}

} // namespace

BYTE TxCharsetOfLayout(uint32_t layout) {
    switch (layout & 0x3FF) {
    case 0x02:
    case 0x19:
    case 0x2D:
        return kCyrillic;
    case 0x05:
    case 0x0E:
    case 0x15:
    case 0x24:
        return kEastEurope;
    case 0x08:
        return kGreek;
    case 0x11:
        return kShiftJis;
    default:
        return 0;
    }
}

bool TxLayoutTableInit(TXControlData *cd, uint32_t layout, uint16_t font) {
    HLOCAL slots = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(TxLayoutSlot) * (kLayoutRecords + 1));
    if (!slots)
        return false;
    HLOCAL map = TxLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(uint16_t) * kCharsets);
    if (!map) {
        LocalFree(slots);
        return false;
    }
    cd->layoutSlots = slots;
    cd->charsetFonts = map;
    bool ok = WithTable(cd, [&](TxLayoutSlot *s, uint16_t *m) {
        m[TxCharsetOfLayout(layout)] = font;
        s[0] = s[1] = TxLayoutSlot{layout, font};
    });
    cd->layoutSlotCount = 1;
    return ok;
}

uint32_t TxLayoutIndex(TXControlData *cd, uint32_t layout) {
    uint32_t result = 0;
    WithTable(cd, [&](TxLayoutSlot *s, uint16_t *m) {
        for (int i = 1; i <= kLayoutRecords; i++) {
            if (s[i].layout == layout) {
                result = static_cast<uint32_t>(MAKELONG(s[i].font, i));
                return;
            }
            if (s[i].layout == 0) {
                uint16_t font = FontForCharset(cd, m, TxCharsetOfLayout(layout));
                if (!font)
                    return;
                s[i] = TxLayoutSlot{layout, font};
                cd->layoutSlotCount = static_cast<uint16_t>(i);
                result = static_cast<uint32_t>(MAKELONG(font, i));
                return;
            }
        }
        // The table is full: slot 1.
        result = static_cast<uint32_t>(MAKELONG(s[1].font, 1));
    });
    return result;
}

uint32_t TxLayoutRecord(TXControlData *cd, uint16_t index, uint16_t *font) {
    uint32_t layout = 0;
    *font = 0;
    if (index > cd->layoutSlotCount || index > kLayoutRecords)
        return 0;
    WithTable(cd, [&](TxLayoutSlot *s, uint16_t *) {
        layout = s[index].layout;
        *font = s[index].font;
    });
    return layout;
}

// The system's layout list is empty on this platform, so only the control's
// own layouts can match.
uint32_t TxLayoutForCharset(TXControlData *cd, BYTE charset) {
    uint32_t layout = 0;
    WithTable(cd, [&](TxLayoutSlot *s, uint16_t *m) {
        layout = s[1].layout;
        if (!m[charset])
            return;
        for (int i = 1; i <= cd->layoutSlotCount && i <= kLayoutRecords; i++)
            if (s[i].layout && TxCharsetOfLayout(s[i].layout) == charset) {
                layout = s[i].layout;
                return;
            }
    });
    return layout;
}

uint16_t TxLayoutForFont(TXControlData *cd, const TxFontRecord *record, uint16_t font, uint16_t index) {
    if (!record)
        return 1;
    uint16_t unused;
    uint32_t current = TxLayoutRecord(cd, index, &unused);
    if (current && TxCharsetOfLayout(current) == record->lf.lfCharSet)
        return index;
    uint32_t layout = TxLayoutForCharset(cd, record->lf.lfCharSet);
    if (!layout)
        return 1;
    uint32_t r = TxLayoutIndex(cd, layout);
    uint16_t found = HIWORD(r);
    if (!found)
        return 1;
    WithTable(cd, [&](TxLayoutSlot *s, uint16_t *) { s[found].font = font; });
    return found;
}

// The fonts registered for character sets other than the first layout's
// belong to the table and are released with it.
void TxLayoutTableFree(TXControlData *cd) {
    WithTable(cd, [&](TxLayoutSlot *s, uint16_t *m) {
        BYTE own = TxCharsetOfLayout(s[1].layout);
        for (int c = 0; c < kCharsets; c++)
            if (c != own && m[c])
                TxReleaseFont(m[c]);
    });
    if (cd->layoutSlots)
        LocalFree(cd->layoutSlots);
    if (cd->charsetFonts)
        LocalFree(cd->charsetFonts);
    cd->layoutSlots = nullptr;
    cd->charsetFonts = nullptr;
    cd->layoutSlotCount = 0;
}

} // namespace tx
