// ZCListData: the item list a list box or combo box owns (texts, item data,
// selection, the current, last added and top indexes), kept while the
// control has no window and mirrored into its window through an item window
// while it has one; with the item list's record and its palette text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/som/som.h"

namespace zorva {

// A value of any kind as scripts hand item data over: its type and where
// the value lies.
using ZorvaAny = SomAny;

// A sequence as SOM hands it over: room, length and the elements.
template <typename T> struct ZorvaSequence {
    uint32_t maximum;
    uint32_t length;
    T *buffer;
};

// The window side of an item list; a window of neither kind does nothing
// and answers -1 for the index queries.
class ZCItemWindow {
  public:
    virtual ~ZCItemWindow() = default;
    virtual bool isListBox() const { return false; }
    virtual bool isComboBox() const { return false; }
    virtual void addAsLast(const std::string &) {}
    virtual void insertAt(int32_t, const std::string &) {}
    virtual void removeAt(int32_t) {}
    virtual void removeAll() {}
    virtual void setItemText(int32_t, const std::string &) {}
    virtual void select(int32_t, bool) {}
    virtual void deselectAll() {}
    virtual void selectAll() {}
    virtual int32_t selection() const { return -1; }
    virtual bool isSelected(int32_t) const { return false; }
    virtual int32_t top() const { return -1; }
    virtual void setTop(int32_t) {}
};

struct ZCItem {
    std::string text;
    int32_t data = 0;
    bool has_data = false;
    bool selected = false;
};

class ZCListData {
  public:
    // combo: the owner is a combo box (an empty text is a blank).
    ZCListData(SOMObject *owner, bool combo) : owner_(owner), combo_(combo) { sequence_.reserve(100); }

    ZCItemWindow *window = nullptr;
    uint8_t selection_mode = 0; // 0 single, 1 multiple, 2 extended
    int16_t list_index = -1;
    int16_t new_index = -1;
    int16_t top_index = 0;

    SOMObject *owner() const { return owner_; }
    int16_t count() const { return static_cast<int16_t>(items().size()); }
    const ZCItem &at(int32_t index) const { return items()[static_cast<size_t>(index)]; }

    // The script's operations; errors go to ev (503 an index outside the
    // list, 502 a value that cannot be stored, 5 a value of the wrong kind).
    int16_t AddItem(Environment *ev, const char *text, int16_t index, const ZorvaAny *data);
    void RemoveItem(Environment *ev, int16_t index);
    int16_t ReplaceItem(Environment *ev, int16_t index, const char *text, const ZorvaAny *data);
    void Clear();
    bool SelectItem(Environment *ev, int16_t index, const ZorvaAny *value);
    int16_t SelectItemString(Environment *ev, const char *text, int16_t start);
    bool IsItemSelected(Environment *ev, int16_t index);
    void SetItemText(Environment *ev, int16_t index, const char *text);
    void SetItemData(Environment *ev, int16_t index, const ZorvaAny *data);
    bool SetListIndex(Environment *ev, int16_t index);
    int16_t ListIndex();
    int16_t SelCount();
    std::vector<std::string> List() const;
    void SetList(Environment *ev, const std::vector<std::string> &texts);
    std::vector<int32_t> ItemData() const;
    void SetItemDataSequence(Environment *ev, const std::vector<ZorvaAny> &values);
    int32_t ItemDataSelected() const;
    bool SetItemDataSelected(Environment *ev, const ZorvaAny *data);
    std::vector<uint8_t> Selected();
    void SetSelected(std::vector<uint8_t> &flags);
    int16_t TopIndex();
    void SetTopIndex(Environment *ev, int16_t index);
    // The current entry's text; false when there is none.
    bool Text(std::string *text) const;
    void SetSorted(bool on);
    bool sorted() const { return sorted_; }
    // Fills the window: outside run mode a combo box or an empty list shows
    // name alone.
    void Render(bool run_mode, const std::string &name);
    // The palette's and the record's text: whole items within 255 bytes.
    std::string ListText() const;
    void SetListText(const std::string &text);
    int32_t Save(SOMObject *stream, Environment *ev) const;
    int32_t Load(SOMObject *stream, Environment *ev);

    // An item's data from a value; false for a kind that has none.
    static bool DataOf(const ZorvaAny &value, int32_t *data);

  private:
    std::vector<ZCItem> &items() { return sorted_ ? sorted_store_ : sequence_; }
    const std::vector<ZCItem> &items() const { return sorted_ ? sorted_store_ : sequence_; }
    std::string EntryText(const char *text) const;
    bool InRange(int32_t index) const { return index >= 0 && index < count(); }
    void RefreshFromWindow();

    SOMObject *owner_;
    bool combo_;
    bool sorted_ = false;
    std::vector<ZCItem> sequence_;
    std::vector<ZCItem> sorted_store_;
    int16_t sel_count_ = 0;
};

} // namespace zorva
