// The window-object tree: light window objects inside one real window (the
// host window). Each object is a rectangle in its parent's coordinates; the
// tree paints itself into the host's device context and routes mouse input
// to the object under the pointer, or to the one object holding the mouse.
//
// Orders every derived class relies on:
//   - a new child goes to the head of its parent's list;
//   - painting walks the list from the tail (oldest first, so the newest
//     child ends on top);
//   - mouse input, forwarding of other messages and destruction walk it from
//     the head (the newest child is offered a click first).
// The children live in a std::vector whose index 0 is the head.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/paint.h"

// A message as it travels through the tree. For mouse messages lParam holds
// the position (x low, y high, both signed 16-bit) and wParam the buttons.
struct MessageRecord {
    uint32_t lParam;
    uint32_t wParam;
    uint32_t message;
    HWND window;
};

class mmBaseWin;

// One entry of a class's message table; the table ends with an entry whose
// handler is null.
using MessageHandler = int32_t (*)(mmBaseWin *object, MessageRecord &record);
struct MessageTableEntry {
    uint16_t message;
    MessageHandler handler;
};

// Flags word of every object.
constexpr uint32_t kWinShown = 0x10000000;

class mmBaseWin {
  public:
    // Takes over geometry (null: a new empty block). Shown; no table,
    // children or cursor; the host window is the derived constructor's job.
    explicit mmBaseWin(mmBaseWin *parent = nullptr, RECT *geometry = nullptr);
    virtual ~mmBaseWin();
    mmBaseWin(const mmBaseWin &) = delete;
    mmBaseWin &operator=(const mmBaseWin &) = delete;

    virtual int32_t Reserved1() { return 0; }
    virtual int32_t SetGeometry(const RECT &rect);
    virtual int32_t MoveGeometryTo(POINT topLeft);
    virtual int32_t DrawContents(HDC dc);
    virtual int32_t Paint(HDC dc, RECT clip);
    virtual int32_t OnButtonDown(MessageRecord &) { return 0; }
    virtual int32_t OnButtonUp(MessageRecord &) { return 0; }
    virtual int32_t OnMouseMove(MessageRecord &) { return 0; }
    virtual int32_t OnMouseEvent(MessageRecord &record);
    virtual int32_t DispatchMessageTable(MessageRecord &record);
    virtual int32_t OnMessage(MessageRecord &) { return 0; }
    virtual int32_t ForwardToChildren(MessageRecord &record);
    virtual int32_t Reserved2(int32_t) { return 0; }
    virtual int32_t HandleMessage(MessageRecord &record);
    virtual void InvalidateOwnRect(BOOL erase);
    virtual void RedrawHost();
    // The first operation a class that takes over a control window adds:
    // HostedControlWndProc answers what it answers.
    virtual intptr_t HostedControlMessage(MessageRecord &) { return 0; }

    // The rectangle in the host window's client coordinates.
    RECT GetRectInRoot() const;
    // The sum of the top-left corners of the object and its ancestors.
    POINT GetOriginInRoot() const;
    // The own rectangle in logical units of dc (scale only: the window
    // origin is set to 0,0 for the conversion). A context that cannot
    // convert (a metafile's) uses the reference context the application
    // state keeps while rendering into a metafile; with neither, empty.
    // While a geometry context is set (SetTreeGeometryDC) it converts
    // instead of dc.
    RECT MapRectToRoot(HDC dc) const;
    int32_t RedrawNow();
    void SetHostWindow(HWND window);
    void DestroyChildren();
    void AddChild(mmBaseWin *child);

    const RECT &Geometry() const { return *geometry_; }
    mmBaseWin *Parent() const { return parent_; }
    HWND HostWindow() const { return host_; }
    uint32_t Flags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    bool IsShown() const { return (flags_ & kWinShown) != 0; }
    void SetCursorHandle(HCURSOR cursor) { cursor_ = cursor; }
    HCURSOR CursorHandle() const { return cursor_; }
    const std::vector<mmBaseWin *> &Children() const { return children_ ? *children_ : kNoChildren; }
    void SetMessageTable(const MessageTableEntry *table) { table_ = table; }

  protected:
    int32_t PaintHostWindow(bool eraseFirst);
    int32_t RouteMouse(MessageRecord &record);

