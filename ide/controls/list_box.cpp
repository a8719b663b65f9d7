// ZorvaListBox: its properties, the item methods it hands to its item list,
// its Pick event, its record and its palette answers.
#include "ide/controls/list_box.h"

#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "ide/controls/zc_lists.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace zorva {

namespace list_box_detail {

constexpr int32_t kPropColumns = 20040, kPropStyle = 20041, kPropIntegralHeight = 20042, kPropMultiSelect = 20043,
                  kPropSorted = 20044, kPropList = 20073;
constexpr int16_t kMaxColumns = 131;
// Where the palette's resource-information record takes the callback: an
// address-wide field between the template (24) and the panel (40).
constexpr size_t kResCallbackAt = 32;

#define ZORVA_LIST_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_LIST_SELF                                                                                                \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaListBoxObject *self = AsListBox(self_object);                                                                 \
    if (!self)                                                                                                         \
    return
// The item list of a list box or combo box.
#define ZORVA_ITEMS_SELF                                                                                               \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaControlObject *owner = AsControl(self_object);                                                                \
    ZCListData *items = owner ? owner->Items() : nullptr;                                                              \
    if (!items)                                                                                                        \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }
bool Run(ZorvaListBoxObject *self) { return self->mode == ZORVA_MODE_RUN; }
const ZorvaAny *AnyArg(SomArgReader &args) { return static_cast<const ZorvaAny *>(args.Pointer()); }

void Rerender(ZorvaListBoxObject *self, Environment *ev) {
    if (ListBoxWindowOf(self))
        CallSom(self, ev, "renderControl", nullptr);
}

// The window refilled from the list; in run mode the current entry again.
void Refill(ZorvaListBoxObject *self, bool run) {
    self->list->Render(run, self->name.str());
    if (run && self->list->list_index > 0)
        self->list->SelectItem(nullptr, self->list->list_index, nullptr);
}

