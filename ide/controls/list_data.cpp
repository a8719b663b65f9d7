// The item list of list boxes and combo boxes.
#include "ide/controls/list_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"

namespace zorva {

namespace list_data_detail {

constexpr int32_t kErrIndex = 503, kErrValue = 502, kErrKind = ZORVA_ERR_INVALID;
constexpr size_t kMaxText = 255;

std::string Upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace list_data_detail

using namespace list_data_detail;

bool ZCListData::DataOf(const ZorvaAny &value, int32_t *data) {
    if (!value.type || !value.value)
        return false;
    switch (value.type->kind) {
    case tk_short:
    case tk_ushort:
        *data = *static_cast<const int16_t *>(value.value);
        return true;
    case tk_long:
    case tk_ulong:
    case tk_enum:
        *data = *static_cast<const int32_t *>(value.value);
        return true;
    case tk_float:
    case tk_double: {
        const double x = value.type->kind == tk_float ? *static_cast<const float *>(value.value)
                                                      : *static_cast<const double *>(value.value);
        const double r = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
        if (!(r >= -2147483648.0 && r <= 2147483647.0))
            return false;
        *data = static_cast<int32_t>(r);
        return true;
    }
    case tk_boolean:
        *data = *static_cast<const uint8_t *>(value.value) != 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

std::string ZCListData::EntryText(const char *text) const {
    if (!text || !*text)
        return combo_ ? " " : "";
    return text;
}

// Indexes are 16-bit: a full list takes no more items.
int16_t ZCListData::AddItem(Environment *ev, const char *text, int16_t index, const ZorvaAny *data) {
    if (items().size() >= 0x7FFF) {
        raiseScriptError(ev, kErrValue, nullptr, false);
        return -1;
    }
    ZCItem item;
    item.text = EntryText(text);
    item.has_data = true;
    if (data && !DataOf(*data, &item.data))
        item.data = 0;
    if (sorted_) {
        auto at = std::lower_bound(sorted_store_.begin(), sorted_store_.end(), item.text,
                                   [](const ZCItem &i, const std::string &t) { return i.text < t; });
        if (at != sorted_store_.end() && at->text == item.text)
            return new_index;
        const auto position = static_cast<int16_t>(at - sorted_store_.begin());
        sorted_store_.insert(at, item);
        if (window)
            window->insertAt(position, item.text);
        new_index = position;
    } else if (index >= 0 && index < count()) {
        sequence_.insert(sequence_.begin() + index, item);
        if (window)
            window->insertAt(index, item.text);
        new_index = index;
    } else {
        sequence_.push_back(item);
        if (window)
            window->addAsLast(item.text);
        new_index = static_cast<int16_t>(sequence_.size() - 1);
    }
    if (window && window->isComboBox())
        SelectItem(ev, new_index, nullptr);
    return new_index;
}

void ZCListData::RemoveItem(Environment *ev, int16_t index) {
    if (!InRange(index))
        return raiseScriptError(ev, kErrIndex, nullptr, false);
    const bool was_selected = items()[static_cast<size_t>(index)].selected;
    if (window)
        window->removeAt(index);
    items().erase(items().begin() + index);
    if (index == new_index)
        new_index = -1;
    if (was_selected && selection_mode == 0) {
        if (index >= 1)
            SetListIndex(ev, static_cast<int16_t>(index - 1));
        else if (count() > 0)
            SetListIndex(ev, 0);
        else
            list_index = -1;
    } else if (list_index >= count()) {
        list_index = -1;
    }
}

int16_t ZCListData::ReplaceItem(Environment *ev, int16_t index, const char *text, const ZorvaAny *data) {
    if (!InRange(index)) {
        raiseScriptError(ev, kErrIndex, nullptr, false);
        return -1;
    }
    RemoveItem(ev, index);
    return AddItem(ev, text, index, data);
}

void ZCListData::Clear() {
    if (window)
        window->removeAll();
    items().clear();
    list_index = -1;
    new_index = -1;
}

bool ZCListData::SelectItem(Environment *ev, int16_t index, const ZorvaAny *value) {
    if (!InRange(index)) {
        raiseScriptError(ev, kErrIndex, nullptr, false);
        return false;
    }
    bool on = true;
    if (value && value->type && value->value) {
        switch (value->type->kind) {
        case tk_short:
        case tk_ushort:
            on = *static_cast<const int16_t *>(value->value) != 0;
            break;
        case tk_long:
        case tk_ulong:
            on = *static_cast<const int32_t *>(value->value) != 0;
            break;
        case tk_boolean:
            on = *static_cast<const uint8_t *>(value->value) != 0;
            break;
        default:
            raiseScriptError(ev, kErrKind, nullptr, false);
            return false;
        }
    }
    if (window) {
        if (selection_mode == 2)
            for (int32_t i = 0; i < count(); ++i)
                if (i != index)
                    window->select(i, false);
        window->select(index, on);
    }
    if (on && selection_mode != 1)
        for (ZCItem &i : items())
            i.selected = false;
    items()[static_cast<size_t>(index)].selected = on;
    list_index = index;
    return true;
}

bool ZCListData::SetListIndex(Environment *ev, int16_t index) {
    if (!SelectItem(ev, index, nullptr))
        return false;
    list_index = index;
    return true;
}

int16_t ZCListData::ListIndex() {
    if (window)
        if (int32_t s = window->selection(); s >= 0)
            list_index = static_cast<int16_t>(s);
    return list_index;
}

// Case does not count; the search wraps and ends with the start entry.
int16_t ZCListData::SelectItemString(Environment *ev, const char *text, int16_t start) {
    if (start < -1 || (start >= count() && count() > 0) || (count() == 0 && start > -1)) {
        raiseScriptError(ev, kErrIndex, nullptr, false);
        return -1;
    }
    const int32_t n = count();
    if (n == 0)
        return -1;
    const std::string wanted = Upper(EntryText(text));
    for (int32_t step = 1; step <= n; ++step) {
        const int32_t i = ((start < 0 ? -1 : start) + step) % n;
        if (Upper(items()[static_cast<size_t>(i)].text).rfind(wanted, 0) == 0) {
            SelectItem(ev, static_cast<int16_t>(i), nullptr);
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

void ZCListData::RefreshFromWindow() {
    if (!window || !window->isListBox())
        return;
    sel_count_ = 0;
    for (int32_t i = 0; i < count(); ++i) {
        items()[static_cast<size_t>(i)].selected = window->isSelected(i);
        sel_count_ = static_cast<int16_t>(sel_count_ + (items()[static_cast<size_t>(i)].selected ? 1 : 0));
    }
}

bool ZCListData::IsItemSelected(Environment *ev, int16_t index) {
    if (!InRange(index)) {
        raiseScriptError(ev, kErrIndex, nullptr, false);
        return false;
    }
    RefreshFromWindow();
    return items()[static_cast<size_t>(index)].selected;
}

int16_t ZCListData::SelCount() {
    if (!window || !window->isListBox())
        return 0;
    RefreshFromWindow();
    return sel_count_;
}

void ZCListData::SetItemText(Environment *ev, int16_t index, const char *text) {
    if (!InRange(index))
        return raiseScriptError(ev, kErrIndex, nullptr, false);
    const std::string t = EntryText(text);
    if (window)
        window->setItemText(index, t);
    items()[static_cast<size_t>(index)].text = t;
}

void ZCListData::SetItemData(Environment *ev, int16_t index, const ZorvaAny *data) {
    if (!InRange(index))
        return raiseScriptError(ev, kErrIndex, nullptr, false);
    ZCItem &item = items()[static_cast<size_t>(index)];
    if (!data || !data->type) {
        item.has_data = false;
        return;
    }
    int32_t v = 0;
    if (!DataOf(*data, &v))
        return raiseScriptError(ev, kErrValue, nullptr, false);
    item.data = v;
    item.has_data = true;
}

std::vector<std::string> ZCListData::List() const {
    std::vector<std::string> out;
    for (const ZCItem &i : items())
        out.push_back(i.text);
    return out;
}

// The texts of the entries there are; one more text adds one entry.
void ZCListData::SetList(Environment *ev, const std::vector<std::string> &texts) {
    const size_t n = std::min(texts.size(), items().size());
    for (size_t i = 0; i < n; ++i)
        SetItemText(ev, static_cast<int16_t>(i), texts[i].c_str());
    if (texts.size() > items().size())
        AddItem(ev, texts[n].c_str(), -1, nullptr);
}

std::vector<int32_t> ZCListData::ItemData() const {
    std::vector<int32_t> out;
    for (const ZCItem &i : items())
        out.push_back(i.data);
    return out;
}

void ZCListData::SetItemDataSequence(Environment *ev, const std::vector<ZorvaAny> &values) {
    const size_t n = std::min(values.size(), items().size());
    for (size_t i = 0; i < n; ++i) {
        int32_t v = 0;
        if (!DataOf(values[i], &v))
            return raiseScriptError(ev, kErrKind, "Bad value for property", false);
        items()[i].data = v;
        items()[i].has_data = true;
    }
}

int32_t ZCListData::ItemDataSelected() const {
    return InRange(list_index) ? items()[static_cast<size_t>(list_index)].data : 0;
}

bool ZCListData::SetItemDataSelected(Environment *ev, const ZorvaAny *data) {
    if (!InRange(list_index))
        return false;
    int32_t v = 0;
    if (!data || !DataOf(*data, &v)) {
        raiseScriptError(ev, kErrValue, nullptr, false);
        return false;
    }
    items()[static_cast<size_t>(list_index)].data = v;
    items()[static_cast<size_t>(list_index)].has_data = true;
    return true;
}

std::vector<uint8_t> ZCListData::Selected() {
    RefreshFromWindow();
    std::vector<uint8_t> out;
    for (const ZCItem &i : items())
        out.push_back(i.selected ? 1 : 0);
    return out;
}

// Entries beyond a shorter sequence keep their state.
void ZCListData::SetSelected(std::vector<uint8_t> &flags) {
    if (flags.size() > items().size()) {
        const bool all = selection_mode != 0 && !flags.empty() && flags.back() != 0;
        if (window) {
            if (all)
                window->selectAll();
            else if (selection_mode == 2)
                for (int32_t i = 0; i < count(); ++i)
                    window->select(i, false);
            else
                window->deselectAll();
        }
        for (ZCItem &i : items())
            i.selected = all;
        return;
    }
    int32_t set = static_cast<int32_t>(std::count_if(flags.begin(), flags.end(), [](uint8_t f) { return f != 0; }));
    for (size_t i = 0; i < flags.size(); ++i) {
        ZCItem &item = items()[i];
        if (selection_mode == 0 && set >= 2 && flags[i] && item.selected) {
            flags[i] = 0;
            --set;
        }
        item.selected = flags[i] != 0;
        if (window)
            window->select(static_cast<int32_t>(i), item.selected);
    }
}

int16_t ZCListData::TopIndex() {
    if (count() == 0)
        return 0;
    if (window)
        if (int32_t t = window->top(); t >= 0)
            top_index = static_cast<int16_t>(t);
    return top_index;
}

void ZCListData::SetTopIndex(Environment *ev, int16_t index) {
    if (!InRange(index))
        return raiseScriptError(ev, kErrValue, nullptr, false);
    top_index = index;
    if (window)
        window->setTop(index);
}

bool ZCListData::Text(std::string *text) const {
    if (!InRange(list_index))
        return false;
    *text = items()[static_cast<size_t>(list_index)].text;
    return true;
}

// The sorted store is built afresh; of equal texts only the first enters.
void ZCListData::SetSorted(bool on) {
    if (on) {
        sorted_store_.clear();
        for (const ZCItem &i : sequence_) {
            auto at = std::lower_bound(sorted_store_.begin(), sorted_store_.end(), i.text,
                                       [](const ZCItem &x, const std::string &t) { return x.text < t; });
            if (at == sorted_store_.end() || at->text != i.text)
                sorted_store_.insert(at, i);
        }
    }
    sorted_ = on;
}

void ZCListData::Render(bool run_mode, const std::string &name) {
    if (window) {
        window->removeAll();
        if (!run_mode && (!window->isListBox() || items().empty()))
            window->addAsLast(name);
        else
            for (const ZCItem &i : items())
                window->addAsLast(i.text);
        window->deselectAll();
    }
    new_index = -1;
}

// Whole items only, separated by CR LF, within 255 bytes.
std::string ZCListData::ListText() const {
    std::string out;
    bool first = true;
    for (const ZCItem &i : items()) {
        if (first) {
            if (i.text.size() > kMaxText)
                break;
            out = i.text;
            first = false;
        } else {
            if (out.size() + i.text.size() + 4 > kMaxText)
                break;
            out += "\r\n" + i.text;
        }
        if (out.size() == kMaxText)
            break;
    }
    return out;
}

void ZCListData::SetListText(const std::string &text) {
    Clear();
    size_t from = 0;
    while (true) {
        const size_t at = text.find("\r\n", from);
        const std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        AddItem(nullptr, piece.c_str(), -1, nullptr);
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
}

int32_t ZCListData::Save(SOMObject *stream, Environment *ev) const {
    const std::string text = ListText();
    RecordIO io(stream, ev);
    io.Put(static_cast<uint8_t>(text.size()));
    if (!text.empty())
        io.PutBytes(text.data(), static_cast<uint32_t>(text.size()));
    return io.status();
}

// The length byte is read first; the text within it.
int32_t ZCListData::Load(SOMObject *stream, Environment *ev) {
    RecordIO io(stream, ev);
    uint8_t length = 0;
    if (!io.Get(&length) || length == 0)
        return io.status();
    std::string text(length, '\0');
    if (io.GetBytes(text.data(), length) && text[0] != '\0')
        SetListText(text);
    return io.status();
}

} // namespace zorva
