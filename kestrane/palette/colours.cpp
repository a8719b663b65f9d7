// The colour table and its palette.
#include "kestrane/palette/colours.h"

#include "kestrane/palette/controls.h"
#include "kestrane/palette/state.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "outside/kstrdax/palette.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/res/resource.h"

namespace {

constexpr size_t kTableBlockSize = 1032; // the header and 257 entries
constexpr uint16_t kMaxTableEntries = 257;
constexpr uint16_t kLogPaletteVersion = 0x300;
constexpr uint32_t kPaletteRelativeBit = 0x02000000u;
constexpr uint32_t kNotAColourBits = 0xFC000000u;

uint16_t Word16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// The colour table resource: a 16-bit count, then three 16-bit components
// per entry (low bytes used). Null when missing or cut short.
const uint8_t *TableResource(uint16_t *count) {
    HMODULE module = AppState().languageModule;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(IDR_VIEW_PALETTE), RT_RCDATA);
    HGLOBAL loaded = info ? LoadResource(module, info) : HGLOBAL();
    const auto *bytes = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
    const DWORD size = info ? SizeofResource(module, info) : 0;
    if (!bytes || size < 2)
        return nullptr;
    *count = Word16(bytes);
    if (*count == 0 || *count > kMaxTableEntries || size < 2u + 6u * *count)
        return nullptr;
    return bytes;
}

} // namespace

void BuildPaletteColorTable() {
    PaletteState *s = PaletteStateBlock();
    if (!s || (s->colourPalette && s->colourTable))
        return;
    uint16_t count = 0;
    const uint8_t *bytes = TableResource(&count);
    if (!bytes)
        return;
    if (!s->colourTable)
        s->colourTable = GlobalAlloc(GHND, kTableBlockSize);
    auto *table = s->colourTable ? static_cast<LOGPALETTE *>(GlobalLock(s->colourTable)) : nullptr;
    if (!table)
        return;
    table->palVersion = kLogPaletteVersion;
    table->palNumEntries = count;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t *e = bytes + 2 + 6 * i;
        table->palPalEntry[i] = PALETTEENTRY{e[0], e[2], e[4], 0};
    }
    if (!s->colourPalette)
        s->colourPalette = RP_CreatePalette(reinterpret_cast<const tagLOGPALETTE *>(table));
    GlobalUnlock(s->colourTable);
}

HGLOBAL GetPaletteColorTable() {
    PaletteState *s = EnsurePaletteState() ? PaletteStateBlock() : nullptr;
    return s ? s->colourTable : HGLOBAL();
}

HPALETTE GetPaletteColorPalette() {
    PaletteState *s = EnsurePaletteState() ? PaletteStateBlock() : nullptr;
    return s ? s->colourPalette : HPALETTE();
}

uint32_t GetPaletteColorRgb(int32_t index) {
    if (!EnsurePaletteState())
        return 0;
    if (index == kNoColourIndex)
        return kNoColourValue;
    PaletteState *s = PaletteStateBlock();
    auto *table = s->colourTable ? static_cast<const LOGPALETTE *>(GlobalLock(s->colourTable)) : nullptr;
    if (!table)
        return 0;
    uint32_t value = 0;
    if (index >= 0 && index < table->palNumEntries) {
        const PALETTEENTRY &e = table->palPalEntry[index];
        value = uint32_t(e.peRed) | uint32_t(e.peGreen) << 8 | uint32_t(e.peBlue) << 16 | kPaletteRelativeBit;
    }
    GlobalUnlock(s->colourTable);
    return value;
}

int32_t GetNearestPaletteColorIndex(uint32_t value) {
    if (!EnsurePaletteState())
        return 0;
    if (value & kNotAColourBits)
        return kNoColourIndex;
    const UINT index =
        RP_GetNearestPaletteIndex(PaletteStateBlock()->colourPalette, (value & ~kNotAColourBits) | kPaletteRelativeBit);
    return index > UINT(kHighestColourIndex) ? kHighestColourIndex : int32_t(index);
}
