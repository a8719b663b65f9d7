// ZCControls: lookups walk the entries from the first and stop at the first
// match, so the earliest of duplicates wins.
#include "ide/controls/zc_controls.h"

#include <algorithm>
#include <fnmatch.h>

#include "ide/controls/control.h"

namespace zorva {

namespace zc_controls_detail {

ZorvaControlObject *Live(SOMObject *o) { return somIsObj(o) ? AsControl(o) : nullptr; }

int32_t TabIndexOf(SOMObject *o) {
    ZorvaControlObject *c = Live(o);
    return c ? c->tab_index : -1;
}

std::string Upper(const char *text) {
    std::string s = text ? text : "";
    for (char &ch : s)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

} // namespace zc_controls_detail

ZCControls::~ZCControls() {
    using namespace zc_controls_detail;
    std::vector<SOMObject *> entries;
    entries.swap(entries_);
    for (SOMObject *o : entries)
        if (ZorvaControlObject *c = Live(o); c && c->parent == owner_)
            c->parent = nullptr;
}

bool ZCControls::Passes(SOMObject *entry, ZCControlFilters f) const {
    using namespace zc_controls_detail;
    ZorvaControlObject *c = Live(entry);
    if (!c)
        return false;
    if (f.tab_stop && !c->tab_stop)
        return false;
    if (f.input && !IsInputControl(c))
        return false;
    if (f.enabled_visible && !(c->visible && c->enabled))
        return false;
    return true;
}

bool ZCControls::addCtrl(ZorvaControlObject *control, bool show) {
    using namespace zc_controls_detail;
    if (!control)
        return false;
    auto it = std::find(entries_.begin(), entries_.end(), control);
    if (it == entries_.end()) {
        entries_.push_back(control);
        const auto n = static_cast<int32_t>(entries_.size());
        if (control->tab_index < 0 || control->tab_index > n)
            control->tab_index = static_cast<int16_t>(n);
    } else {
        setCtrlTabIndex(control, static_cast<int16_t>(control->tab_index + 1), true);
    }
    if (show && !control->view_exists)
        control->Render();
    return true;
}

bool ZCControls::removeCtrl(SOMObject *control) {
    using namespace zc_controls_detail;
    auto it = std::find(entries_.begin(), entries_.end(), control);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

bool ZCControls::setCtrlTabIndex(ZorvaControlObject *control, int16_t wanted, bool shift) {
    using namespace zc_controls_detail;
    if (std::find(entries_.begin(), entries_.end(), control) == entries_.end())
        return false;
    const auto n = static_cast<int32_t>(entries_.size());
    int32_t index = wanted;
    if (wanted < 0) {
        index = n;
        shift = false;
    } else if (!shift && index > n) {
        index = n;
    }
    if (shift) {
        // Every control in the way moves up by one; the chain ends at the
        // first free index (each step raises the index, so it ends).
        for (SOMObject *o : entries_) {
            if (TabIndexOf(o) == index) {
                if (o != control && index < INT16_MAX)
                    setCtrlTabIndex(AsControl(o), static_cast<int16_t>(index + 1), true);
                break;
            }
        }
    }
    control->tab_index = static_cast<int16_t>(index);
    return true;
}

bool ZCControls::setControlZOrder(SOMObject *control, bool to_end) {
    using namespace zc_controls_detail;
    auto it = std::find(entries_.begin(), entries_.end(), control);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    if (to_end)
        entries_.push_back(control);
    else
        entries_.insert(entries_.begin(), control);
    return true;
}

SOMObject *ZCControls::findFirstCtrl(ZCControlFilters f) const {
    using namespace zc_controls_detail;
    SOMObject *found = nullptr;
    int32_t bound = kTabIndexUnset;
    for (SOMObject *o : entries_)
        if (int32_t i = TabIndexOf(o); i < bound && Passes(o, f)) {
            bound = i;
            found = o;
        }
    return found;
}

SOMObject *ZCControls::findLastCtrl(ZCControlFilters f) const {
    using namespace zc_controls_detail;
    SOMObject *found = nullptr;
    int32_t bound = -1;
    for (SOMObject *o : entries_)
        if (int32_t i = TabIndexOf(o); i > bound && Passes(o, f)) {
            bound = i;
            found = o;
        }
    return found;
}

SOMObject *ZCControls::findNextCtrlFromIndex(int32_t index, ZCControlFilters f) const {
    using namespace zc_controls_detail;
    SOMObject *found = nullptr;
    int32_t best = kTabIndexUnset;
    for (SOMObject *o : entries_)
        if (int32_t i = TabIndexOf(o); i > index && i < best && Passes(o, f)) {
            best = i;
            found = o;
        }
    return found;
}

// A control at tab index 0 is never found as previous (first and last do
// find it).
SOMObject *ZCControls::findPrevCtrlFromIndex(int32_t index, ZCControlFilters f) const {
    using namespace zc_controls_detail;
    SOMObject *found = nullptr;
    int32_t best = 0;
    for (SOMObject *o : entries_)
        if (int32_t i = TabIndexOf(o); i < index && i > best && Passes(o, f)) {
            best = i;
            found = o;
        }
    return found;
}

SOMObject *ZCControls::findCtrlWithName(const char *name) const {
    using namespace zc_controls_detail;
    const std::string key = Upper(name);
    for (SOMObject *o : entries_)
        if (ZorvaControlObject *c = Live(o); c && fnmatch(c->upper_name.c_str(), key.c_str(), 0) == 0)
            return o;
    return nullptr;
}

SOMObject *ZCControls::findCtrlWithHwnd(uint32_t handle) const {
    using namespace zc_controls_detail;
    for (SOMObject *o : entries_)
        if (ZorvaControlObject *c = Live(o); c && c->window_handle == handle)
            return o;
    return nullptr;
}

SOMObject *ZCControls::findCtrlWithIndex(int16_t number) const {
    using namespace zc_controls_detail;
    return findCtrlWithName(std::to_string(number).c_str());
}

void ZCControls::setMode(int32_t mode) {
    using namespace zc_controls_detail;
    for (SOMObject *o : entries_)
        if (ZorvaControlObject *c = Live(o))
            c->mode = mode;
}

void ZCControls::setCtrlsParent(SOMObject *dialog) {
    using namespace zc_controls_detail;
    std::vector<SOMObject *> entries = entries_;
    for (SOMObject *o : entries)
        if (ZorvaControlObject *c = Live(o))
            SetControlParent(c, dialog);
}

void ZCControls::showCtrls() {
    using namespace zc_controls_detail;
    for (SOMObject *o : entries_)
        if (ZorvaControlObject *c = Live(o); c && !c->view_exists)
            c->Render();
}

bool ZCControls::cursorNextChild(SOMObject *from, int32_t direction, Environment *ev) {
    using namespace zc_controls_detail;
    std::vector<SOMObject *> ungrouped;
    size_t inputs = 0;
    for (SOMObject *o : entries_)
        if (ZorvaControlObject *c = Live(o); c && !c->group) {
            ungrouped.push_back(o);
            inputs += IsInputControl(o) ? 1 : 0;
        }
    if (inputs < 2)
        return true;
    return CursorNextAmong(ungrouped, ev, from, direction);
}

bool ZCControls::getItem(size_t index, SOMObject **out) const {
    using namespace zc_controls_detail;
    if (index >= entries_.size())
        return false;
    *out = entries_[index];
    return true;
}

bool ZCControls::setItem(size_t index, SOMObject *control) {
    using namespace zc_controls_detail;
    if (index > entries_.size() || !control)
        return false;
    if (index == entries_.size())
        entries_.push_back(control);
    else
        entries_[index] = control;
    return true;
}

} // namespace zorva
