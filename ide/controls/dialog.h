// ZorvaDialog's properties and control bookkeeping, and ZorvaControls, the
// collection of its controls as scripts see it. The dialog's windows are
// made by its render (dialog_show.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/controls/dialog_listeners.h"
#include "ide/controls/object.h"
#include "ide/controls/zc_controls.h"

namespace zorva {

class ZorvaControlObject;

// Defaults of a new dialog (twips).
enum : int32_t {
    kDialogDefaultLeft = 500,
    kDialogDefaultTop = 500,
    kDialogDefaultWidth = 5760,
    kDialogDefaultHeight = 4320,
    kDialogDefaultBorder = 3,
    kDialogMaxBorder = 5,
    kDialogDefaultGrid = 120,
};

// The SOM face of a dialog's control collection.
class ZorvaControlsObject : public SOMObject {
  public:
    ZorvaControlsObject() : list(std::make_unique<ZCControls>()) {}
    std::unique_ptr<ZCControls> list;
};

inline ZorvaControlsObject *AsControls(SOMObject *o) { return o ? dynamic_cast<ZorvaControlsObject *>(o) : nullptr; }

class ZorvaDialogObject : public ZorvaObject {
  public:
    ZorvaDialogObject();
    ~ZorvaDialogObject() override;

    void Setup();
    ZCControls *Controls() const;
    bool AddCtrl(ZorvaControlObject *control);
    bool RemoveCtrl(ZorvaControlObject *control, bool release = true);
    bool SetCtrlTabIndex(ZorvaControlObject *control, int16_t index, bool cascade);
    bool SetControlZOrder(ZorvaControlObject *control, bool to_end);
    // Makes the windows from the stored state (once the dialog was run and
    // while rendering is on; else the render waits).
    void Render();

    SOMObject *active_control = nullptr;
    bool always_on_top = false;
    bool auto_redraw = true;
    bool displayed = false;
    int16_t appearance = 0;
    uint32_t fore = 0;
    uint32_t back = 0;
    int16_t border_style = kDialogDefaultBorder;
    bool control_box = true;
    SOMObject *controls = nullptr; // ZorvaControls, owned
    uint16_t count = 0;
    bool enabled = true;
    int32_t height = kDialogDefaultHeight;
    int32_t help_context = 0;
    uint32_t window_handle = 0;
    bool key_preview = false;
    int32_t left = kDialogDefaultLeft;
    int16_t mouse_pointer = 0;
    int32_t top = kDialogDefaultTop;
    bool visible = true;
    int32_t width = kDialogDefaultWidth;
    std::unique_ptr<std::string> help_file;
    std::unique_ptr<std::string> tag;
    std::unique_ptr<std::string> caption;
    int32_t grid_x = kDialogDefaultGrid, grid_y = kDialogDefaultGrid;
    bool first_focus = true;
    bool modal = true;
    int32_t render_off = 0;
    bool render_pending = false;
    int32_t renders = 0; // how many times the state was applied (tests)
    DialogListeners listeners;
    uint32_t parent_window = 0; // the desktop's until given
    uint32_t owner_window = 0;
    bool editor_owned = false;
    SOMObject *connection = nullptr;  // the palette connection
    bool run_started = false;         // rendered by a run (Show); cleared by a mode change
    bool title_state = false;         // the frame was given a title bar for the caption
    int32_t frame_x = 0, frame_y = 0; // the frame's position in edit mode
    // The frame's pixel rectangle as last read or set (x, y up, width,
    // height): a getter recomputes its property only when it changed.
    int32_t pixel_x = 0, pixel_y = 0, pixel_width = 0, pixel_height = 0;
    bool placing = false; // the frame is being placed from the properties
};

inline ZorvaDialogObject *AsDialog(SOMObject *o) { return o ? dynamic_cast<ZorvaDialogObject *>(o) : nullptr; }
// The dialog behind o when o is still a live object.
inline ZorvaDialogObject *LiveDialog(SOMObject *o) { return o && somIsObj(o) ? AsDialog(o) : nullptr; }

SOMObject *NewDialogObject();
SOMObject *NewControlsObject();
void AddDialogMethods(SOMClass *cls);
void AddDialogMetaMethods(SOMClass *meta);
void AddControlsMethods(SOMClass *cls);
// dialog_links.cpp: listeners, windows, forwarding to the controls, the
// metaclass's list, the collection's bulk operations.
void AddDialogLinkMethods(SOMClass *cls);
void AddDialogListMethods(SOMClass *meta);
void AddControlsLinkMethods(SOMClass *cls);
// dialog_record.cpp: the dialog's stored record (status 1 success, 4 short
// read or a geometry or style outside the setters' limits), the render
// switch and the Save, Load, enableRender and isRenderEnabled methods.
int32_t SaveDialog(ZorvaDialogObject *d, SOMObject *stream, Environment *ev);
int32_t LoadDialog(ZorvaDialogObject *d, SOMObject *stream, Environment *ev);
bool EnableDialogRender(ZorvaDialogObject *d, bool enable, bool request);
void AddDialogRecordMethods(SOMClass *cls);
// dialog_show.cpp: the windows of a dialog (render, show, hide, close,
// move, events) and the setters that reach a shown frame; registered after
// the dialog's own methods, whose setters it wraps.
void RenderDialogWindows(ZorvaDialogObject *d);
void AddDialogShowMethods(SOMClass *cls);
// Every dialog that exists, in order of making.
std::vector<ZorvaDialogObject *> &LiveDialogs();
// The first existing dialog whose name equals name without regard to case.
SOMObject *FindDialogByName(const char *name);

} // namespace zorva