ZORVA_LIST_THUNK(GetStyle) {
    ZORVA_LIST_SELF;
    PutResult(result, self->style);
}
ZORVA_LIST_THUNK(SetStyle) {
    ZORVA_LIST_SELF;
    const int16_t v = args.Short();
    if (v < 0 || v > 2)
        return raiseScriptError(ev, 502, nullptr, false);
    self->style = v;
    Rerender(self, ev);
}
ZORVA_LIST_THUNK(GetColumns) {
    ZORVA_LIST_SELF;
    PutResult(result, self->columns);
}
// At run time a list without columns gets none; in design a list with
// columns keeps some.
ZORVA_LIST_THUNK(SetColumns) {
    ZORVA_LIST_SELF;
    int16_t v = args.Short();
    if (v < 0 || (Run(self) && self->columns == 0 && v > 0) || (!Run(self) && self->columns > 0 && v == 0))
        return raiseScriptError(ev, 502, nullptr, false);
    self->columns = v > kMaxColumns ? kMaxColumns : v;
}
ZORVA_LIST_THUNK(GetMultiSelect) {
    ZORVA_LIST_SELF;
    PutResult(result, self->multi_select);
}
ZORVA_LIST_THUNK(SetMultiSelect) {
    ZORVA_LIST_SELF;
    const int16_t v = args.Short();
    if (v < 0 || v > 2)
        return raiseScriptError(ev, ZORVA_ERR_IMAGE, nullptr, false);
    self->multi_select = v;
    if (!Run(self))
        return;
    self->list->selection_mode = static_cast<uint8_t>(v);
    if (ZCListBoxWindow *w = ListBoxWindowOf(self)) {
        const LONG s = GetWindowLongA(w->window->handle(), GWL_STYLE) & ~(LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
        SetWindowLongA(w->window->handle(), GWL_STYLE,
                       s | (v == 1 ? LBS_MULTIPLESEL : 0) | (v == 2 ? LBS_EXTENDEDSEL : 0));
        w->window->refresh();
    }
}
ZORVA_LIST_THUNK(GetIntegralHeight) {
    ZORVA_LIST_SELF;
    PutResult<uint8_t>(result, self->integral_height ? 1 : 0);
}
ZORVA_LIST_THUNK(SetIntegralHeight) {
    ZORVA_LIST_SELF;
    self->integral_height = args.Boolean() != 0;
    Rerender(self, ev);
}
ZORVA_LIST_THUNK(GetSorted) {
    ZORVA_LIST_SELF;
    PutResult<uint8_t>(result, self->sorted ? 1 : 0);
}
ZORVA_LIST_THUNK(SetSorted) {
    ZORVA_LIST_SELF;
    const bool v = args.Boolean() != 0;
    if (Run(self))
        return raiseScriptError(ev, ZORVA_ERR_500, nullptr, false);
    self->sorted = v;
}
ZORVA_LIST_THUNK(GetTopIndex) {
    ZORVA_LIST_SELF;
    PutResult(result, self->list->TopIndex());
}
ZORVA_LIST_THUNK(SetTopIndex) {
    ZORVA_LIST_SELF;
    self->list->SetTopIndex(ev, args.Short());
}
ZORVA_LIST_THUNK(GetListIndex) {
    ZORVA_LIST_SELF;
    PutResult(result, self->list->ListIndex());
}
ZORVA_LIST_THUNK(SetListIndex) {
    ZORVA_LIST_SELF;
    self->list->SetListIndex(ev, args.Short());
}
ZORVA_LIST_THUNK(GetListCount) {
    ZORVA_ITEMS_SELF;
    PutResult(result, items->count());
}
ZORVA_LIST_THUNK(GetNewIndex) {
    ZORVA_ITEMS_SELF;
    PutResult(result, items->new_index);
}
ZORVA_LIST_THUNK(GetSelCount) {
    ZORVA_LIST_SELF;
    PutResult(result, self->list->SelCount());
}
// The current entry's text (none without one).
ZORVA_LIST_THUNK(GetText) {
    ZORVA_LIST_SELF;
    self->list->ListIndex();
    if (!self->list->Text(&self->caption_text)) {
        PutResult<const char *>(result, nullptr);
        return;
    }
    PutResult<const char *>(result, self->caption_text.c_str());
}
ZORVA_LIST_THUNK(GetCaption) {
    ZORVA_LIST_SELF;
    if (Run(self))
        return GetText(self_object, ev, args, result);
    CallParent("_get_Caption", self, ev, args, result);
}
ZORVA_LIST_THUNK(SetCaption) {
    ZORVA_LIST_SELF;
    if (Run(self))
        return raiseScriptError(ev, 501, nullptr, false);
    CallParent("_set_Caption", self, ev, args, result);
}

ZORVA_LIST_THUNK(AddItem) {
    ZORVA_ITEMS_SELF;
    const char *text = args.String();
    const int16_t index = args.Short();
    PutResult(result, items->AddItem(ev, text, index, AnyArg(args)));
}
ZORVA_LIST_THUNK(RemoveItem) {
    ZORVA_LIST_SELF;
    self->list->RemoveItem(ev, args.Short());
}
ZORVA_LIST_THUNK(ReplaceItem) {
    ZORVA_ITEMS_SELF;
    const int16_t index = args.Short();
    const char *text = args.String();
    PutResult(result, items->ReplaceItem(ev, index, text, AnyArg(args)));
}
ZORVA_LIST_THUNK(Clear) {
    ZORVA_LIST_SELF;
    self->list->Clear();
}
ZORVA_LIST_THUNK(SelectItem) {
    ZORVA_LIST_SELF;
    const int16_t index = args.Short();
    self->list->SelectItem(ev, index, AnyArg(args));
}
ZORVA_LIST_THUNK(SelectItemString) {
    ZORVA_LIST_SELF;
    const char *text = args.String();
    const int16_t start = args.Short();
    PutResult(result, self->list->SelectItemString(ev, text, start));
}
ZORVA_LIST_THUNK(IsItemSelected) {
    ZORVA_ITEMS_SELF;
    PutResult<uint8_t>(result, items->IsItemSelected(ev, args.Short()) ? 1 : 0);
}
ZORVA_LIST_THUNK(SetItemText) {
    ZORVA_ITEMS_SELF;
    const int16_t index = args.Short();
    items->SetItemText(ev, index, args.String());
}
ZORVA_LIST_THUNK(SetItemData) {
    ZORVA_ITEMS_SELF;
    const int16_t index = args.Short();
    items->SetItemData(ev, index, AnyArg(args));
}
// The current entry is the window's selection when it has one (the user
// may have picked another entry since ListIndex was last read).
ZORVA_LIST_THUNK(GetItemDataSelected) {
    ZORVA_ITEMS_SELF;
    items->ListIndex();
    PutResult(result, items->ItemDataSelected());
}
ZORVA_LIST_THUNK(SetItemDataSelected) {
    ZORVA_ITEMS_SELF;
    items->ListIndex();
    items->SetItemDataSelected(ev, AnyArg(args));
}

// The sequences given out lie in one block with their elements (the
// caller frees it with ZSSOMFree).
template <typename T> ZorvaSequence<T> *NewSequence(size_t count, size_t extra = 0) {
    auto *s = static_cast<ZorvaSequence<T> *>(ZSSOMMalloc(sizeof(ZorvaSequence<T>) + count * sizeof(T) + extra));
    if (!s)
        return nullptr;
    s->maximum = s->length = static_cast<uint32_t>(count);
    s->buffer = reinterpret_cast<T *>(s + 1);
    return s;
}
ZORVA_LIST_THUNK(GetList) {
    ZORVA_ITEMS_SELF;
    const std::vector<std::string> texts = items->List();
    size_t bytes = 0;
    for (const std::string &t : texts)
        bytes += t.size() + 1;
    ZorvaSequence<char *> *s = NewSequence<char *>(texts.size(), bytes);
    if (s) {
        char *at = reinterpret_cast<char *>(s->buffer + texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            std::memcpy(at, texts[i].c_str(), texts[i].size() + 1);
            s->buffer[i] = at;
            at += texts[i].size() + 1;
        }
    }
    PutResult<void *>(result, s);
}
ZORVA_LIST_THUNK(SetList) {
    ZORVA_ITEMS_SELF;
    const auto *s = static_cast<const ZorvaSequence<char *> *>(args.Pointer());
    std::vector<std::string> texts;
    for (uint32_t i = 0; s && i < s->length; ++i)
        texts.emplace_back(s->buffer[i] ? s->buffer[i] : "");
    items->SetList(ev, texts);
}
ZORVA_LIST_THUNK(GetSelected) {
    ZORVA_LIST_SELF;
    const std::vector<uint8_t> flags = self->list->Selected();
    ZorvaSequence<uint8_t> *s = NewSequence<uint8_t>(flags.size());
    if (s && !flags.empty())
        std::memcpy(s->buffer, flags.data(), flags.size());
    PutResult<void *>(result, s);
}
ZORVA_LIST_THUNK(SetSelected) {
    ZORVA_LIST_SELF;
    auto *s = static_cast<ZorvaSequence<uint8_t> *>(args.Pointer());
    if (!s)
        return;
    std::vector<uint8_t> flags(s->buffer, s->buffer + s->length);
    self->list->SetSelected(flags);
    if (!flags.empty())
        std::memcpy(s->buffer, flags.data(), flags.size());
}
ZORVA_LIST_THUNK(GetItemData) {
    ZORVA_ITEMS_SELF;
    const std::vector<int32_t> data = items->ItemData();
    // Each element: a long value; the values follow the elements.
    ZorvaSequence<ZorvaAny> *s = NewSequence<ZorvaAny>(data.size(), data.size() * sizeof(int32_t));
    if (s) {
        auto *values = reinterpret_cast<int32_t *>(s->buffer + data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            values[i] = data[i];
            s->buffer[i] = ZorvaAny{&TC_long_rec, &values[i]};
        }
    }
    PutResult<void *>(result, s);
}
ZORVA_LIST_THUNK(SetItemDataAll) {
    ZORVA_ITEMS_SELF;
    const auto *s = static_cast<const ZorvaSequence<ZorvaAny> *>(args.Pointer());
    if (s)
        items->SetItemDataSequence(ev, std::vector<ZorvaAny>(s->buffer, s->buffer + s->length));
}

// The listeners' Pick with the window's current entry (-1 without a
// window).
ZORVA_LIST_THUNK(Pick) {
    ZORVA_LIST_SELF;
    CallSom(self, ev, "DoEnterEvent", nullptr);
    if (!somIsObj(self_object))
        return;
    ZCListBoxWindow *w = ListBoxWindowOf(self);
    const int16_t index = static_cast<int16_t>(w ? w->window->selection() : -1);
    self->pick.Notify(
        ev, Id("pick"), [index](ArgumentList &a) { a.append(&index, tk_short); }, false);
    if (somIsObj(self_object))
        CallSom(self, ev, "DoExitEvent", nullptr);
}

// Entering or leaving run mode refills the window in insertion order.
ZORVA_LIST_THUNK(SetMode) {
    ZORVA_LIST_SELF;
    SomArgReader copy = args;
    const int32_t mode = copy.Long();
    if (Run(self) == (mode == ZORVA_MODE_RUN))
        return CallParent("setMode", self, ev, args, result);
    CallParent("setMode", self, ev, args, result);
    self->ModeChanged(mode == ZORVA_MODE_RUN);
}

ZORVA_LIST_THUNK(ListSave) {
    ZORVA_LIST_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Put(self->style);
        io.Put(static_cast<int16_t>(self->sorted ? 1 : 0));
        io.Put(self->columns);
        io.Put(self->multi_select);
        io.Put(static_cast<int16_t>(self->integral_height ? 1 : 0));
        status = io.status();
    }
    if (status == ZORVA_STREAM_OK)
        status = self->list->Save(stream, ev);
    PutResult(result, status);
}
ZORVA_LIST_THUNK(ListLoad) {
    ZORVA_LIST_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        int16_t style = 0, sorted = 0, columns = 0, multi = 0, integral = 0;
        io.Get(&style) && io.Get(&sorted) && io.Get(&columns) && io.Get(&multi) && io.Get(&integral);
        status = io.status();
        if (status == ZORVA_STREAM_OK) {
            self->style = style;
            self->columns = columns;
            self->multi_select = multi;
            self->list->Clear();
            self->sorted = sorted != 0;
            self->integral_height = integral != 0;
            status = self->list->Load(stream, ev);
        }
    }
    PutResult(result, status);
}

