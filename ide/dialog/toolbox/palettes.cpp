// The tool bar and the tool box of the editor (palettes.h).
#include "ide/dialog/toolbox/palettes.h"

#include <algorithm>

#include "ide/dialog/guid_text.h"
#include "ide/dialog/settings/editor_settings.h"
#include "platform/res/resource.h"
#include "platform/user/user.h"

namespace zsdo {

namespace {

constexpr size_t kRecordHead = 6;
constexpr size_t kRecordBytes = 6;
constexpr int32_t kBandHeight = 20;
constexpr IPoint kToolBarDefault{50, 50};
// Bit 15 of the low word of a command's second parameter: the command only
// passes through the tool box.
constexpr LPARAM kPassThroughBit = 0x8000;

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

bool isToolBarCommand(uint16_t c) {
    return c == 7001 || c == 7004 || c == 7005 || (c >= 7101 && c <= 7109) || c == 7201 || c == 7202 || c == 7301 ||
           (c >= 7401 && c <= 7412) || c == 7601;
}

bool startsToolBarGroup(uint16_t c) {
    return c == 7101 || c == 7201 || c == 7301 || c == 7403 || c == 7407 || c == 7409 || c == 7411 || c == 7601;
}

std::vector<ToolBarRecord> toolBarRecords(const uint8_t *bytes, size_t size) {
    std::vector<ToolBarRecord> out;
    if (!bytes || size < kRecordHead)
        return out;
    for (size_t at = kRecordHead; at + kRecordBytes <= size; at += kRecordBytes) {
        const ToolBarRecord r{Word(bytes + at), Word(bytes + at + 2), Word(bytes + at + 4)};
        if (r.command == 0 || r.text == 0 || r.bitmap == 0)
            break;
        if (isToolBarCommand(r.command))
            out.push_back(r);
    }
    return out;
}

std::unique_ptr<IToolBar> createToolBar(IFrameWindow *frame, const IResourceLibrary &language) {
    HMODULE module = language.handle();
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(kToolBarResource), RT_RCDATA) : HRSRC();
    if (!found)
        return nullptr;
    HGLOBAL data = LoadResource(module, found);
    const auto *bytes = static_cast<const uint8_t *>(LockResource(data));
    const std::vector<ToolBarRecord> records = toolBarRecords(bytes, SizeofResource(module, found));
    auto bar = std::make_unique<IToolBar>(kToolBarWindowId, frame);
    for (const ToolBarRecord &r : records) {
        IToolBar::Button b;
        b.id = r.command;
        b.groupStart = startsToolBarGroup(r.command);
        try {
            b.bitmap = language.loadBitmap(r.bitmap);
        } catch (const IException &) {
        }
        try {
            b.flyOverText = language.loadString(r.text).str();
        } catch (const IException &) {
        }
        bar->addAsLast(b);
    }
    return bar;
}

bool isUsable(const IToolBar &bar) {
    if (!bar.isShown())
        return false;
    if (bar.location() != IToolBar::floating)
        return true;
    const IWindow *floater = bar.floatingFrame();
    const IRectangle r = floater ? floater->rect() : IRectangle{};
    const int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    return r.x1 >= 0 && r.y1 >= 0 && r.x1 + r.width() <= sw && r.y1 + kBandHeight <= sh;
}

IPoint frameToScreen(IFrameWindow *frame, const IPoint &p) {
    const IRectangle r = frame && frame->isValid() ? frame->rect() : IRectangle{};
    return IPoint{r.x1 + p.x, r.y1 + p.y};
}

IPoint screenToFrame(IFrameWindow *frame, const IPoint &p) {
    const IRectangle r = frame && frame->isValid() ? frame->rect() : IRectangle{};
    return IPoint{p.x - r.x1, p.y - r.y1};
}

void togglePalette(IToolBar *bar, int32_t *remembered, bool toolBox, IFrameWindow *frame, int32_t pageControlY) {
    if (!bar)
        return;
    if (isUsable(*bar)) {
        *remembered = bar->location();
        bar->setLocation(IToolBar::hidden);
        return;
    }
    bar->setLocation(static_cast<IToolBar::Location>(*remembered));
    if (!isUsable(*bar)) {
        if (toolBox) {
            const int32_t width = frame && frame->isValid() ? frame->rect().width() : 0;
            bar->setFloatingPosition(frameToScreen(frame, IPoint{width - kToolBoxRightGap, pageControlY}));
            bar->setLocation(IToolBar::floating);
        } else {
            bar->setFloatingPosition(frameToScreen(frame, kToolBarDefault));
            bar->setLocation(IToolBar::aboveClient);
        }
    }
    *remembered = bar->location();
}

// ---- The tool box ---------------------------------------------------------------------------------

ToolBox::ToolBox(IFrameWindow *frame, PaletteOwner *owner, const IResourceLibrary &language)
    : owner_(owner), bar_(std::make_unique<IToolBar>(0, frame)) {
    IToolBar::Button pointer;
    pointer.id = kPointerToolId;
    pointer.latchable = true;
    try {
        pointer.bitmap = language.loadBitmap(kPointerToolBitmap);
    } catch (const IException &) {
    }
    bar_->addAsLast(pointer);
    handleEventsFor(bar_.get());
}

ToolBox::~ToolBox() {
    stopHandlingEventsFor(bar_.get());
    bar_.reset();
    for (HBITMAP b : owned_)
        DeleteObject(b);
}

void ToolBox::addStockTools() {
    int32_t n = 0;
    for (const ControlTypeHandle &type : controlTypes()) {
        if (!type || !type->stock || isNilGuid(type->guid))
            continue;
        if (addTool(kFirstControlToolId + n, type))
            ++n;
    }
}

bool ToolBox::addTool(int32_t id, const ControlTypeHandle &type) {
    if (!type || id <= 0)
        return false;
    IToolBar::Button b;
    b.id = id;
    b.latchable = true;
    b.flyOverText = type->short_name;
    const ControlTypeIcon picture = typeIcon(*type);
    b.icon = picture.icon;
    b.bitmap = picture.bitmap;
    if (!bar_->addAsLast(b)) {
        if (picture.bitmap)
            DeleteObject(picture.bitmap);
        return false;
    }
    if (picture.bitmap)
        owned_.push_back(picture.bitmap);
    tools_[id] = type;
    types_[toolTypeKey(type->guid)] = type;
    return true;
}

bool ToolBox::removeTool(int32_t id) {
    auto it = tools_.find(id);
    if (it == tools_.end())
        return false;
    types_.erase(toolTypeKey(it->second->guid));
    tools_.erase(it);
    bar_->remove(id);
    return true;
}

int32_t ToolBox::nextFreeToolId() const {
    for (int32_t id = kFirstStoredToolId; id <= kLastControlToolId; ++id) {
        if (!tools_.count(id))
            return id;
    }
    return 0;
}

void ToolBox::selectTool(int32_t id) {
    bar_->latch(id == -1 ? kPointerToolId : id);
    if (owner_)
        owner_->paletteEvent(kToolChosen, bar_->latchedId());
}

ZsClassId ToolBox::currentToolType() const {
    const int32_t id = bar_->latchedId();
    auto it = tools_.find(id);
    if (id == kPointerToolId || it == tools_.end())
        return ZsClassId{};
    return it->second->guid;
}

bool ToolBox::dispatchHandlerEvent(IEvent &event) {
    switch (event.message) {
    case WM_COMMAND:
        if (event.lParam & kPassThroughBit) {
            event.result = 0;
            return true;
        }
        if (owner_)
            owner_->paletteEvent(kToolChosen, static_cast<int32_t>(LOWORD(event.wParam)));
        return false;
    case IWM_TOOL_DOUBLE_CLICK:
        if (owner_)
            owner_->paletteEvent(kToolDoubleClicked, static_cast<int32_t>(event.wParam));
        return true;
    case WM_HELP:
        if (owner_)
            owner_->paletteEvent(kToolBoxHelp, 0);
        event.result = 1;
        return true;
    case IWM_TOOLBAR_LOCATION: {
        // Docked above or below: one row; at the left or right: one column;
        // floating: a block of two columns.
        const int32_t where = static_cast<int32_t>(event.wParam);
        if (where <= IToolBar::belowClient)
            bar_->setArrangement(1, 0);
        else if (where <= IToolBar::rightOfClient)
            bar_->setArrangement(1, 1);
        else
            bar_->setArrangement(2, 1);
        return false;
    }
    default:
        return false;
    }
}

} // namespace zsdo
