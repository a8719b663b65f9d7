// The design-time nodes: a DesignDialog ties a DialogItem to the dialog
// object the editor shows (a design instance, edited in a design page, or a
// run instance, the dialog tried out or shown for a script), a DesignControl
// a ControlItem to its control object. Controls form rings: the dialog's
// ring of top-level controls and each frame control's ring of children.
//
// What the editor frame and design surface use: getOrCreate, the selection
// (select, setSelected, selectionKind, currentControl, navigate),
// placeControl, the traversal (forEachControl, collectAll) and the orders.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ide/dialog/editor.h"

namespace zsdo {

class DesignControl;

// Selection kinds.
enum : int32_t {
    kSelectionNone = 0,
    kSelectionOne = 1,
    kSelectionDialog = 2,
    kSelectionMany = 3,
};
// The most controls a dialog holds, and the most nodes a list collects.
constexpr size_t kMaxDialogControls = 1024;
// A geometry argument that asks for the default.
constexpr int32_t kDefaultGeometry = 0x7FFFFFF;

// Orders: true when the first node goes after the second.
enum class NodeOrder { None, Tab, Geometric, Item };

class DesignDialog {
  public:
    // The item's node, made when it has none (null when it cannot be).
    static DesignDialog *getOrCreate(DialogItem *item, HWND parent, HWND owner, bool run, uint8_t mode);
    ~DesignDialog();
    DesignDialog(const DesignDialog &) = delete;
    DesignDialog &operator=(const DesignDialog &) = delete;

    SOMObject *object() const { return object_; }
    DialogItem *item() const { return item_; }
    bool isRun() const { return run_; }
    bool isModal() const { return mode_ == 1; }
    uint8_t mode() const { return mode_; }
    bool selected() const { return selected_; }
    bool hasListener() const { return listener_ != nullptr; }
    DesignControl *firstControl() const { return first_; }
    size_t topLevelCount() const { return count_; }
    uint32_t windowHandle() const { return window_; }
    // Set while a run instance is on screen.
    bool runWord() const { return run_word_; }
    void setRunWord(bool on) { run_word_ = on; }

    void setSelected(bool on);
    int32_t selectionKind() const;
    DesignControl *currentControl() const;
    // 1, or 4 for a control of another dialog.
    int32_t select(DesignControl *control, bool add);
    // 0 when a control was selected, 2 when there is nothing to step to,
    // 87 for a kind above 5.
    int32_t navigate(int32_t kind);
    size_t countControls() const;

    // Tries the dialog out (run instances): shows it, modally for mode 1,
    // where the call returns once the window has closed. 1, or 0 when the
    // window could not be made.
    int32_t run();
    // 0 Close, 1 destroyView.
    void closeOrDestroy(int32_t how);
    void enableEvents(bool on);

    void insertTopLevel(DesignControl *control, bool as_first);
    void removeTopLevel(DesignControl *control);

    // Makes the control nodes of the item's tree that have none.
    void buildControls();

  private:
    DesignDialog(DialogItem *item, HWND parent, HWND owner, bool run, uint8_t mode);
    friend class DesignControl;
    SOMObject *object_;
    SOMObject *listener_ = nullptr;
    bool run_;
    bool selected_ = false;
    DesignControl *first_ = nullptr;
    DialogItem *item_;
    uint8_t mode_;
    HWND parent_, owner_;
    size_t count_ = 0;
    uint32_t window_ = 0;
    DesignControl *current_ = nullptr;
    bool run_word_ = false;
};

class DesignControl {
  public:
    // A node for item in dialog (inside container, a frame control's node,
    // or at top level); geometry in twips or kDefaultGeometry.
    DesignControl(DesignDialog *dialog, DesignControl *container, ControlItem *item, int32_t left, int32_t top,
                  int32_t width, int32_t height);
    ~DesignControl();
    DesignControl(const DesignControl &) = delete;
    DesignControl &operator=(const DesignControl &) = delete;

    SOMObject *object() const { return item_ ? item_->somObject() : nullptr; }
    ControlItem *item() const { return item_; }
    DesignDialog *dialog() const { return dialog_; }
    DesignControl *container() const { return container_; }
    DesignControl *firstChild() const { return first_child_; }
    DesignControl *next() const { return next_; }
    DesignControl *previous() const { return previous_; }
    size_t childCount() const { return child_count_; }
    bool selected() const { return selected_; }
    bool hasListener() const { return listener_ != nullptr; }

    void setSelected(bool on);
    bool isFrameControl() const;
    void position(int32_t *left, int32_t *top) const;
    void size(int32_t *width, int32_t *height) const;
    void move(int32_t left, int32_t top, int32_t width, int32_t height);
    // The item's name: the wanted one, or the type's short name and the
    // smallest number its type's ids leave free whose name is not taken.
    int32_t generateName(const std::u16string *wanted);

    void insertChild(DesignControl *child, bool as_first);
    void removeChild(DesignControl *child);

  private:
    friend class DesignDialog;
    DesignDialog *dialog_;
    DesignControl *container_;
    DesignControl *first_child_ = nullptr;
    DesignControl *next_ = this;
    DesignControl *previous_ = this;
    ControlItem *item_;
    size_t child_count_ = 0;
    bool selected_ = false;
    SOMObject *listener_ = nullptr;
};

// Every control node of the dialog, pre-order (a frame's children right
// after it); false when nodes were left out at the capacity.
bool collectAll(const DesignDialog *dialog, std::vector<DesignControl *> *out, NodeOrder order = NodeOrder::None,
                const std::function<bool(DesignControl *)> &filter = nullptr, size_t capacity = kMaxDialogControls);
// The nodes of one ring from first on.
void collectRing(DesignControl *first, std::vector<DesignControl *> *out, NodeOrder order = NodeOrder::None,
                 size_t capacity = kMaxDialogControls);
// Shell sort over the gaps 1, 4, 13, 40, 121, 364.
void shellSort(std::vector<DesignControl *> *nodes, NodeOrder order);
bool goesAfter(DesignControl *a, DesignControl *b, NodeOrder order);

// A new control of a type placed in the dialog (or in a frame control): 0,
// 14 when the item or node could not be made, 87 for a container that is
// not a frame, 91 for a full dialog.
int32_t placeControl(DesignDialog *dialog, const ZsClassId &type, DesignControl *container, DesignControl **out,
                     int32_t left, int32_t top, int32_t width, int32_t height);

DesignDialog *designOf(DialogItem *item);
DesignControl *designOf(ControlItem *item);

} // namespace zsdo
