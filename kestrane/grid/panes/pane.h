// The pane base class of grid views: every part of a grid view window (the
// corner box, the header bands, the data panes) is a VPane, a light window
// object that is a child of its view window. VPane holds the link to the
// view, the mouse mode, the deferral of a button-up that arrives while the
// pane waits on its view, the right-button behaviour and the auto-scroll
// timers, and declares the pane interface through which the view and the
// panes call one another. Every operation of that interface does nothing
// here; the header panes and the data panes fill the ones they need.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/viewwin/cell_editor.h"
#include "kestrane/viewwin/window_tree.h"

class mmViewWin;
class VAxis;
class VPos;
struct AJoin;
class VCellCorners;
class VCellFormat;
class VRange;

// Timers of the auto-scroll: the start delay and the repeat.
constexpr UINT_PTR kAutoScrollDelayTimer = 4321;
constexpr UINT_PTR kAutoScrollRepeatTimer = 4322;
constexpr UINT kAutoScrollPeriod = 50; // ms
// The band along a pane's edge in which an item drag scrolls, in pixels.
constexpr int32_t kAutoScrollBand = 11;

// The clip that asks a pane to paint everything: from -kEverything to
// kEverything (twips) on both axes.
constexpr int32_t kEverything = 32767;
inline bool IsEverything(const RECT &r) { return r.left <= -kEverything && r.right >= kEverything; }

// Edge flags of an auto-scroll step.
enum : int32_t { kScrolledUp = 1, kScrolledDown = 2, kScrolledLeft = 4, kScrolledRight = 8 };

class VPane : public mmChildWin, public CellEditSite {
  public:
    // The pane is a child of view; geometry is taken over (null: empty).
    VPane(mmViewWin *owner, RECT *geometry);
    ~VPane() override = default;

    // A right click selects as a left click would, then opens the view's
    // context menu; every other button answers 0.
    int32_t OnButtonDown(MessageRecord &record) override;
    // The auto-scroll timers; every other message answers 0.
    int32_t OnMessage(MessageRecord &record) override;

    // The pane interface, in the order the view and the panes rely on.
    virtual int32_t IsHeaderPane() { return 0; }
    virtual int32_t IsDataPane() { return 0; }
    virtual int32_t IsColumnHeader() { return 0; }
    // Reserved places of the interface: no pane acts on them.
    virtual void PaneReserved1() {}
    virtual void PaneReserved2() {}
    virtual int32_t ForwardToEditor(int32_t, int32_t) { return 0; }
    // The current cell's (or edited item's) rectangle in twips of the host
    // window; 1 when it is visible.
    virtual int32_t GetCurrentCellRect(HDC, RECT *) { return 0; }
    virtual VCellFormat *GetCellAlignment(int32_t *, VCellFormat *) { return nullptr; }
    virtual int32_t GetCurrentText(char *, std::string *) { return 0; }
    virtual int32_t SetCurrentText(const char *) { return 0; }
    virtual const char *CurrentCellText() { return nullptr; }
    virtual int32_t CellCommand(int32_t) { return 0; }
    virtual void SetCurrentCell(const VRange &) {}
    virtual void OnCurrentCellMoved(VPane *, const VCellCorners &) {}
    // 1 when an in-place editor was made.
    virtual int32_t BeginCellEdit(int32_t) { return 0; }
    // 0 when the editor refuses its text.
    virtual int32_t EndCellEdit(int32_t) { return 0; }
    virtual void PaneReserved3() {}
    virtual int32_t MoveCurrentCell(int32_t, int32_t, int32_t, int32_t) { return 0; }
    // One scroll step toward point (twips, pane coordinates): edge flags.
    virtual int32_t AutoScroll(POINT) { return 0; }
    // The selected items: copies (Take), or taken out of the axis (Remove,
    // handed over as a list with the flag, else deleted). The caller owns
    // the list; null without a selection.
    virtual VAxis *TakeSelectedItems() { return nullptr; }
    virtual VAxis *RemoveSelectedItems(int32_t) { return nullptr; }
    virtual void GetCursorForHit(int32_t, uint32_t *, uint32_t *) {}
    virtual void GetDropMarkRect(POINT, RECT *rect);
    virtual void ShowDropFeedback(POINT, void *, int32_t, int32_t) {}
    virtual void DrawDropMark(const RECT &) {}

    // What an in-place editor asks of the pane: the current cell's (or
    // edited item's) format, text and rectangle, through the operations
    // above.
    HWND EditSiteWindow() override { return HostWindow(); }
    int32_t EditSiteFormat(ObjectDrawStyle *style, int32_t *alignCode) override;
    int32_t EditSiteText(std::string *text) override {
        GetCurrentText(nullptr, text);
        return 1;
    }
    int32_t EditSiteCellRect(RECT *rect) override { return GetCurrentCellRect(HDC(), rect); }
    RECT EditSitePaneRect() override { return GetRectInRoot(); }
    int32_t EditSiteStore(const char *text) override { return SetCurrentText(text); }
    int32_t EditSiteCommand(int32_t value) override { return CellCommand(value); }

    // Posts the kept button-up again once a button-down handler is done.
    void RepostDeferred();

    mmViewWin *view;
    int16_t mouseMode = 0;
    int32_t busy = 0;
    MessageRecord deferred{}; // window 0: none waiting
};

// The rectangle of a pane in twips, moved to its own top-left corner.
RECT PaneRectTwips(const mmBaseWin &pane);
// Twips per device pixel (application-state word 377), at least 1.
int32_t TwipsPerPixel();
// The point of a mouse record (device pixels) in twips.
POINT RecordPointTwips(const MessageRecord &record);
// Moves a highlight by difference: old (when given) is inverted outside
// fresh, then fresh (when given) outside old, each clipped to clip (device
// pixels of the host; the rectangles in its twips). invertOld draws the
// old one (InvertRect without it).
void InvertDifference(HDC dc, const RECT &clip, const RECT *old, const RECT *fresh,
                      const std::function<void(const RECT &)> &invertOld = {});
// A clone of p, or null.
VPos *ClonePosition(const VPos *p);
// The name of a new calculated field of join: the calculated-field name
// limit of 32 characters gives the room.
constexpr int kCalcFieldNameRoom = 33;
void MakeGridCalcFieldName(AJoin *join, char *name, int room);
