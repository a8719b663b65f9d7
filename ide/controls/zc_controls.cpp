// ZCControls: lookups walk the entries from the first and stop at the first
// match, so the earliest of duplicates wins.
#include "ide/controls/zc_controls.h"

#include <algorithm>
#include <cstring>
#include <fnmatch.h>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "outside/zvsomo10/zvsomo10.h"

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

// Every control leaves the dialog first, then the collection's references
// go (a control only the collection kept goes with them).
ZCControls::~ZCControls() {
    using namespace zc_controls_detail;
    std::vector<SOMObject *> entries;
    entries.swap(entries_);
    for (SOMObject *o : entries)
        if (ZorvaControlObject *c = Live(o); c && c->parent == owner_)
            c->parent = nullptr;
    for (SOMObject *o : entries)
        if (somIsObj(o))
            ZSSOMDropReference(o);
}

bool ZCControls::Passes(SOMObject *entry, ZCControlFilters f) const {
    using namespace zc_controls_detail;
    ZorvaControlObject *c = Live(entry);
    if (!c)
        return false;
    if (f.tab_stop) {
        // Through the kind's own answer (an unselected option button of a
        // running dialog is none).
        uint8_t stop = c->tab_stop;
        Environment *ev = SOM_CreateLocalEnvironment();
        CallSom(c, ev, "_get_TabStop", &stop);
        SOM_DestroyLocalEnvironment(ev);
        if (!stop)
            return false;
    }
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
    ZSSOMAddReference(control);
    if (show && !control->view_exists)
        control->Render();
    return true;
}

bool ZCControls::removeCtrl(SOMObject *control, bool release) {
    using namespace zc_controls_detail;
    auto it = std::find(entries_.begin(), entries_.end(), control);
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    if (release)
        ZSSOMDropReference(control);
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
        if (ZorvaControlObject *c = Live(o)) {
            const bool changed = (c->mode == ZORVA_MODE_RUN) != (mode == ZORVA_MODE_RUN);
            c->mode = mode;
            if (c->peer)
                c->peer->setRunMode(mode == ZORVA_MODE_RUN);
            if (changed)
                c->ModeChanged(mode == ZORVA_MODE_RUN);
        }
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

// Each control's method with one value, over a copy of the entries (a
// control may leave while it is called).
template <typename T>
void CallEach(const std::vector<SOMObject *> &entries, Environment *ev, const char *method, TCKind kind, T value) {
    std::vector<SOMObject *> copy = entries;
    for (SOMObject *o : copy) {
        if (!somIsObj(o))
            continue;
        SomArgWriter w;
        w.AppendTargetAndEnvironment(o, ev);
        w.Append(kind, &value);
        somDispatch(o, Id(method), nullptr, w.data(), w.size());
    }
}

void ZCControls::enableCtrls(bool on, bool recursive, Environment *ev) {
    std::vector<SOMObject *> copy = entries_;
    for (SOMObject *o : copy) {
        if (!somIsObj(o))
            continue;
        SomArgWriter w;
        w.AppendTargetAndEnvironment(o, ev);
        uint8_t flags[2] = {on, recursive};
        w.Append(tk_boolean, &flags[0]);
        w.Append(tk_boolean, &flags[1]);
        somDispatch(o, Id("enableEvents"), nullptr, w.data(), w.size());
    }
}

void ZCControls::setQPConnection(SOMObject *connection, Environment *ev) {
    CallEach(entries_, ev, "setQPConnection", tk_objref, connection ? connection->somHandle() : 0u);
}

void ZCControls::setEditPointer(uint8_t pointer, Environment *ev) {
    CallEach(entries_, ev, "setEditPointer", tk_octet, pointer);
}

// Only command buttons take the mark: the given one true, every other false.
void ZCControls::setDefaultButton(SOMObject *button, Environment *ev, const char *setter) {
    SOMClass *command = ZorvaCommandButtonNewClass(0, 8);
    std::vector<SOMObject *> copy = entries_;
    for (SOMObject *o : copy) {
        if (!somIsObj(o) || !somIsA(o, command))
            continue;
        SomArgWriter w;
        w.AppendTargetAndEnvironment(o, ev);
        uint8_t mark = o == button;
        w.Append(tk_boolean, &mark);
        somDispatch(o, Id(setter), nullptr, w.data(), w.size());
    }
}

SOMObject *ZCControls::findButtonWith(const char *getter, Environment *ev) const {
    SOMClass *command = ZorvaCommandButtonNewClass(0, 8);
    for (SOMObject *o : entries_) {
        if (!somIsObj(o) || !somIsA(o, command))
            continue;
        int16_t marked = 0; // Default and Cancel are 16-bit values
        if (CallSom(o, ev, getter, &marked) && marked)
            return o;
    }
    return nullptr;
}

// A palette selection entry: "<class>::<name>", its zero, the control's
// reference and four zero words.
namespace {
std::string SelectionText(SOMObject *o) {
    ZorvaControlObject *c = AsControl(o);
    return o->somGetClass()->name() + "::" + (c ? c->name.str() : std::string());
}
constexpr uint32_t kSelectionTail = 20; // the reference and four zero words
} // namespace

uint32_t ZCControls::selectDataItemSize() const {
    uint32_t size = 0;
    for (SOMObject *o : entries_)
        if (somIsObj(o))
            size += static_cast<uint32_t>(SelectionText(o).size() + 1) + kSelectionTail;
    return size;
}

uint8_t *ZCControls::setSelectDataItems(uint8_t *cursor) const {
    for (SOMObject *o : entries_) {
        if (!somIsObj(o))
            continue;
        std::string text = SelectionText(o);
        std::memcpy(cursor, text.c_str(), text.size() + 1);
        cursor += text.size() + 1;
        uint32_t words[5] = {o->somHandle(), 0, 0, 0, 0};
        std::memcpy(cursor, words, sizeof words);
        cursor += sizeof words;
    }
    return cursor;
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
