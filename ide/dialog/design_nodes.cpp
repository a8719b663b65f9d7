// The design-time dialog and control nodes (design_nodes.h).
#include "ide/dialog/design_nodes.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "ide/dialog/control_types.h"
#include "ide/dialog/guid_text.h"
#include "ide/dialog/listeners.h"
#include "ide/dialog/som_calls.h"
#include "zvscto31/zvscto31.h"

namespace zsdo {

namespace {

constexpr int32_t kDesignWidth = 5760, kDesignHeight = 4320;
constexpr int32_t kNavigateLast = 5;
constexpr int32_t kNavigateBadKind = 87, kNavigateNothing = 2;
constexpr int32_t kPlaceFull = 91, kPlaceNotFrame = 87, kPlaceNoMemory = 14;
constexpr char kFrameClass[] = "ZorvaFrame";

int32_t NodeLong(SOMObject *o, Environment *ev, const char *getter) {
    int32_t v = 0;
    if (o)
        SomCall(o, ev, getter, &v);
    return v;
}

void NodeSetText(SOMObject *o, Environment *ev, const char *method, const std::string &text) {
    const char *p = text.c_str();
    if (o)
        SomCall(o, ev, method, nullptr, {{tk_string, &p}});
}

void NodeSetLong(SOMObject *o, Environment *ev, const char *method, int32_t value) {
    if (o)
        SomCall(o, ev, method, nullptr, {{tk_long, &value}});
}

void NodeSetBool(SOMObject *o, Environment *ev, const char *method, bool on) {
    uint8_t b = on ? 1 : 0;
    if (o)
        SomCall(o, ev, method, nullptr, {{tk_boolean, &b}});
}

void NodeSetObject(SOMObject *o, Environment *ev, const char *method, SOMObject *value) {
    uint32_t handle = value ? value->somHandle() : 0;
    if (o)
        SomCall(o, ev, method, nullptr, {{tk_objref, &handle}});
}

std::string NodeHex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

Environment *NodeEnvironment(const DesignDialog *d) { return d->item()->editor()->environment; }

// Pre-order walk of a ring and its children.
void WalkNodes(DesignControl *first, std::vector<DesignControl *> *out,
               const std::function<bool(DesignControl *)> &filter, size_t capacity, bool *complete, int depth) {
    if (!first || depth > kMaxStoredNesting)
        return;
    DesignControl *n = first;
    do {
        if (!filter || filter(n)) {
            if (out->size() >= capacity)
                *complete = false;
            else
                out->push_back(n);
        }
        WalkNodes(n->firstChild(), out, filter, capacity, complete, depth + 1);
        n = n->next();
    } while (n && n != first);
}

} // namespace

DesignDialog *designOf(DialogItem *item) { return item ? static_cast<DesignDialog *>(item->node()) : nullptr; }
DesignControl *designOf(ControlItem *item) { return item ? static_cast<DesignControl *>(item->node()) : nullptr; }

// ---- DesignDialog ------------------------------------------------------------------------------------

DesignDialog *DesignDialog::getOrCreate(DialogItem *item, HWND parent, HWND owner, bool run, uint8_t mode) {
    if (DesignDialog *d = designOf(item))
        return d;
    if (!item->somObject())
        return nullptr;
    return new (std::nothrow) DesignDialog(item, parent, owner, run, mode);
}

DesignDialog::DesignDialog(DialogItem *item, HWND parent, HWND owner, bool run, uint8_t mode)
    : object_(item->somObject()), run_(run), item_(item), mode_(mode), parent_(parent), owner_(owner) {
    item->setNode(this);
    Environment *ev = NodeEnvironment(this);
    EditorInstance *e = item->editor();
    NodeSetText(object_, ev, "setName", ideText(e, item->name()));
    uint32_t p = parent_.Value(), o = owner_.Value();
    SomCall(object_, ev, "setParent", nullptr, {{tk_ulong, &p}});
    SomCall(object_, ev, "setOwner", nullptr, {{tk_ulong, &o}});
    SomCall(object_, ev, "_get_hWnd", &window_);
    if (run_) {
        NodeSetLong(object_, ev, "setMode", ZORVA_MODE_RUN);
        int32_t zero = 0;
        SomCall(object_, ev, "setGrid", nullptr, {{tk_long, &zero}, {tk_long, &zero}});
    } else {
        listener_ = newBaseListener(item, this, nullptr);
        if (listener_)
            NodeSetObject(object_, ev, "addZorvaBaseListener", listener_);
        const GridSettings &g = item->document()->grid;
        int32_t left = g.horizontal, top = g.vertical, width = kDesignWidth, height = kDesignHeight;
        SomCall(object_, ev, "setFramePosition", nullptr,
                {{tk_long, &left}, {tk_long, &top}, {tk_long, &width}, {tk_long, &height}});
        int32_t gx = g.shown ? g.horizontal : 0, gy = g.shown ? g.vertical : 0;
        SomCall(object_, ev, "setGrid", nullptr, {{tk_long, &gx}, {tk_long, &gy}});
    }
    enableEvents(false);
}

DesignDialog::~DesignDialog() {
    Environment *ev = NodeEnvironment(this);
    setSelected(false);
    select(nullptr, false);
    uint32_t zero = 0;
    SomCall(object_, ev, "setParent", nullptr, {{tk_ulong, &zero}});
    SomCall(object_, ev, "setOwner", nullptr, {{tk_ulong, &zero}});
    EditorInstance *e = item_->editor();
    if (e->current_node == this)
        e->current_node = nullptr;
    while (first_)
        delete first_;
    if (designOf(item_) == this)
        item_->setNode(nullptr);
    if (listener_) {
        NodeSetObject(object_, ev, "removeZorvaBaseListener", listener_);
        somFree(listener_);
    }
    NodeSetLong(object_, ev, "setMode", ZORVA_MODE_EDIT);
}

void DesignDialog::buildControls() {
    // Items before nodes: each container's members in their order.
    std::function<void(ContainerItem *, DesignControl *, int)> make = [&](ContainerItem *c, DesignControl *in,
                                                                          int depth) {
        if (depth > kMaxStoredNesting)
            return;
        for (ControlItem *m = c->firstControl(); m; m = m->next()) {
            DesignControl *node = designOf(m);
            if (!node && countControls() < kMaxDialogControls)
                node = new (std::nothrow)
                    DesignControl(this, in, m, kDefaultGeometry, kDefaultGeometry, kDefaultGeometry, kDefaultGeometry);
            if (node)
                make(m, node, depth + 1);
        }
    };
    make(item_, nullptr, 0);
}

void DesignDialog::setSelected(bool on) {
    if (on == selected_)
        return;
    if (on)
        select(nullptr, false);
    selected_ = on;
}

int32_t DesignDialog::selectionKind() const {
    if (selected_)
        return kSelectionDialog;
    std::vector<DesignControl *> all;
    collectAll(
        this, &all, NodeOrder::None, [](DesignControl *c) { return c->selected(); }, 2);
    return all.empty() ? kSelectionNone : all.size() == 1 ? kSelectionOne : kSelectionMany;
}

DesignControl *DesignDialog::currentControl() const {
    if (current_ && current_->selected())
        return current_;
    std::vector<DesignControl *> all;
    collectAll(
        this, &all, NodeOrder::None, [](DesignControl *c) { return c->selected(); }, 1);
    return all.empty() ? nullptr : all.front();
}

int32_t DesignDialog::select(DesignControl *control, bool add) {
    if (control && control->dialog() != this)
        return kRecordMalformed;
    if (!control)
        add = false;
    else if (selected_)
        setSelected(false);
    std::vector<DesignControl *> all;
    collectAll(this, &all);
    for (DesignControl *c : all) {
        if (c == control || !c->selected())
            continue;
        // Adding keeps the selection of the same container only.
        if (add && c->container() == control->container())
            continue;
        c->setSelected(false);
    }
    current_ = control;
    if (control)
        control->setSelected(true);
    return kRecordOk;
}

int32_t DesignDialog::navigate(int32_t kind) {
    if (kind > kNavigateLast || kind < 0)
        return kNavigateBadKind;
    DesignControl *current = currentControl();
    std::vector<DesignControl *> list;
    if (!current || kind >= 4) {
        collectAll(this, &list, NodeOrder::Tab);
        if (list.empty())
            return kNavigateNothing;
        if (!current) {
            select(list.front(), false);
            return 0;
        }
    } else {
        collectRing(current->container() ? current->container()->firstChild() : first_, &list, NodeOrder::Geometric);
    }
    const auto at = std::find(list.begin(), list.end(), current);
    if (at == list.end() || list.size() < 2)
        return kNavigateNothing;
    const bool forward = kind == 1 || kind == 3 || kind == 4;
    const size_t i = static_cast<size_t>(at - list.begin());
    const size_t n = list.size();
    select(list[forward ? (i + 1) % n : (i + n - 1) % n], false);
    return 0;
}

size_t DesignDialog::countControls() const {
    std::vector<DesignControl *> all;
    collectAll(this, &all);
    return all.size();
}

void DesignDialog::enableEvents(bool on) {
    uint8_t a = on ? 1 : 0, b = 1;
    SomCall(object_, NodeEnvironment(this), "enableEvents", nullptr, {{tk_boolean, &a}, {tk_boolean, &b}});
}

int32_t DesignDialog::run() {
    if (!run_)
        return 1;
    Environment *ev = NodeEnvironment(this);
    enableEvents(true);
    run_word_ = true;
    // The dialog shows itself as a script's dialog does: the editor's
    // ownership, which hands Show to the editor, is off for the run.
    NodeSetBool(object_, ev, "setDialogEditorOwner", false);
    item_->fireEvent(kEventDialogStarts, 0, 0, 0, 0);
    int16_t style = isModal() ? 1 : 0;
    uint8_t shown = 0;
    SomCall(object_, ev, "Show", &shown, {{tk_short, &style}});
    somExceptionFree(ev);
    window_ = 0;
    SomCall(object_, ev, "_get_hWnd", &window_);
    if (designOf(item_) == this)
        NodeSetBool(object_, ev, "setDialogEditorOwner", true);
    return isModal() || shown ? 1 : 0;
}

void DesignDialog::closeOrDestroy(int32_t how) {
    uint8_t answer = 0;
    SomCall(object_, NodeEnvironment(this), how == 0 ? "Close" : "destroyView", &answer);
}

void DesignDialog::insertTopLevel(DesignControl *control, bool as_first) {
    control->container_ = nullptr;
    if (!first_) {
        first_ = control;
        control->next_ = control->previous_ = control;
    } else {
        DesignControl *last = first_->previous_;
        control->next_ = first_;
        control->previous_ = last;
        last->next_ = control;
        first_->previous_ = control;
        if (as_first)
            first_ = control;
    }
    ++count_;
}

void DesignDialog::removeTopLevel(DesignControl *control) {
    if (!first_ || control->container_)
        return;
    bool in_ring = false;
    DesignControl *n = first_;
    do {
        in_ring = in_ring || n == control;
        n = n->next_;
    } while (n != first_);
    if (!in_ring)
        return;
    if (control->next_ == control) {
        first_ = nullptr;
    } else {
        control->previous_->next_ = control->next_;
        control->next_->previous_ = control->previous_;
        if (first_ == control)
            first_ = control->next_;
    }
    control->next_ = control->previous_ = control;
    --count_;
}

// ---- DesignControl ------------------------------------------------------------------------------------

DesignControl::DesignControl(DesignDialog *dialog, DesignControl *container, ControlItem *item, int32_t left,
                             int32_t top, int32_t width, int32_t height)
    : dialog_(dialog), container_(container), item_(item) {
    item->setNode(this);
    Environment *ev = NodeEnvironment(dialog);
    ControlTypeHandle type = findControlType(item->classId());
    SOMObject *o = object();
    if (type && o) {
        generateName(&item->name());
        NodeSetText(o, ev, "setName", ideText(item->editor(), item->name()));
        NodeSetLong(o, ev, "setID", static_cast<int32_t>(item->id()));
        NodeSetObject(o, ev, "setParent", dialog->object());
        if (container)
            NodeSetObject(o, ev, "setGroup", container->object());
        if (dialog->isRun()) {
            NodeSetBool(o, ev, "enableEvents", false);
            NodeSetLong(o, ev, "setMode", ZORVA_MODE_RUN);
        } else {
            const int32_t dw = NodeLong(dialog->object(), ev, "_get_Width");
            const int32_t dh = NodeLong(dialog->object(), ev, "_get_Height");
            if (width == kDefaultGeometry)
                width = type->width;
            if (height == kDefaultGeometry)
                height = type->height;
            if (left == kDefaultGeometry)
                left = dw - width > 0 ? (dw - width) / 2 : 0;
            if (top == kDefaultGeometry)
                top = dh - height > 0 ? (dh - height) / 2 : 0;
            move(left, top, width, height);
            listener_ = newBaseListener(item, nullptr, this);
            if (listener_)
                NodeSetObject(o, ev, "addZorvaBaseListener", listener_);
            NodeSetLong(o, ev, "setMode", ZORVA_MODE_EDIT);
        }
    }
    if (container)
        container->insertChild(this, false);
    else
        dialog->insertTopLevel(this, false);
}

DesignControl::~DesignControl() {
    setSelected(false);
    if (container_)
        container_->removeChild(this);
    else
        dialog_->removeTopLevel(this);
    while (first_child_)
        delete first_child_;
    Environment *ev = NodeEnvironment(dialog_);
    if (SOMObject *o = object()) {
        if (dialog_->isRun()) {
            NodeSetBool(o, ev, "enableEvents", false);
            NodeSetLong(o, ev, "setMode", ZORVA_MODE_EDIT);
        } else if (listener_) {
            NodeSetObject(o, ev, "removeZorvaBaseListener", listener_);
        }
    }
    if (listener_)
        somFree(listener_);
    if (dialog_->current_ == this)
        dialog_->current_ = nullptr;
    if (designOf(item_) == this)
        item_->setNode(nullptr);
}

void DesignControl::setSelected(bool on) { selected_ = on; }

bool DesignControl::isFrameControl() const {
    SOMObject *o = object();
    return o && o->somGetClass() && o->somGetClass()->name() == kFrameClass;
}

void DesignControl::position(int32_t *left, int32_t *top) const {
    Environment *ev = NodeEnvironment(dialog_);
    *left = NodeLong(object(), ev, "_get_Left");
    *top = NodeLong(object(), ev, "_get_Top");
}

void DesignControl::size(int32_t *width, int32_t *height) const {
    Environment *ev = NodeEnvironment(dialog_);
    *width = NodeLong(object(), ev, "_get_Width");
    *height = NodeLong(object(), ev, "_get_Height");
}

void DesignControl::move(int32_t left, int32_t top, int32_t width, int32_t height) {
    if (SOMObject *o = object())
        SomCall(o, NodeEnvironment(dialog_), "Move", nullptr,
                {{tk_long, &left}, {tk_long, &top}, {tk_long, &width}, {tk_long, &height}});
}

int32_t DesignControl::generateName(const std::u16string *wanted) {
    if (wanted && !wanted->empty() && *wanted == item_->name())
        return 1;
    std::u16string name;
    if (wanted && !wanted->empty()) {
        name = *wanted;
    } else {
        ControlTypeHandle type = findControlType(item_->classId());
        std::u16string base = type ? wideText(type->short_name.c_str()) : std::u16string();
        if (base.empty())
            base = wideText(("#" + NodeHex(item_->serial())).c_str());
        DialogItem *dialog = dialogOf(item_);
        std::vector<ControlItem *> same;
        for (ControlItem *c : dialogControls(dialog))
            if (c != item_ && sameGuid(c->classId(), item_->classId()))
                same.push_back(c);
        std::sort(same.begin(), same.end(), [](ControlItem *a, ControlItem *b) { return a->id() < b->id(); });
        uint32_t counter = 1;
        for (ControlItem *c : same) {
            if (c->id() > counter)
                break;
            if (c->id() == counter)
                ++counter;
        }
        for (;; ++counter) {
            std::u16string candidate = base + wideText(std::to_string(counter).c_str());
            bool taken = false;
            for (ControlItem *c : dialogControls(dialog))
                taken = taken || (c != item_ && sameName(item_->editor(), c->name(), candidate));
            if (!taken) {
                name = std::move(candidate);
                break;
            }
        }
    }
    item_->setName(std::move(name));
    if (const IdeHostOperations *ops = hostOps(item_->editor()); ops && ops->itemChanged)
        ops->itemChanged(item_->editor()->host, item_->document()->ide_object, item_, 0);
    return 1;
}

void DesignControl::insertChild(DesignControl *child, bool as_first) {
    child->container_ = this;
    if (!first_child_) {
        first_child_ = child;
        child->next_ = child->previous_ = child;
    } else {
        DesignControl *last = first_child_->previous_;
        child->next_ = first_child_;
        child->previous_ = last;
        last->next_ = child;
        first_child_->previous_ = child;
        if (as_first)
            first_child_ = child;
    }
    ++child_count_;
}

void DesignControl::removeChild(DesignControl *child) {
    if (child->container_ != this || !first_child_)
        return;
    if (child->next_ == child) {
        first_child_ = nullptr;
    } else {
        child->previous_->next_ = child->next_;
        child->next_->previous_ = child->previous_;
        if (first_child_ == child)
            first_child_ = child->next_;
    }
    child->next_ = child->previous_ = child;
    child->container_ = nullptr;
    --child_count_;
}

// ---- Traversal, orders, placing ------------------------------------------------------------------------

bool collectAll(const DesignDialog *dialog, std::vector<DesignControl *> *out, NodeOrder order,
                const std::function<bool(DesignControl *)> &filter, size_t capacity) {
    out->clear();
    bool complete = true;
    WalkNodes(dialog->firstControl(), out, filter, capacity, &complete, 0);
    if (order != NodeOrder::None)
        shellSort(out, order);
    return complete;
}

void collectRing(DesignControl *first, std::vector<DesignControl *> *out, NodeOrder order, size_t capacity) {
    out->clear();
    for (DesignControl *n = first; n && out->size() < capacity;) {
        out->push_back(n);
        n = n->next();
        if (n == first)
            break;
    }
    if (order != NodeOrder::None)
        shellSort(out, order);
}

bool goesAfter(DesignControl *a, DesignControl *b, NodeOrder order) {
    switch (order) {
    case NodeOrder::Tab: {
        Environment *ev = NodeEnvironment(a->dialog());
        int16_t ta = 0, tb = 0;
        SomCall(a->object(), ev, "_get_TabIndex", &ta);
        SomCall(b->object(), ev, "_get_TabIndex", &tb);
        return static_cast<uint16_t>(ta) > static_cast<uint16_t>(tb);
    }
    case NodeOrder::Geometric: {
        int32_t al, at, aw, ah, bl, bt, bw, bh;
        a->position(&al, &at);
        a->size(&aw, &ah);
        b->position(&bl, &bt);
        b->size(&bw, &bh);
        const int64_t ab = int64_t(at) + ah, bb = int64_t(bt) + bh;
        if (ab != bb)
            return ab > bb;
        return al > bl;
    }
    case NodeOrder::Item:
        return a->item()->id() > b->item()->id();
    case NodeOrder::None:
        break;
    }
    return false;
}

void shellSort(std::vector<DesignControl *> *nodes, NodeOrder order) {
    static const size_t kGaps[] = {1, 4, 13, 40, 121, 364, 1093};
    const size_t n = nodes->size();
    int g = 0;
    while (g < 5 && kGaps[g + 2] < n)
        ++g;
    for (; g >= 0; --g) {
        const size_t gap = kGaps[g];
        for (size_t i = gap; i < n; ++i) {
            DesignControl *v = (*nodes)[i];
            size_t j = i;
            while (j >= gap && goesAfter((*nodes)[j - gap], v, order)) {
                (*nodes)[j] = (*nodes)[j - gap];
                j -= gap;
            }
            (*nodes)[j] = v;
        }
    }
}

int32_t placeControl(DesignDialog *dialog, const ZsClassId &type, DesignControl *container, DesignControl **out,
                     int32_t left, int32_t top, int32_t width, int32_t height) {
    *out = nullptr;
    if (dialog->countControls() >= kMaxDialogControls)
        return kPlaceFull;
    if (container && !container->isFrameControl())
        return kPlaceNotFrame;
    ContainerItem *in = container ? static_cast<ContainerItem *>(container->item()) : dialog->item();
    ControlItem *item = in->createMember(kNoId, std::u16string(), type);
    if (!item)
        return kPlaceNoMemory;
    auto *node = new (std::nothrow) DesignControl(dialog, container, item, left, top, width, height);
    if (!node) {
        delete item;
        return kPlaceNoMemory;
    }
    Environment *ev = NodeEnvironment(dialog);
    NodeSetBool(node->object(), ev, "_set_TabStop", !node->isFrameControl());
    NodeSetText(node->object(), ev, "_set_Caption", ideText(item->editor(), item->name()));
    *out = node;
    return 0;
}

} // namespace zsdo
