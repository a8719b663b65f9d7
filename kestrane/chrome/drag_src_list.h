// The list box that drags field names into a view: the add-field window's
// field list. A press selects (shift and control extend the selection from
// the anchor); moving the pointer out of a small rectangle round the press
// starts a drag of the selected fields, shown by a drag image with their
// names; the windows under the pointer are asked whether they take the
// fields (message kMsgFieldDrag) and the one under the release gets them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/chrome/list_box.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/formview/field_drag.h"

class ADragImage;
struct AJoin;

// The main frame's window that takes no drops: the main icon bars' window
// and its direct children (a drag over them shows the no-drop cursor and a
// release there drops nothing).
bool IsNoDropWindow(HWND window);

// The program's cursors of a field drag.
enum : int { kFieldDragCursor = 7, kFieldNoDropCursor = 16 };

class ADragSrcListBox : public AListBox {
    FW_DECLARE_RUNTIME_CLASS(ADragSrcListBox)
  public:
    ADragSrcListBox();
    ~ADragSrcListBox() override;

    LRESULT OnMessage(UINT message, WPARAM wParam, FwMsgRecord *record) override;

    void OnLButtonDown(WPARAM keys, POINT point);
    void OnMouseMove(WPARAM keys, POINT point);
    void OnLButtonUp(POINT point);
    // Releases the capture, gives the cursor back, ends the drag image and
    // forgets the pending entry.
    void CancelDrag();

    // The drag image's text: the first field's name, with two or more
    // fields "..." and the last one's name.
    static std::string ImageText(AJoin *join, const AFieldIDArray &fields);

    // 1 in the new-fields mode of the add-field window: entries dropped
    // are deleted from the list.
    int32_t removeDropped = 0;

    bool Dragging() const { return image_ != nullptr; }
    int32_t ImageShown() const { return imageShown_; }
    int Anchor() const { return anchor_; }
    int Pending() const { return pending_; }
    const FieldDragRecord &Record() const { return record_; }
    const std::string &ImageLabel() const { return imageLabel_; }

  private:
    void FillFromSelection();
    bool IsOwnDialog(HWND window) const;
    // The view window the drag reports to (null when none is left).
    static HWND ViewWindow();
    void SetCursorHandle(HCURSOR cursor);

    int anchor_ = -1;
    int pending_ = -1;
    int32_t imageShown_ = 0;
    HCURSOR savedCursor_{};
    HCURSOR dragCursor_{};
    HCURSOR noDropCursor_{};
    HWND hover_{};
    RECT start_{};
    std::unique_ptr<ADragImage> image_;
    std::string imageLabel_;
    FieldDragRecord record_;
};
