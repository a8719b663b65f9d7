// ZCControls: the ordered entries of a dialog's controls with their
// lookups, tab-order searches and bulk operations; ZorvaControls, the
// collection scripts see, forwards to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/som/som.h"

namespace zorva {

class ZorvaControlObject;

// Searches over tab indexes: indexes at or above this are never found as
// first or next.
constexpr int32_t kTabIndexUnset = 0x7fff;

struct ZCControlFilters {
    bool tab_stop = false;
    bool input = false;
    bool enabled_visible = false;
};

class ZCControls {
  public:
    explicit ZCControls(SOMObject *owner = nullptr) : owner_(owner) { entries_.reserve(kInitialCapacity); }
    // Detaches every control from its dialog.
    ~ZCControls();
    ZCControls(const ZCControls &) = delete;
    ZCControls &operator=(const ZCControls &) = delete;

    SOMObject *owner() const { return owner_; }
    size_t count() const { return entries_.size(); }
    SOMObject *at(size_t i) const { return entries_[i]; }

    bool addCtrl(ZorvaControlObject *control, bool show);
    // release: drop the collection's reference (not while the control is
    // being destroyed).
    bool removeCtrl(SOMObject *control, bool release = true);
    bool setCtrlTabIndex(ZorvaControlObject *control, int16_t wanted, bool shift);
    bool setControlZOrder(SOMObject *control, bool to_end);
    SOMObject *findFirstCtrl(ZCControlFilters f) const;
    SOMObject *findLastCtrl(ZCControlFilters f) const;
    SOMObject *findNextCtrlFromIndex(int32_t index, ZCControlFilters f) const;
    SOMObject *findPrevCtrlFromIndex(int32_t index, ZCControlFilters f) const;
    SOMObject *findCtrlWithName(const char *name) const;
    SOMObject *findCtrlWithHwnd(uint32_t handle) const;
    SOMObject *findCtrlWithIndex(int16_t number) const;
    void setMode(int32_t mode);
    void setCtrlsParent(SOMObject *dialog);
    void showCtrls();
    bool cursorNextChild(SOMObject *from, int32_t direction, Environment *ev);
    // Bulk operations: every control's enableEvents (on, recursive), palette
    // connection, design pointer; the default (setter "setDefault") or
    // cancel ("setCancel") mark on the command buttons, true only for
    // button; the first command button whose getter answers true.
    void enableCtrls(bool on, bool recursive, Environment *ev);
    void setQPConnection(SOMObject *connection, Environment *ev);
    void setEditPointer(uint8_t pointer, Environment *ev);
    void setDefaultButton(SOMObject *button, Environment *ev, const char *setter);
    SOMObject *findButtonWith(const char *getter, Environment *ev) const;
    // The palette's object list: the bytes setSelectDataItems writes, and
    // the writing (the cursor after the last entry answered).
    uint32_t selectDataItemSize() const;
    uint8_t *setSelectDataItems(uint8_t *cursor) const;
    bool getItem(size_t index, SOMObject **out) const;
    bool setItem(size_t index, SOMObject *control);

  private:
    static constexpr size_t kInitialCapacity = 100;
    bool Passes(SOMObject *entry, ZCControlFilters f) const;
    SOMObject *owner_;
    std::vector<SOMObject *> entries_;
};

} // namespace zorva
