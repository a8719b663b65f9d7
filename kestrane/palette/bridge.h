// The program's side of the properties palette: binding the palette
// component (optional module 4, entry ordinal 50), registering as its
// client, showing, refreshing and hiding it, the selection context that
// decides what it shows, and releasing everything at shut-down.
//
// Every palette command goes through one connection object,
// APropertiesPalette. The state is the UI thread's; it is consistent
// before each command is sent, since the component calls back inside one.
#pragma once

#include <cstdint>

#include "outside/zvuir21/zvuir21.h"
#include "platform/base/types.h"
#include "platform/kernel/module.h"

constexpr int kPaletteModuleIndex = 4;
constexpr intptr_t kProgramUserValue = 100;
constexpr int kPaletteColourCount = zvuir21::kColourSetSize;

// Selection kinds of the palette context.
enum : uint16_t {
    kSelectNone = 0,
    kSelectSeveral = 1,
    kSelectOne = 2,
    kSelectGroup = 4,
    kSelectArea = 8,
    kSelectView = 16,
    kSelectEdited = 32,
};

// What the palette shows, cached and compared member by member in order.
struct PaletteContext {
    HWND viewWindow;
    HGLOBAL documentData;
    uint16_t mode = 0;
    HGLOBAL viewData;
    uint16_t kind = 0;
    uint16_t object = 0;
    uint32_t extra = 0; // kind 2: the object's part flags (message 92)
};

class APropertiesPaletteBase {
  public:
    virtual intptr_t Query() = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual intptr_t Command(uint32_t code, intptr_t argument) = 0;

  protected:
    ~APropertiesPaletteBase() = default;
};

class APropertiesPalette final : public APropertiesPaletteBase {
  public:
    APropertiesPalette();
    intptr_t Query() override { return 0; }
    int32_t AddRef() override { return ++count_; }
    int32_t Release() override;
    // The component's answer; -1 without a component entry.
    intptr_t Command(uint32_t code, intptr_t argument) override;

  private:
    int32_t count_ = 0;
    PaletteComponentEntryFn entry_ = nullptr;
};

struct PaletteBridge {
    HMODULE module;
    zvuir21::Callback callback = nullptr;
    PaletteComponentEntryFn entry = nullptr;
    int32_t paletteId = -1;
    int32_t clientId = -1;
    uint32_t clientActive = 0;
    int32_t paletteColours[kPaletteColourCount] = {};
    int32_t programColours[kPaletteColourCount] = {-2, 15,  129, 174, 132, 118, 172, 239,
                                                   95, 168, 186, 50,  68,  70,  124, 159};
    HWND paletteWindow;
    int32_t shown = 0; // 0 hidden, 1 shown, above 1: re-sync after a change
    uint32_t pageToOpen = 0;
    zvuir21::Callback chartCallback = nullptr;
    intptr_t chartUserValue = 0;
    APropertiesPalette *connection = nullptr;
    bool chartInPlaceActive = false; // a chart component is active in place
    bool bindFailed = false;         // the module was missing once: not asked (nor reported) again
    PaletteContext context;
};
PaletteBridge &Bridge();

// Told the connection object when the module is bound (null when the bind
// failed) and null when it is released: the script host keeps it in its
// palette slot.
struct PaletteBridgeHooks {
    void (*connectionChanged)(APropertiesPaletteBase *connection); // filled in program/program.cpp
    // The icon-bar manager's display option (0 without a manager).
    int32_t (*iconBarOption)(); // filled in program/program.cpp
};
PaletteBridgeHooks &PaletteBridgeServices();

int BindPropertiesPalette();
void ReleasePropertiesPalette();
void CreatePropertiesPalette();
void ShowPropertiesPalette();
void RefreshPropertiesPalette();
void HidePropertiesPalette();
// Whether the palette is shown now (a palette window is held): what a
// caller that hides it for a while asks first, to show it again after.
bool PropertiesPaletteShown();
void SyncPropertiesPalette(int force);
// The icon-bar display option changed: handed to a created palette
// (command 33, attribute 1).
void PaletteIconBarOptionChanged(int32_t option);
// 1 when the module has the export (out: the entry), else 0 with out 0.
int GetPaletteEntry(uint16_t ordinal, PaletteComponentEntryFn *out);
// The connection object's command, -1 without one.
intptr_t PaletteCommand(uint32_t code, intptr_t argument);

// The selection tests the context uses: the one field box of a flow-layout
// selection (0 when none or several), and whether the selected object is
// a chart component.
uint16_t CanUseSelectedObject();
bool ContextIsChart();

// The main frame's palette command (code in the high word of its message):
// 0xFFFF refreshes, else synchronises (forced for 1); 0 then shows or
// hides the palette.
void PaletteFrameCommand(uint16_t code);
// The design view's palette command: the palette on its design page (the
// page the next describe opens), the context recomputed, the palette
// shown; enabled in design mode.
void OpenDesignPalettePage();
bool DesignPalettePageEnabled();
// The palette window for the modal state (null when none is held).
HWND HeldPaletteWindow();
// The idle refresh request.
void PaletteIdleRefresh();
