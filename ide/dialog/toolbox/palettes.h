// The editor's two palettes on the class library's tool bar: the tool bar,
// whose buttons issue editor commands (built from the tool-bar records of
// the language library), and the tool box, whose latching tools choose what
// a click on the design surface does (the pointer tool, or a control type
// to insert). Both dock at a side of the editor frame, float, or hide.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ide/dialog/control_types.h"
#include "outside/zvoco30/ibars.h"
#include "outside/zvoco30/zvoco30.h"

namespace zsdo {

constexpr int32_t kPointerToolId = 8201;
constexpr int32_t kFirstControlToolId = 8202;
constexpr int32_t kFirstStoredToolId = 8203;
constexpr int32_t kLastControlToolId = 8457;
constexpr uint32_t kPointerToolBitmap = 7838;
constexpr int kToolBarWindowId = 7908;
constexpr uint32_t kToolBarResource = 1;

// Events the palettes send to the editor frame, each with a tool id.
enum : uint32_t {
    kToolDoubleClicked = 4097,
    kToolChosen = 4098,
    kToolBoxHelp = 4099,
};

// One record of the tool-bar resource.
struct ToolBarRecord {
    uint16_t command = 0;
    uint16_t text = 0;
    uint16_t bitmap = 0;
};
// The records the tool bar keeps: after a 6-byte head, three 16-bit words
// each, up to the first record with a zero word (or the end of the bytes);
// records of commands the tool bar does not carry are left out.
std::vector<ToolBarRecord> toolBarRecords(const uint8_t *bytes, size_t size);
bool isToolBarCommand(uint16_t command);
bool startsToolBarGroup(uint16_t command);

// The key that the tool-type set and the control-type table share.
inline uint16_t toolTypeKey(const ZsClassId &g) { return static_cast<uint16_t>(g.data1 & 0xFFFF); }

// The editor frame's side of the palettes.
class PaletteOwner {
  public:
    virtual ~PaletteOwner() = default;
    virtual void paletteEvent(uint32_t event, int32_t toolId) = 0;
};

// Builds the tool bar from the language library (hidden); null when the
// library has no tool-bar records.
std::unique_ptr<IToolBar> createToolBar(IFrameWindow *frame, const IResourceLibrary &language);

// Shown, and docked or floating with the 20-pixel band above its floating
// frame's lower-left corner wholly on the screen.
bool isUsable(const IToolBar &bar);

// The tool box: the pointer tool, a tool per stock control type, and the
// types stored in the settings.
class ToolBox : public IHandler {
  public:
    ToolBox(IFrameWindow *frame, PaletteOwner *owner, const IResourceLibrary &language);
    ~ToolBox() override;

    IToolBar &bar() { return *bar_; }
    const IToolBar &bar() const { return *bar_; }
    // The stock types of the control-type table in key order, 8202 on.
    void addStockTools();
    bool addTool(int32_t id, const ControlTypeHandle &type);
    bool removeTool(int32_t id);
    // The lowest id from 8203 to 8457 without a tool; 0 when all are taken.
    int32_t nextFreeToolId() const;
    int32_t latchedToolId() const { return bar_->latchedId(); }
    // -1: the pointer tool. Tells the owner (event 4098).
    void selectTool(int32_t id);
    // The null identifier for the pointer tool.
    ZsClassId currentToolType() const;
    bool hasType(const ZsClassId &g) const { return types_.count(toolTypeKey(g)) != 0; }
    const std::map<int32_t, ControlTypeHandle> &tools() const { return tools_; }
    const std::map<uint16_t, ControlTypeHandle> &toolTypes() const { return types_; }

    bool dispatchHandlerEvent(IEvent &event) override;

  private:
    PaletteOwner *owner_;
    std::unique_ptr<IToolBar> bar_;
    std::map<int32_t, ControlTypeHandle> tools_;
    std::map<uint16_t, ControlTypeHandle> types_;
    std::vector<HBITMAP> owned_;
};

// Show or hide a palette (commands 7204 and 7205). remembered: the location
// kept for showing it again. A palette that is still not usable comes back
// at its default place: the tool bar above the client at (50, 50), the tool
// box floating at (frame width - 100, y of the page control), both in frame
// coordinates.
void togglePalette(IToolBar *bar, int32_t *remembered, bool toolBox, IFrameWindow *frame, int32_t pageControlY);

// A point of the frame in screen coordinates and back.
IPoint frameToScreen(IFrameWindow *frame, const IPoint &p);
IPoint screenToFrame(IFrameWindow *frame, const IPoint &p);

} // namespace zsdo
