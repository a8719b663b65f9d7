// In-place frame and document-window objects: what an object activated in
// place gets as its frame (the main frame window) and its document window
// (a document's view window). One record per window, kept in a list per
// kind; a record lives until its window's owner removes it, whatever its
// reference count.
//
// The frame record remembers the active in-place object (one reference),
// which is also the process's active in-place object: keyboard messages
// are offered to its accelerator translation first
// (TranslateInPlaceAccelerator).
#pragma once

#include "platform/ole/ole_interfaces.h"

class AOleItem;

struct InPlaceFrameRecord final : IOleInPlaceFrame {
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL enter) override;
    HRESULT GetBorder(LPRECT border) override;
    HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR name) override;
    HRESULT InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    HRESULT SetMenu(HMENU shared, HOLEMENU menu, HWND objectWindow) override;
    HRESULT RemoveMenus(HMENU shared) override;
    HRESULT SetStatusText(LPCOLESTR text) override;
    HRESULT EnableModeless(BOOL enable) override;
    HRESULT TranslateAccelerator(LPMSG message, WORD id) override;

    HWND window{};
    int32_t refs = 0;
    IOleInPlaceActiveObject *activeObject = nullptr;
    HMENU sharedMenu{};
    AOleItem *activeItem = nullptr;
    RECT borderSpace{};
};

struct InPlaceDocWindowRecord final : IOleInPlaceUIWindow {
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL enter) override;
    HRESULT GetBorder(LPRECT border) override;
    HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR name) override;

    HWND window{};
    int32_t refs = 0;
    IOleInPlaceActiveObject *activeObject = nullptr;
};

// The window's record, made on first use; null for a null window.
InPlaceFrameRecord *GetWindowInPlaceRecord(HWND window);
// Destroys the window's record; the last one takes the list with it.
void RemoveWindowInPlaceRecord(HWND window);
// How many frame records exist (0 also when the list is gone).
int InPlaceFrameRecordCount();
bool InPlaceFrameListExists();
InPlaceDocWindowRecord *GetDocWindowInPlaceRecord(HWND window);
void RemoveDocWindowInPlaceRecord(HWND window);

// The process's active in-place object, or null.
IOleInPlaceActiveObject *ActiveInPlaceObject();
// Offers a keyboard message (256 to 264) to the active in-place object;
// true when it translated the message.
bool TranslateInPlaceAccelerator(MSG *message);

// Deactivates the window's in-place item: 0 when none is active, 2 when
// it was deactivated, 1 when it stays (re-entered, or refused).
int DeactivateWindowInPlaceItem(HWND window);