    std::unique_ptr<RECT> geometry_;
    mmBaseWin *parent_ = nullptr;
    HWND host_ = nullptr;
    const MessageTableEntry *table_ = nullptr;
    std::unique_ptr<std::vector<mmBaseWin *>> children_;
    uint32_t flags_ = kWinShown;
    HCURSOR cursor_ = nullptr;

  private:
    static const std::vector<mmBaseWin *> kNoChildren;
};

class mmChildWin : public mmBaseWin {
  public:
    // With a parent: its host window, and the head of its child list.
    mmChildWin(mmBaseWin *parent, RECT *geometry, uint32_t value = 0);
    uint32_t Value() const { return value_; }
    void SetValue(uint32_t value) { value_ = value; }

  private:
    uint32_t value_;
};

class mmRootWin : public mmBaseWin {
  public:
    // The tree of window: geometry = its client rectangle.
    explicit mmRootWin(HWND window);
    int32_t HandleMessage(MessageRecord &record) override;
};

// A real child window (a control) shown at the object's place.
class mmControlWin : public mmChildWin {
  public:
    // Creates the window when className is given (extended style 0); the
    // parent window defaults to the host window.
    mmControlWin(mmBaseWin *parent, const char *className, const char *windowName, DWORD style, int x, int y, int width,
                 int height, HWND parentWindow, uintptr_t childId, HINSTANCE instance, void *param);
    // Takes over an existing window; geometry = its window rectangle.
    mmControlWin(mmBaseWin *parent, HWND window);
    ~mmControlWin() override;
    int32_t SetGeometry(const RECT &rect) override;
    int32_t DrawContents(HDC dc) override;
    HWND ControlWindow() const { return control_; }

  private:
    HWND control_ = nullptr;
};

// A bitmap resource drawn with colour 0x808000 transparent.
class mmBitmapWin : public mmChildWin {
  public:
    mmBitmapWin(mmBaseWin *parent, RECT *geometry, uint32_t bitmapId, HMODULE module);
    ~mmBitmapWin() override;
    int32_t DrawContents(HDC dc) override;
    int32_t OnMessage(MessageRecord &record) override;
    // 1 at once for the id already loaded; 0 (nothing changed) when the
    // bitmap cannot be loaded.
    int32_t SetBitmap(uint32_t id, HMODULE module);
    HBITMAP Bitmap() const { return bitmap_; }

  private:
    HBITMAP bitmap_ = nullptr;
    uint32_t bitmapId_ = 0;
};

// The object holding the mouse, or null. A derived class takes it when a
// drag starts (the system capture for its host window and this pointer) and
// gives it back when the drag ends; destroying it gives it back too.
mmBaseWin *CaptureObject();
void TakeMouseCapture(mmBaseWin *object);
void ReleaseMouseCapture();

// The paint in progress (its DC is non-zero only between the begin and the
// end of a host window's paint).
const PAINTSTRUCT &CurrentPaintRecord();
// A tree painted onto a device of another resolution than its host
// window's (a printer page) keeps its rectangles in the host's scale: dc
// (the caller's, of the host's pixels to logical units) converts them
// instead of the painted context until it is set back to none.
void SetTreeGeometryDC(HDC dc);
// Pixels of the host window (rect) in dc's logical units: with a geometry
// context set, at its scale from dc's window origin; else DPtoLP on dc
// (rect as it is without a context).
RECT TreeRectToLogical(HDC dc, RECT rect);

// A device context of the root's host window with its window origin moved
// so that the object draws in its own coordinates; EndObjectDrawing puts
// the kept origin back and releases the context. The kept origin holds one
// value: a begin while another is open is refused (null).
HDC BeginObjectDrawing(mmBaseWin *object);
void EndObjectDrawing(mmBaseWin *object, HDC dc);

// The hosted-control map: a class that takes over a control window enters
// it here and installs HostedControlWndProc as the window's procedure.
void RegisterHostedControl(HWND window, mmBaseWin *object);
void UnregisterHostedControl(HWND window);
LRESULT CALLBACK HostedControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The transparent colour of mmBitmapWin.
constexpr COLORREF kBitmapTransparent = 0x808000;
// The erase colour of a parentless object when the host's parent offers
// no brush.
constexpr COLORREF kTreeEraseColour = 0xCCCCCC;
