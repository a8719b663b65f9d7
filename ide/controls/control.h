// ZorvaControl: the stock properties every control of a script dialog
// shares, kept before the control has a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ide/controls/object.h"

namespace zorva {

class ZCListData;

// Default geometry and record values of a new control.
enum : int32_t {
    kControlDefaultSize = 300,
    kControlVersion = 0x00010001,
    kControlMaxPosition = 32766, // pixels either side of the origin
    kControlMaxSize = 4095,      // pixels
};
enum : uint32_t { kControlDefaultMask = 0xEF };
constexpr uint32_t kStandForDefaultBack = 0xC0C0C0;

class ZorvaControlObject : public ZorvaObject {
  public:
    ZorvaControlObject();
    ~ZorvaControlObject() override;

    // Every field back to its default (what a new control holds); a kind
    // with fields of its own resets them too.
    virtual void Setup();
    // The colours of a new control (a list's are the entry colours).
    virtual void SetDefaultColors();

    int16_t appearance = 0;
    int16_t mouse_pointer = 0;
    bool enabled = true;
    bool visible = true;
    int32_t help_context = 0;
    std::string caption_text; // what _get_Caption last returned
    uint32_t window_handle = 0;
    int32_t id = 0;
    uint32_t fore = 0;
    uint32_t back = 0;
    int16_t border_style = 0;
    SOMObject *parent = nullptr;
    int16_t tab_index = -1;
    bool tab_stop = true;
    int32_t top = 0, left = 0, width = kControlDefaultSize, height = kControlDefaultSize;
    SOMObject *font = nullptr;
    SOMObject *connection = nullptr;
    std::unique_ptr<IString> caption;
    std::unique_ptr<IString> tag;
    std::string tag_text;
    std::unique_ptr<ZorvaRectangle> rectangle;
    int32_t version = kControlVersion;
    uint32_t property_mask = kControlDefaultMask;
    int32_t stored_width = 0, stored_height = 0;
    int16_t component_version = 0;
    int32_t render_off = 0;
    SOMObject *group = nullptr;
    std::unique_ptr<std::vector<SOMObject *>> children;
    bool render_pending = false;
    bool colors_set = false;
    int32_t renders = 0; // how many times the state was applied (tests)

    // The pixel rectangle of the control (kept in rectangle).
    const ZorvaRectangle &PixelRectangle();
    // Makes the control's window from its state while rendering is on
    // (else the render waits) and its dialog has windows.
    void Render();
    // The kind's window and state (kinds with windows override it).
    virtual void MakeWindow() {}
    // After the mode changed (a kind whose window shows differently by
    // mode overrides it).
    virtual void ModeChanged(bool run) { (void)run; }
    // The item list of a kind that has one.
    virtual ZCListData *Items() { return nullptr; }
};

inline ZorvaControlObject *AsControl(SOMObject *o) { return o ? dynamic_cast<ZorvaControlObject *>(o) : nullptr; }
// The control behind o when o is still a live object.
inline ZorvaControlObject *LiveControl(SOMObject *o) { return o && somIsObj(o) ? AsControl(o) : nullptr; }

// The steps behind the methods of the same names.
bool EnableControlRender(ZorvaControlObject *self, bool enable, bool request);
SOMObject *SetControlParent(ZorvaControlObject *self, SOMObject *dialog);
// detach_only: leave the group without telling it (it is going).
void SetControlGroup(ZorvaControlObject *self, SOMObject *group, bool detach_only);
bool RemoveControlChild(ZorvaControlObject *self, SOMObject *child);
bool IsInputControl(SOMObject *control);
bool CursorNextChildOf(ZorvaControlObject *self, Environment *ev, SOMObject *current, int32_t kind);
// The focus walk over children: their input controls ordered along the axis
// of kind (0, 1 horizontal; 2, 3 vertical); SetFocus on the next (0, 2) or
// previous (1, 3), wrapping; with fewer than two inputs whether current is a
// control, false when current is not among them.
bool CursorNextAmong(const std::vector<SOMObject *> &children, Environment *ev, SOMObject *current, int32_t kind);

// The record blocks (status 1 success, 4 short read or a value outside the
// setters' limits).
int32_t SaveControlFixed(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t LoadControlFixed(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t SaveControlVersion(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t LoadControlVersion(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t SaveControlExtent(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t LoadControlExtent(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t SaveControlStock(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t LoadControlStock(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t SaveControlComponent(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
int32_t LoadControlComponent(ZorvaControlObject *c, SOMObject *stream, Environment *ev);
void AddControlRecordMethods(SOMClass *cls);

SOMObject *NewControlObject();
// Whether peer is the generic control peer that getTheComponent made.
bool IsGenericComponent(ZCViewPeer *peer);
void AddControlMethods(SOMClass *cls);
// The palette answers, event bracketing, help and AboutBox of a control
// (control_site.cpp), and its metaclass's methods.
void AddControlSiteMethods(SOMClass *cls);
void AddControlMetaMethods(SOMClass *meta);

// Limits of positions and sizes in twips on one axis (twips per pixel).
bool PositionFits(int64_t twips, int32_t twips_per_pixel);
bool SizeFits(int64_t twips, int32_t twips_per_pixel);
// The screen's twips per pixel on each axis, at least 1.
ZorvaPoint TwipsPerPixelAtLeastOne();
// A stored rectangle within the setters' limits: positions within 32766
// pixels, a width and height of 1-4095 pixels (right below left fails).
bool GeometryFits(int32_t left, int32_t top, int32_t right, int32_t bottom);

} // namespace zorva
