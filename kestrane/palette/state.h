// What the program keeps for the palette between requests: one block made
// on first use by EnsurePaletteState and freed once at shut-down by
// FreePaletteState (the bridge calls it when it releases the module).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"

constexpr int kColourSlotCount = 10;
constexpr int kStepSlotCount = 5;
constexpr int kObjectCounterCount = 8;
constexpr int kHiddenWindowCount = 8;

// A control the palette draws in a program dialog.
struct PaletteControlSlot {
    intptr_t handle = 0; // the component's handle; 0: slot free
    HWND owner;
    HWND window;
    uint16_t notifyId = 0;
    int32_t value = 0;
    WNDPROC savedProc = nullptr;
};

// One object's tab links as the snapshot saved them.
struct SnapshotTabEntry {
    uint16_t object, prevTab, nextTab;
};

// The selected objects' numbers and the tab order as the palette's tab
// page found them.
struct SelectionSnapshot {
    uint16_t mark = 0;
    uint16_t *numbers = nullptr;
    uint16_t count = 0;
    uint16_t tabFirst = 0, tabLast = 0;
    std::vector<SnapshotTabEntry> entries;
};

// Object counters by kind.
enum : int {
    kCountText,
    kCountOther,
    kCountFieldBox,
    kCountCheckBox,
    kCountChart,
    kCountPictureField,
    kCountButton,
    kCountPicture, // pictures, OLE objects and OLE controls
};

// Byte flags of the selection.
enum : uint8_t { kSelFieldBoxes = 0x01, kSelSeveral = 0x02 };

// What the selected objects share, as the object handlers last found it;
// every member comes with the mask of what all of them agree on.
struct SelectionSummary {
    uint16_t attr42 = 0, attr42Mask = 0;
    uint16_t sides = 0, sidesMask = 0; // bits 0-3: the frame's sides
    bool hasSides = false;             // some selected object has a frame
    uint32_t extFlags = 0, extFlagsMask = 0;
    ObjectDrawStyle style{};
    StyleAgreement styleAgree{};
    ObjectDrawStyle second{};
    StyleAgreement secondAgree{};
    uint32_t attr96 = 0, attr96Mask = 0;
    int32_t styleRef = -1;
    uint16_t formatKind = 0;
    uint32_t formatWord = 0;
    uint16_t otherWord = 0;
};

// What a currency picture was built from, kept per locale for the decimal
// places of currency formats.
struct CurrencyCacheRecord {
    char decimal[2] = {};
    char thousands[2] = {};
    char symbol[32] = {}; // quoted
    uint16_t negative = 0;
};

// An object kept in the state's object map: the map owns it and deletes it
// through this base.
struct PaletteCachedObject {
    virtual ~PaletteCachedObject() = default;
};

// The attribute flags of one format kind's choices, by choice key.
struct FormatChoiceFlagMap : PaletteCachedObject {
    std::map<intptr_t, uint8_t> flags;
};

// Heap blocks by a 16-bit key (the currency records, by locale) and objects
// by a 16-bit key (the format choice flags, by kind radio). Both exist from
// the first EnsurePaletteState after the main frame is a window.
using PaletteBlockMap = std::map<uint16_t, CurrencyCacheRecord *>;
using PaletteObjectMap = std::map<uint16_t, PaletteCachedObject *>;

struct PaletteState {
    uint32_t stateFlags = 0;
    int32_t commonBounds[4] = {}; // left, top, right, bottom
    uint16_t commonFlagWord = 0;  // the objects' flags; bit 0 of check boxes: check boxes rather than radio buttons
    uint16_t commonFlagMask = 0;
    SelectionSummary summary;
    uint16_t rememberedKind = 0, rememberedObject = 0;
    PaletteBlockMap *blockMap = nullptr;
    PaletteObjectMap *objectMap = nullptr;
    HWND formatDialog;                  // the hidden display-format dialog
    DLGPROC formatDialogProc = nullptr; // the procedure it is made with
    // What the hidden dialog edits: a copy of the format loaded into it, and
    // the record its procedure works on (pointing at the copy).
    uint8_t formatCopy[kFormatRecordSize] = {};
    FormatDialogState formatParameter;
    HWND hidden[kHiddenWindowCount];
    HFONT font;
    HPALETTE colourPalette;
    HGLOBAL colourTable;
    HandlerTriple handlers; // of the current object selection
    int32_t objectCounters[kObjectCounterCount] = {};
    SelectionSnapshot *snapshot = nullptr;
    PaletteControlSlot colourSlots[kColourSlotCount];
    PaletteControlSlot stepSlots[kStepSlotCount];
    WNDPROC controlProc = nullptr;
    uint16_t wordFlags = 0;
    uint8_t byteFlags = 0;
    char firstItemCache[255] = {};
    // The field-bound pages: the label font the selected objects share and
    // its agreement (height and typeface 0 where they differ, a flag
    // mask), the panels the palette handed over for the field choosers
    // (properties 2, 3, 4, 5 and 7) and the one last used.
    FontSpec fieldFont{}, fieldFontAgree{};
    // The value font the selected objects share, and its agreement.
    FontSpec textFont{}, textFontAgree{};
    HWND fieldPanels[5];
    HWND currentFieldPanel;
    WNDPROC fieldPanelProc = nullptr;
    WNDPROC savedFieldPanelProc = nullptr;
    // The picture-options page the palette handed over, which holds the
    // picture-alignment button; the procedure the button is given in place
    // of its own (none: it keeps its own) and the button's own.
    HWND picturePanel;
    WNDPROC secondPanelProc = nullptr;
    WNDPROC savedSecondPanelProc = nullptr;
    // The selected area of an area selection and, for a panel of a
    // container, its entry in the container's panel list.
    AreaRef selectedArea{};
    struct PanelEntry *selectedPanel = nullptr;
};

// The block, or null when it does not exist.
PaletteState *PaletteStateBlock();
// The procedure a new block gives the picture-alignment button
// (secondPanelProc); filled by a higher subsystem, null by default.
WNDPROC &DefaultSecondPanelProc();
// 1 when the block is there (whatever else could not be made), 0 when it
// cannot be had.
int EnsurePaletteState();
void FreePaletteState();
// The hidden display-format dialog loaded with format (a display-format
// record; null: no format) for the fields of kindWord: made on first need
// (hidden, owned by the main frame), filled again after that. It never ends
// by itself; FreePaletteState destroys it. Null when it cannot be made.
HWND LoadHiddenFormatDialog(const uint8_t *format, uint16_t kindWord);
void FreeSelectionSnapshot();
// Deletes every object of the object map, then the map.
void DeleteCachedPaletteObjects();
// Frees every block of the block map, then the map.
void FreeCachedPaletteBlocks();
