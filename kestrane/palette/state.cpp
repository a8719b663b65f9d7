// The palette's shared state block.
#include "kestrane/palette/state.h"

#include <cstring>
#include <new>

#include "kestrane/palette/colours.h"
#include "kestrane/palette/controls.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"
#include "platform/user/window.h"

namespace {

constexpr int kFaceNameId = 9960;
constexpr int kFacePoints = 8;
constexpr DWORD kSortedStyle = 2;

struct HiddenSpec {
    const char *className;
    int id;
    bool sorted;
};
// The lists the palette offers, kept in hidden controls of the main frame.
constexpr HiddenSpec kHiddenSpecs[kHiddenWindowCount] = {
    {"COMBOBOX", 2345, false}, {"LISTBOX", 2342, true},   {"LISTBOX", 2340, true}, {"LISTBOX", 2350, true},
    {"LISTBOX", 2343, false},  {"COMBOBOX", 2349, false}, {"LISTBOX", 2346, true}, {"LISTBOX", 2344, true},
};

PaletteState *&Block() {
    static PaletteState *block = nullptr;
    return block;
}

void MakeFont(PaletteState *s) {
    const std::string face = LoadTextString(kFaceNameId);
    if (face.empty())
        return;
    HDC screen = GetDC(HWND());
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(HWND(), screen);
    LOGFONTA lf{};
    lf.lfHeight = -(kFacePoints * dpi / 72);
    lf.lfClipPrecision = 2;
    lf.lfQuality = 2;
    lf.lfPitchAndFamily = 0x22;
    lstrcpynA(lf.lfFaceName, face.c_str(), 32);
    s->font = CreateFontIndirectA(&lf);
}

// Deletes every entry of a map of owned pointers, then the map.
template <class Map> void DeleteMapAndEntries(Map *&map) {
    if (!map)
        return;
    for (auto &entry : *map)
        delete entry.second;
    map->clear();
    delete map;
    map = nullptr;
}

} // namespace

PaletteState *PaletteStateBlock() { return Block(); }

WNDPROC &DefaultSecondPanelProc() {
    static WNDPROC proc = nullptr;
    return proc;
}

int EnsurePaletteState() {
    PaletteState *&s = Block();
    if (!s)
        s = new (std::nothrow) PaletteState;
    if (!s)
        return 0;
    if (!s->font)
        MakeFont(s);
    if (!s->controlProc)
        s->controlProc = PaletteControlProc;
    if (!s->fieldPanelProc)
        s->fieldPanelProc = FieldPanelWindowProc;
    if (!s->secondPanelProc)
        s->secondPanelProc = DefaultSecondPanelProc();
    if (!s->formatDialogProc)
        s->formatDialogProc = DisplayFormatDlgProc;
    BuildPaletteColorTable();
    HWND frame = AppState().mainFrame;
    if (!frame || !IsWindow(frame))
        return 1;
    for (int i = 0; i < kHiddenWindowCount; ++i) {
        if (s->hidden[i] && IsWindow(s->hidden[i]))
            continue;
        const HiddenSpec &h = kHiddenSpecs[i];
        s->hidden[i] = CreateWindowExA(0, h.className, "", WS_CHILD | (h.sorted ? kSortedStyle : 0), -100, -100, 1, 1,
                                       frame, HMENU::FromValue(uint32_t(h.id)), AppState().programInstance, nullptr);
    }
    if (!s->blockMap)
        s->blockMap = new (std::nothrow) PaletteBlockMap;
    if (!s->objectMap)
        s->objectMap = new (std::nothrow) PaletteObjectMap;
    return 1;
}

void FreeSelectionSnapshot() {
    PaletteState *s = Block();
    if (!s || !s->snapshot)
        return;
    delete[] s->snapshot->numbers;
    delete s->snapshot;
    s->snapshot = nullptr;
}

void DeleteCachedPaletteObjects() {
    if (PaletteState *s = Block())
        DeleteMapAndEntries(s->objectMap);
}

void FreeCachedPaletteBlocks() {
    if (PaletteState *s = Block())
        DeleteMapAndEntries(s->blockMap);
}

void FreePaletteState() {
    PaletteState *&s = Block();
    if (!s)
        return;
    if (s->formatDialog && IsWindow(s->formatDialog))
        DestroyWindow(s->formatDialog);
    if (s->font)
        DeleteObject(s->font);
    if (s->colourPalette)
        DeleteObject(s->colourPalette);
    if (s->colourTable)
        GlobalFree(s->colourTable);
    s->font = HFONT();
    s->colourPalette = HPALETTE();
    s->colourTable = HGLOBAL();
    s->fieldPanelProc = nullptr;
    s->secondPanelProc = nullptr;
    s->formatDialogProc = nullptr;
    s->controlProc = nullptr;
    FreeCachedPaletteBlocks();
    DeleteCachedPaletteObjects();
    FreeSelectionSnapshot();
    delete s;
    s = nullptr;
}

HWND LoadHiddenFormatDialog(const uint8_t *format, uint16_t kindWord) {
    if (!EnsurePaletteState())
        return HWND();
    PaletteState *s = PaletteStateBlock();
    std::memset(s->formatCopy, 0, sizeof s->formatCopy);
    if (format) {
        const uint16_t length = kst::LoadLE16(format);
        std::memcpy(s->formatCopy, format, length < sizeof s->formatCopy ? length : sizeof s->formatCopy);
    }
    s->formatParameter.format = s->formatCopy;
    s->formatParameter.kind = kindWord;
    FillFormatDialogSamples(&s->formatParameter);
    // Loading moves no focus: whoever had it keeps it.
    HWND focus = GetFocus();
    s->formatDialog =
        LoadModelessFormatDialog(s->formatDialog, AppState().mainFrame, &s->formatParameter, s->formatDialogProc);
    if (focus && IsWindow(focus) && GetFocus() != focus)
        SetFocus(focus);
    return s->formatDialog;
}
