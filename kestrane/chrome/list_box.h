// The program's list box classes on the framework's list box:
//
// - AListBox: owner-drawn list boxes painted and measured by the shared
//   owner-draw handlers (owner_draw.h) with the parent dialog's window;
//   lists directory entries itself while the application's
//   directory-listing flag is set.
// - AModalList: a popup list (border, vertical scroll bar) that runs its own
//   message loop until the user picks one of a set of strings or dismisses
//   it.
//
// Dialogs embed AListBox objects as members and bind them to their list
// box controls (SubclassDlgItem); the members go with the dialog object.
#pragma once

#include <cstdint>

#include "platform/fw/collections.h"
#include "platform/fw/controls.h"
#include "platform/gdi/gdi.h"

class AListBox : public FwListBox {
    FW_DECLARE_RUNTIME_CLASS(AListBox)
  public:
    AListBox() = default;
    ~AListBox() override = default;

    // LB_DIR goes to ListDirectory; everything else to the framework.
    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;
    void DrawItem(DRAWITEMSTRUCT *item) override;
    void MeasureItem(MEASUREITEMSTRUCT *item) override;

    // With the directory-listing flag clear: the platform's LB_DIR answer.
    // Otherwise empties the list and adds the names of the entries
    // matching specification whose attributes hold every bit of mask (0:
    // every entry, "." and ".." included); the number of names added.
    LRESULT ListDirectory(WPARAM mask, LPARAM specification);
    // The entry under a point in client coordinates (y / the height of
    // entry 0 + the top entry); -1 when that is past the last entry.
    int ItemFromPoint(POINT point) const;
};

class AModalList : public AListBox {
    FW_DECLARE_RUNTIME_CLASS(AModalList)
  public:
    enum State : int32_t { kOpen = 0, kChosen = 1, kCancelled = 2 };

    AModalList() = default;
    ~AModalList() override; // deletes the font

    // Opens the popup at rectangle (screen coordinates) under owner (also
    // its parent) with the strings, the one at initial preselected, in the
    // font described (null: the list's default), with extra window styles
    // and the control id; runs its loop. The index in strings of the entry
    // chosen, -1 when the popup was cancelled. A message that ends the
    // program's loops (WM_QUIT, WM_CLOSE, 1013, 1014, command 4321, the
    // close command) cancels the popup and is posted again.
    int Track(const RECT &rectangle, FwWnd *owner, const FwStringArray &strings, int initial, const LOGFONTA *font,
              DWORD extraStyles, UINT controlId);

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;

    State GetState() const { return state_; }

  private:
    // The point (client coordinates) lies on the vertical scroll bar.
    bool OnScrollBar(POINT point) const;

    int32_t pressed_ = 0;
    HFONT font_;
    FwWnd *owner_ = nullptr;
    State state_ = kOpen;
};

// The program's messages that end modal loops besides WM_QUIT and WM_CLOSE.
enum : UINT { kMsgEndProgramLoop1 = 1013, kMsgEndProgramLoop2 = 1014 };