struct OwnProperty {
    int32_t id;
    const char *getter;
    const char *setter;
    TCKind kind;
};
const OwnProperty kOwn[] = {{kPropColumns, "_get_Columns", "_set_Columns", tk_short},
                            {kPropStyle, "_get_Style", "_set_Style", tk_short},
                            {kPropIntegralHeight, "_get_IntegralHeight", "_set_IntegralHeight", tk_boolean},
                            {kPropMultiSelect, "_get_MultiSelect", "_set_MultiSelect", tk_short},
                            {kPropSorted, "_get_Sorted", "_set_Sorted", tk_boolean}};

ZORVA_LIST_THUNK(ListGetProperty) {
    ZORVA_LIST_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id == kPropList) {
        const std::string text = self->list->ListText();
        if (char *buffer = p->textBuffer())
            std::memcpy(buffer, text.c_str(), text.size() + 1);
        else
            p->setTextLength(static_cast<uint32_t>(text.size() + 1));
        PutResult<uint8_t>(result, 1);
        return;
    }
    for (const OwnProperty &own : kOwn) {
        if (own.id != id)
            continue;
        int32_t value = 0;
        if (own.kind == tk_short) {
            int16_t v = 0;
            CallSom(self, ev, own.getter, &v);
            value = v;
        } else {
            uint8_t v = 0;
            CallSom(self, ev, own.getter, &v);
            value = v;
        }
        p->setLongValue(value);
        PutResult<uint8_t>(result, 1);
        return;
    }
    CallParent("OnGetProperty", self_object, ev, args, result);
}
ZORVA_LIST_THUNK(ListSetProperty) {
    ZORVA_LIST_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    if (id == kPropList) {
        const char *text = p->textBuffer();
        self->list->SetListText(text ? text : "");
        Refill(self, Run(self));
        PutResult<uint8_t>(result, 1);
        return;
    }
    for (const OwnProperty &own : kOwn) {
        if (own.id != id)
            continue;
        if (own.kind == tk_short)
            CallSomWith<int16_t>(self, ev, own.setter, tk_short, static_cast<int16_t>(p->longValue()));
        else
            CallSomWith<uint8_t>(self, ev, own.setter, tk_boolean, p->longValue() != 0);
        PutResult<uint8_t>(result, 1);
        return;
    }
    CallParent("OnSetProperty", self_object, ev, args, result);
}

