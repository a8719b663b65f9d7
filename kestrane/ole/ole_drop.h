// OLE drag and drop on both ends. Each document window (and the main
// window's client window) gets a drop target that turns the four drop
// calls into one message to the window (kMsgOleDrop with the
// OleDropRecord of viewsvc/ole_drop.h), so that the window procedures decide
// what a drop means. The program's own drags use a drop source that ends
// the drag when the left button is let go and shows the program's drag
// cursors. GetLinkSourceNames reads the file and item of a link source.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/ole_drop.h"
#include "platform/ole/drag_drop.h"

class AOleDocument;
struct AJoin;

// Bit of AOleApp::dragFlags: a drag started by this program runs; the
// program's drop targets then refuse it (it never drops on itself).
constexpr uint32_t kOwnDragInProgress = 0x0001;

// A window's drop target: enter makes the window's document current for
// the message and holds the data object only when the window answers a
// drop; over, leave and drop are sent only while one is held.
class AOleDropTarget final : public IDropTarget {
  public:
    // owner: kept, not used; window: the document window served (null: the
    // main frame takes the messages). Count 0.
    AOleDropTarget(AOleDocument *owner, HWND window);
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DragEnter(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override;
    HRESULT DragOver(DWORD keys, POINTL pt, DWORD *effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject *data, DWORD keys, POINTL pt, DWORD *effect) override;
    // The window the target serves (null: the main window), and the
    // document that registered it (null for the main window's).
    HWND Window() const { return window_; }
    AOleDocument *Owner() const { return owner_; }

  private:
    ~AOleDropTarget();
    // Sends the record to the window (the main frame without one) and maps
    // the answer to an effect.
    DWORD Send();
    ULONG refs_ = 0;
    AOleDocument *owner_;
    HWND window_;
    HWND messaged_{};
    IDataObject *held_ = nullptr;
    OleDropRecord record_{};
};

// The program's drag source: Escape cancels, releasing the left button
// drops; the effect shows cursor 16 (none), 42 (copy), 36 (move) or 37
// (link) of the language module, any other effect the default cursors.
class AOleDropSource final : public IDropSource {
  public:
    explicit AOleDropSource(uintptr_t value);
    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override;
    HRESULT GiveFeedback(DWORD effect) override;
    // The creator's value, kept with the source.
    uintptr_t Value() const { return value_; }

  private:
    ~AOleDropSource() = default;
    ULONG refs_ = 0;
    uintptr_t value_;
};

// The drag cursors of the language module.
enum : int { kCursorDropNone = 16, kCursorDropMove = 36, kCursorDropLink = 37, kCursorDropCopy = 42 };

// With a join and a window: the join's document gets a drop target on the
// window (the view's host window when window is a child of the MDI client)
// unless it has one. With neither: the main window's drop target is
// registered on the MDI client when there is none, else revoked.
void RegisterDropTarget(AJoin *join, HWND window);
// The document's drop target revoked and let go (its document closes).
void RevokeDocumentDropTarget(AOleDocument *document);

// The file and item of a link source the data object offers (the
// "ObjectLink" format: class, file and item, each ending in a zero); each
// out buffer holds 260 bytes and may be null. 1 when both were found.
int GetLinkSourceNames(IDataObject *data, char *file, char *item);
constexpr size_t kLinkNameRoom = 260;
