// OLE drag and drop within this process: drop targets registered on
// windows, and the modal drag loop that carries a data object from a drag
// source over them.
//
// DoDragDrop runs a loop over this thread's messages until the source's
// QueryContinueDrag ends it, starting where the last message the thread
// took had the pointer (the press that began the drag). Mouse and key messages are taken by the loop;
// everything else (paint, timers, posted messages) is dispatched as usual.
// The window under the pointer is WindowFromPoint's; the target is the one
// registered on that window or on the nearest ancestor that has one. Key
// states are the MK_ bits of the last input message (MK_ALT for Alt).
// Only windows of this process take part: a drag never leaves the program.
#pragma once

#include "platform/ole/ole_interfaces.h"

#define KST_OLE_IID(name, d1) inline constexpr IID name = {d1, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}
KST_OLE_IID(IID_IDropSource, 0x00000121);
KST_OLE_IID(IID_IDropTarget, 0x00000122);
#undef KST_OLE_IID

// Effects (DROPEFFECT).
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000u

// Key-state bit of the Alt key in the drag calls (the mouse and Shift and
// Ctrl bits are the MK_ bits of messages.h).
#define MK_ALT 0x0020

// Results of the drag calls.
#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)

struct POINTL {
    LONG x;
    LONG y;
};

// The side that starts a drag: whether it goes on, and the cursor that
// shows the effect the target offers.
struct IDropSource : IUnknown {
    virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;

  protected:
    ~IDropSource() = default;
};

// A window's side: the data enters, moves over, leaves or is dropped; each
// answers the effect it would give in *pdwEffect (screen point).
struct IDropTarget : IUnknown {
    virtual HRESULT DragEnter(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
    virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;

  protected:
    ~IDropTarget() = default;
};

// The window's drop target (held with a reference until revoked or the
// window goes). DRAGDROP_E_INVALIDHWND for no window,
// DRAGDROP_E_ALREADYREGISTERED for a second registration, E_INVALIDARG for
// no target.
KST_API HRESULT RegisterDragDrop(HWND hwnd, IDropTarget *pDropTarget);
// DRAGDROP_E_NOTREGISTERED when the window has none.
KST_API HRESULT RevokeDragDrop(HWND hwnd);

// The drag loop. The effects the source allows are dwOKEffects; the
// effect a target answers is masked by them. Answers DRAGDROP_S_DROP with
// the effect of the drop (DROPEFFECT_NONE when no target took it) or
// DRAGDROP_S_CANCEL (Escape, or WM_QUIT, which is posted again), or the
// source's error; E_INVALIDARG for a missing argument. At every step the
// source's GiveFeedback is asked; with DRAGDROP_S_USEDEFAULTCURSORS the
// loop shows the arrow (an effect) or the no-entry cursor (none).
KST_API HRESULT DoDragDrop(IDataObject *pDataObj, IDropSource *pDropSource, DWORD dwOKEffects, DWORD *pdwEffect);