// Foreground and background from the library's system colours 36 and 33.
ZORVA_LIST_THUNK(ListSetDefaultColors) {
    ZORVA_LIST_SELF;
    constexpr int32_t kColorText = IGUI_COLOR_DIALOG_TEXT, kColorBackground = IGUI_COLOR_ENTRY_BACKGROUND;
    CallSomWith<uint32_t>(self, ev, "_set_ForeColor", tk_ulong, IGUISystemColor(kColorText));
    CallSomWith<uint32_t>(self, ev, "_set_BackColor", tk_ulong, IGUISystemColor(kColorBackground));
}
ZORVA_LIST_THUNK(ListRefreshProperties) {
    ZORVA_LIST_SELF;
    RefreshOwnProperties(self, ev,
                         {kPropColumns, kPropStyle, kPropMultiSelect, kPropIntegralHeight, kPropSorted, kPropList});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

// The palette's record also names the palette-to-object callback.
ZORVA_LIST_THUNK(ListOnGetResInfo) {
    ZORVA_LIST_SELF;
    SomArgReader copy = args;
    auto *record = static_cast<uint8_t *>(copy.Pointer());
    CallParent("OnGetResInfo", self_object, ev, args, result);
    if (!record)
        return;
    ZorvaPaletteCallback *callback = &ZorvaPaletteToObject;
    std::memcpy(record + kResCallbackAt, &callback, sizeof callback);
}

ZORVA_LIST_THUNK(TheWindow) {
    ZORVA_LIST_SELF;
    ZCListBoxWindow *w = ListBoxWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_LIST_THUNK(TheComponent) {
    ZORVA_LIST_SELF;
    ZCListBoxWindow *w = ListBoxWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaListBoxObject *self = AsListBox(self_object);
    if (self && !Raised(ev))
        if (ZCListBoxWindow *w = ListBoxWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetTop[] = "_set_Top", kSetLeft[] = "_set_Left",
               kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height", kMove[] = "Move";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kAny{tk_any, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace list_box_detail

ZorvaListBoxObject::ZorvaListBoxObject() {
    list = std::make_unique<ZCListData>(this, false);
    SetDefaultColors();
}

void ZorvaListBoxObject::Setup() {
    ZorvaControlObject::Setup();
    style = columns = multi_select = 0;
    integral_height = true;
    sorted = false;
    list = std::make_unique<ZCListData>(this, false);
    pick.listeners.removeAll();
    pick.firing = false;
    pick.removal_pending = false;
    appearance = 1;
}

void ZorvaListBoxObject::SetDefaultColors() {
    fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
    back = IGUISystemColor(IGUI_COLOR_ENTRY_BACKGROUND);
}

// Design mode: single selection, insertion order, the name when empty.
void ZorvaListBoxObject::MakeWindow() {
    using namespace list_box_detail;
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    if (events) {
        events_enabled = false;
        if (peer)
            peer->setEventsEnabled(false);
    }
    list->window = nullptr;
    DeleteView();
    const bool run = Run(this);
    DWORD s = integral_height ? 0 : LBS_NOINTEGRALHEIGHT;
    if (run) {
        s |= multi_select == 1 ? LBS_MULTIPLESEL : multi_select == 2 ? LBS_EXTENDEDSEL : 0;
        list->selection_mode = static_cast<uint8_t>(multi_select);
    }
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCListBoxWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom}, s);
    ZorvaAttachView(this, w);
    list->window = w;
    list->SetSorted(run && sorted);
    Refill(this, run);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    if (events) {
        events_enabled = true;
        w->setEventsEnabled(true);
    }
}

void ZorvaListBoxObject::ModeChanged(bool run) {
    list->SetSorted(false);
    list_box_detail::Refill(this, run);
}

SOMObject *NewListBoxObject() { return new ZorvaListBoxObject; }

int32_t ZorvaPaletteToObject(SOMObject *object, uint32_t request, void *data) {
    if (!object || !somIsObj(object))
        return 0;
    ZorvaControlObject *control = AsControl(object);
    SOMObject *connection =
        control && control->connection && somIsObj(control->connection) ? control->connection : nullptr;
    if (!connection)
        return 0;
    Environment *ev = SOM_CreateLocalEnvironment();
    SomArgWriter w;
    w.AppendTargetAndEnvironment(connection, ev);
    w.Append(tk_ulong, &request);
    w.Append(tk_pointer, &data);
    int32_t answer = 0;
    somDispatch(connection, Id("QPToAppCallback"), &answer, w.data(), w.size());
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
    return answer;
}

void RefreshOwnProperties(ZorvaControlObject *self, Environment *ev, std::initializer_list<int32_t> ids) {
    SOMObject *connection = self->connection && somIsObj(self->connection) ? self->connection : nullptr;
    uint8_t current = 0;
    if (!connection || !CallSom(self, ev, "isCurrentSite", &current) || !current)
        return;
    for (int32_t id : ids) {
        SomArgWriter w;
        w.AppendTargetAndEnvironment(connection, ev);
        uint32_t site = self->somHandle();
        w.Append(tk_objref, &site);
        w.Append(tk_long, &id);
        somDispatch(connection, Id("RefreshProperty"), nullptr, w.data(), w.size());
    }
}

void ListWithNameParent(SOMObject *self, Environment *ev, SomArgReader &args, void *result) {
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
    PutResult(result, old);
}

void AddItemListMethods(SOMClass *c) {
    using namespace list_box_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec, &s = TC_string_rec, &l = TC_long_rec;
    c->AddMethod("_get_ItemData", &GetItemData, kPointer, {});
    c->AddMethod("_set_ItemData", &SetItemDataAll, v, {kPointer});
    c->AddMethod("_get_ItemDataSelected", &GetItemDataSelected, l, {});
    c->AddMethod("_set_ItemDataSelected", &SetItemDataSelected, v, {kAny});
    c->AddMethod("_get_List", &GetList, kPointer, {});
    c->AddMethod("_set_List", &SetList, v, {kPointer});
    c->AddMethod("_get_ListCount", &GetListCount, h, {});
    c->AddMethod("_get_NewIndex", &GetNewIndex, h, {});
    c->AddMethod("AddItem", &AddItem, h, {s, h, kAny});
    c->AddMethod("IsItemSelected", &IsItemSelected, b, {h});
    c->AddMethod("ReplaceItem", &ReplaceItem, h, {h, s, kAny});
    c->AddMethod("SetItemData", &SetItemData, v, {h, kAny});
    c->AddMethod("SetItemText", &SetItemText, v, {h, s});
    c->AddMethod("withNameParent", &ListWithNameParent, TC_Object_rec, {s, TypeCodeRec{tk_objref, tk_null, nullptr}});
    // An index left out adds at the end.
    c->SetOmittedArgument("AddItem", 1, -1);
}

void AddListBoxMethods(SOMClass *c) {
    using namespace list_box_detail;
    AddItemListMethods(c);
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec, &s = TC_string_rec, &l = TC_long_rec;
    c->AddMethod("_get_Columns", &GetColumns, h, {});
    c->AddMethod("_set_Columns", &SetColumns, v, {h});
    c->AddMethod("_get_MultiSelect", &GetMultiSelect, h, {});
    c->AddMethod("_set_MultiSelect", &SetMultiSelect, v, {h});
    c->AddMethod("_get_SelCount", &GetSelCount, h, {});
    c->AddMethod("_get_Selected", &GetSelected, kPointer, {});
    c->AddMethod("_set_Selected", &SetSelected, v, {kPointer});
    c->AddMethod("_get_Style", &GetStyle, h, {});
    c->AddMethod("_set_Style", &SetStyle, v, {h});
    c->AddMethod("_get_Text", &GetText, s, {});
    c->AddMethod("_get_TopIndex", &GetTopIndex, h, {});
    c->AddMethod("_set_TopIndex", &SetTopIndex, v, {h});
    c->AddMethod("_get_IntegralHeight", &GetIntegralHeight, b, {});
    c->AddMethod("_set_IntegralHeight", &SetIntegralHeight, v, {b});
    c->AddMethod("_get_ListIndex", &GetListIndex, h, {});
    c->AddMethod("_set_ListIndex", &SetListIndex, v, {h});
    c->AddMethod("_get_Sorted", &GetSorted, b, {});
    c->AddMethod("_set_Sorted", &SetSorted, v, {b});
    c->AddMethod("Clear", &Clear, v, {});
    c->AddMethod("RemoveItem", &RemoveItem, v, {h});
    c->AddMethod("SelectItem", &SelectItem, v, {h, kAny});
    c->AddMethod("SelectItemString", &SelectItemString, h, {s, h});
    c->AddMethod("pick", &Pick, v, {});
    c->AddMethod("_get_Caption", &GetCaption, s, {});
    c->AddMethod("_set_Caption", &SetCaption, v, {s});
    c->AddMethod("setMode", &SetMode, v, {l});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &ListSave, l, {kStream, b});
    c->AddMethod("Load", &ListLoad, l, {kStream});
    c->AddMethod("OnGetProperty", &ListGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &ListSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &ListRefreshProperties, v, {});
    c->AddMethod("OnGetResInfo", &ListOnGetResInfo, b, {kPointer});
    c->AddMethod("setDefaultColors", &ListSetDefaultColors, v, {});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetWidth, &ReachWindow<kSetWidth>);
    wrap(kSetHeight, &ReachWindow<kSetHeight>);
    wrap(kMove, &ReachWindow<kMove>);
}

} // namespace zorva
