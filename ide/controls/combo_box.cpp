// ZorvaComboBox: its style, height and text properties, the item methods
// that differ from the list box's, its DropDown and pick events, its record
// and its palette answers.
#include "ide/controls/combo_box.h"

#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/list_box.h"
#include "ide/controls/record_io.h"
#include "ide/controls/stock_font.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_combo.h"
#include "ide/controls/zc_dialog.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace zorva {

namespace combo_box_detail {

constexpr int32_t kPropIntegralHeight = 20042, kPropSorted = 20044, kPropText = 20045, kPropStyle = 20046,
                  kPropList = 20073;
constexpr int32_t kErrSelection = 500, kErrRunTime = 501, kErrValue = 502;
constexpr int32_t kColorText = IGUI_COLOR_DIALOG_TEXT, kColorBackground = IGUI_COLOR_ENTRY_BACKGROUND;

#define ZORVA_COMBO_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_COMBO_SELF                                                                                               \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaComboBoxObject *self = AsComboBox(self_object);                                                               \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

// The parent's method with one value.
template <typename T> void CallParentWith(const char *method, SOMObject *self, Environment *ev, TCKind kind, T value) {
    SomArgWriter w; // the values alone: a thunk's reader starts after the target and environment
    w.Append(kind, &value);
    CallParent(method, self, ev, SomArgReader(w.data(), w.size()), nullptr);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }
bool Run(ZorvaComboBoxObject *self) { return self->mode == ZORVA_MODE_RUN; }
void Raise(Environment *ev, int32_t code) {
    if (code)
        raiseScriptError(ev, code, nullptr, false);
}
const ZorvaAny *AnyArg(SomArgReader &args) { return static_cast<const ZorvaAny *>(args.Pointer()); }

// The character height of the control's font in pixels (the screen's
// default font without one).
int32_t CharHeight(ZorvaComboBoxObject *self) {
    HDC dc = GetDC(HWND());
    HGDIOBJ old;
    StdFontObject *f = self->font && somIsObj(self->font) ? AsFont(self->font) : nullptr;
    HFONT font = f ? f->RealisedFont().handle() : HFONT();
    if (font)
        old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (font)
        SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return tm.tmHeight;
}

// The height the closed combo needs, in twips.
int32_t MinHeight(ZorvaComboBoxObject *self) {
    int32_t pixels = CharHeight(self);
    if (self->style != ZorvaComboBoxObject::kSimple)
        if (ZCComboBoxWindow *w = ComboBoxWindowOf(self))
            pixels = std::max(pixels, w->window->rect().height());
    return pixelsToTwipsY(pixels);
}

void SetDropSize(ZorvaComboBoxObject *self) {
    if (ZCComboBoxWindow *w = ComboBoxWindowOf(self); w && self->style != ZorvaComboBoxObject::kSimple)
        w->setDropSize(self->list->count());
}

void Rerender(ZorvaComboBoxObject *self, Environment *ev) {
    if (ComboBoxWindowOf(self))
        CallSom(self, ev, "renderControl", nullptr);
}

ZORVA_COMBO_THUNK(GetStyle) {
    ZORVA_COMBO_SELF;
    PutResult(result, self->style);
}
ZORVA_COMBO_THUNK(SetStyle) {
    ZORVA_COMBO_SELF;
    const int32_t v = args.Long();
    if (v < 0 || v > 2)
        return Raise(ev, kErrValue);
    if (Run(self) && ComboBoxWindowOf(self))
        return Raise(ev, kErrRunTime);
    self->style = v;
    Rerender(self, ev);
}
ZORVA_COMBO_THUNK(GetSorted) {
    ZORVA_COMBO_SELF;
    PutResult<uint8_t>(result, self->sorted);
}
ZORVA_COMBO_THUNK(SetSorted) {
    ZORVA_COMBO_SELF;
    const uint8_t v = args.Boolean();
    if (Run(self))
        return Raise(ev, kErrRunTime);
    self->sorted = v;
}
ZORVA_COMBO_THUNK(GetIntegralHeight) {
    ZORVA_COMBO_SELF;
    PutResult<uint8_t>(result, self->integral_height ? 1 : 0);
}
ZORVA_COMBO_THUNK(SetIntegralHeight) {
    ZORVA_COMBO_SELF;
    self->integral_height = args.Boolean() != 0;
}
ZORVA_COMBO_THUNK(GetMinHeight) {
    ZORVA_COMBO_SELF;
    PutResult(result, MinHeight(self));
}
ZORVA_COMBO_THUNK(GetHeight) {
    ZORVA_COMBO_SELF;
    ZCComboBoxWindow *w = ComboBoxWindowOf(self);
    if (w && self->style != ZorvaComboBoxObject::kSimple)
        return PutResult(result, pixelsToTwipsY(w->window->rect().height()));
    CallParent("_get_Height", self, ev, args, result);
}
// A drop-down combo is as high as its closed field; a simple one at least.
ZORVA_COMBO_THUNK(SetHeight) {
    ZORVA_COMBO_SELF;
    const int32_t value = args.Long();
    const int32_t m = MinHeight(self);
    if (Run(self) && ComboBoxWindowOf(self) && value < m)
        return Raise(ev, ZORVA_ERR_IMAGE);
    const int32_t height = self->style == ZorvaComboBoxObject::kSimple && value >= m ? value : m;
    CallParentWith("_set_Height", self, ev, tk_long, height);
    if (ZCComboBoxWindow *w = ComboBoxWindowOf(self); w && !Raised(ev))
        PushControlWindowState(self, w->window.get(), w->peer.get());
    if (Run(self) && self->style != ZorvaComboBoxObject::kSimple)
        SetDropSize(self);
}
ZORVA_COMBO_THUNK(Move) {
    ZORVA_COMBO_SELF;
    const int32_t left = args.Long(), top = args.Long(), width = args.Long();
    int32_t height = args.Long();
    const int32_t m = MinHeight(self);
    if (height != -1 || self->style != ZorvaComboBoxObject::kSimple)
        height = self->style == ZorvaComboBoxObject::kSimple && height >= m ? height : m;
    SomArgWriter w;
    w.Append(tk_long, &left);
    w.Append(tk_long, &top);
    w.Append(tk_long, &width);
    w.Append(tk_long, &height);
    CallParent("Move", self, ev, SomArgReader(w.data(), w.size()), result);
    if (ZCComboBoxWindow *cw = ComboBoxWindowOf(self); cw && !Raised(ev))
        PushControlWindowState(self, cw->window.get(), cw->peer.get());
    if (Run(self) && self->style != ZorvaComboBoxObject::kSimple)
        SetDropSize(self);
}
ZORVA_COMBO_THUNK(SetDropSizeThunk) {
    ZORVA_COMBO_SELF;
    SetDropSize(self);
}

// ---- Text ----------------------------------------------------------------------------------

ZORVA_COMBO_THUNK(GetText) {
    ZORVA_COMBO_SELF;
    PutResult(result, self->text->getText());
}
ZORVA_COMBO_THUNK(SetText) {
    ZORVA_COMBO_SELF;
    const char *text = args.String();
    if (self->style == ZorvaComboBoxObject::kDropDownList) {
        if (Run(self))
            Raise(ev, kErrRunTime);
        return;
    }
    Raise(ev, self->text->setText(text));
}
ZORVA_COMBO_THUNK(GetCaption) {
    ZORVA_COMBO_SELF;
    if (Run(self) && ComboBoxWindowOf(self) && self->style != ZorvaComboBoxObject::kDropDownList)
        self->text->getText();
    CallParent("_get_Caption", self, ev, args, result);
}
// The caption is the combo's text.
ZORVA_COMBO_THUNK(SetCaption) {
    ZORVA_COMBO_SELF;
    const char *text = args.String();
    if (self->style == ZorvaComboBoxObject::kDropDownList && Run(self))
        return Raise(ev, kErrRunTime);
    Raise(ev, self->text->setText(text));
}
ZORVA_COMBO_THUNK(GetSelStart) {
    ZORVA_COMBO_SELF;
    if (self->style == ZorvaComboBoxObject::kDropDownList) {
        Raise(ev, kErrSelection);
        return PutResult<int32_t>(result, 0);
    }
    PutResult(result, self->text->getSelStart());
}
ZORVA_COMBO_THUNK(SetSelStart) {
    ZORVA_COMBO_SELF;
    const int32_t v = args.Long();
    if (self->style == ZorvaComboBoxObject::kDropDownList)
        return Raise(ev, kErrSelection);
    Raise(ev, self->text->setSelStart(v));
}
ZORVA_COMBO_THUNK(GetSelLength) {
    ZORVA_COMBO_SELF;
    if (self->style == ZorvaComboBoxObject::kDropDownList) {
        Raise(ev, kErrSelection);
        return PutResult<int32_t>(result, 0);
    }
    PutResult(result, self->text->getSelLength());
}
ZORVA_COMBO_THUNK(SetSelLength) {
    ZORVA_COMBO_SELF;
    Raise(ev, self->text->setSelLength(args.Long()));
}
ZORVA_COMBO_THUNK(GetSelText) {
    ZORVA_COMBO_SELF;
    PutResult(result, self->text->getSelText());
}
ZORVA_COMBO_THUNK(SetSelText) {
    ZORVA_COMBO_SELF;
    Raise(ev, self->text->setSelText(args.String()));
}
ZORVA_COMBO_THUNK(GetTextComponent) {
    ZORVA_COMBO_SELF;
    PutResult<void *>(result, self->text.get());
}

// ---- Items ---------------------------------------------------------------------------------

void ClearText(ZorvaComboBoxObject *self) { self->text->setText(""); }

ZORVA_COMBO_THUNK(RemoveItem) {
    ZORVA_COMBO_SELF;
    const int16_t index = args.Short();
    const bool was_selected = index >= 0 && index < self->list->count() && self->list->ListIndex() == index;
    self->list->RemoveItem(ev, index);
    if (!Raised(ev) && was_selected && self->style == ZorvaComboBoxObject::kDropDown)
        ClearText(self);
}
ZORVA_COMBO_THUNK(Clear) {
    ZORVA_COMBO_SELF;
    self->list->Clear();
    if (self->style != ZorvaComboBoxObject::kDropDownList)
        ClearText(self);
}
ZORVA_COMBO_THUNK(SelectItem) {
    ZORVA_COMBO_SELF;
    const int16_t index = args.Short();
    if (self->list->SelectItem(ev, index, AnyArg(args)))
        self->text->selectItem(true);
}
ZORVA_COMBO_THUNK(SelectItemString) {
    ZORVA_COMBO_SELF;
    const char *text = args.String();
    const int16_t start = args.Short();
    const int16_t found = self->list->SelectItemString(ev, text, start);
    if (found >= 0)
        self->text->selectItem(true);
    PutResult(result, found);
}
ZORVA_COMBO_THUNK(GetListIndex) {
    ZORVA_COMBO_SELF;
    self->last_list_index = self->list->ListIndex();
    PutResult(result, self->last_list_index);
}
ZORVA_COMBO_THUNK(SetListIndex) {
    ZORVA_COMBO_SELF;
    self->list->SetListIndex(ev, args.Short());
}

// ---- Events --------------------------------------------------------------------------------

ZORVA_COMBO_THUNK(DropDown) {
    ZORVA_COMBO_SELF;
    self->drop_down.Notify(ev, Id("DropDown"), nullptr, false);
}
ZORVA_COMBO_THUNK(Pick) {
    ZORVA_COMBO_SELF;
    const int16_t index = args.Short();
    self->drop_down.Notify(
        ev, Id("pick"), [index](ArgumentList &a) { a.append(&index, tk_short); }, false);
}

// ---- Mode, colours, windows ----------------------------------------------------------------

ZORVA_COMBO_THUNK(SetMode) {
    ZORVA_COMBO_SELF;
    SomArgReader copy = args;
    const int32_t mode = copy.Long();
    CallParent("setMode", self, ev, args, result);
    self->list->SetSorted(false);
    if (mode == ZORVA_MODE_RUN) {
        if (self->list->list_index > 0)
            self->list->SelectItem(nullptr, self->list->list_index, nullptr);
        SetDropSize(self);
    }
}
ZORVA_COMBO_THUNK(SetDefaultColors) {
    ZORVA_COMBO_SELF;
    CallParentWith<uint32_t>("_set_ForeColor", self, ev, tk_ulong, IGUISystemColor(kColorText));
    CallParentWith<uint32_t>("_set_BackColor", self, ev, tk_ulong, IGUISystemColor(kColorBackground));
}
ZORVA_COMBO_THUNK(TheWindow) {
    ZORVA_COMBO_SELF;
    ZCComboBoxWindow *w = ComboBoxWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_COMBO_THUNK(TheComponent) {
    ZORVA_COMBO_SELF;
    ZCComboBoxWindow *w = ComboBoxWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
// The font's size fits the closed field to it.
ZORVA_COMBO_THUNK(PropertyChanged) {
    ZORVA_COMBO_SELF;
    SomArgReader copy = args;
    const int32_t id = copy.Long();
    CallParent("PropertyChanged", self, ev, args, result);
    constexpr int32_t kPropFont = 20019;
    if (id != kPropFont)
        return;
    int32_t needed = 0;
    if (ComboBoxWindowOf(self)) {
        StdFontObject *f = self->font && somIsObj(self->font) ? AsFont(self->font) : nullptr;
        needed = f ? pointsToPixelsY(static_cast<int32_t>(f->size)) + 1 : 0;
    } else {
        needed = CharHeight(self);
    }
    needed = pixelsToTwipsY(needed);
    if (self->height < needed || self->style != ZorvaComboBoxObject::kSimple)
        CallSomWith(self, ev, "_set_Height", tk_long, std::max(needed, self->height));
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaComboBoxObject *self = AsComboBox(self_object);
    if (self && !Raised(ev))
        if (ZCComboBoxWindow *w = ComboBoxWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetTop[] = "_set_Top", kSetLeft[] = "_set_Left",
               kSetWidth[] = "_set_Width";

// ---- Record --------------------------------------------------------------------------------

ZORVA_COMBO_THUNK(ComboSave) {
    ZORVA_COMBO_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        io.Put(static_cast<int16_t>(self->sorted ? 1 : 0));
        io.Put(static_cast<int16_t>(self->integral_height ? 1 : 0));
        io.Put(static_cast<int16_t>(self->style));
        status = io.status();
    }
    if (status == ZORVA_STREAM_OK)
        status = self->list->Save(stream, ev);
    PutResult(result, status);
}
ZORVA_COMBO_THUNK(ComboLoad) {
    ZORVA_COMBO_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        int16_t sorted = 0, integral = 0, style = 0;
        io.Get(&sorted) && io.Get(&integral) && io.Get(&style);
        status = io.status();
        // A style outside 0-2 is what no setter stores.
        if (status == ZORVA_STREAM_OK && (style < 0 || style > 2))
            status = ZORVA_STREAM_RANGE;
        if (status == ZORVA_STREAM_OK) {
            self->style = style;
            self->sorted = sorted != 0 ? 1 : 0;
            self->integral_height = integral != 0;
            self->list->Clear();
            status = self->list->Load(stream, ev);
        }
    }
    PutResult(result, status);
}

// ---- Palette -------------------------------------------------------------------------------

void PutText(ZorvaQPProperty *p, const std::string &text) {
    if (char *buffer = p->textBuffer())
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        p->setTextLength(static_cast<uint32_t>(text.size() + 1));
}

ZORVA_COMBO_THUNK(ComboGetProperty) {
    ZORVA_COMBO_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    switch (id) {
    case kPropIntegralHeight:
        p->setLongValue(self->integral_height ? 1 : 0);
        break;
    case kPropSorted:
        p->setLongValue(self->sorted);
        break;
    case kPropStyle:
        p->setLongValue(self->style);
        break;
    case kPropText: {
        const char *caption = nullptr;
        CallSom(self, ev, "_get_Caption", &caption);
        PutText(p, caption ? caption : "");
        break;
    }
    case kPropList:
        PutText(p, self->list->ListText());
        break;
    default:
        return CallParent("OnGetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}
ZORVA_COMBO_THUNK(ComboSetProperty) {
    ZORVA_COMBO_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const int32_t id = p ? p->propertyId() : 0;
    switch (id) {
    case kPropIntegralHeight:
        CallSomWith<uint8_t>(self, ev, "_set_IntegralHeight", tk_boolean, p->longValue() != 0);
        break;
    case kPropSorted:
        CallSomWith<uint8_t>(self, ev, "_set_Sorted", tk_boolean, static_cast<uint8_t>(p->longValue()));
        break;
    case kPropStyle:
        CallSomWith<int32_t>(self, ev, "_set_Style", tk_long, p->longValue());
        break;
    case kPropText: {
        const char *text = p->textBuffer();
        CallSomWith<const char *>(self, ev, "_set_Caption", tk_string, text ? text : "");
        break;
    }
    case kPropList:
        self->list->SetListText(p->textBuffer() ? p->textBuffer() : "");
        self->list->Render(Run(self) || self->style == ZorvaComboBoxObject::kSimple, self->name.str());
        break;
    default:
        return CallParent("OnSetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_COMBO_THUNK(ComboRefreshProperties) {
    ZORVA_COMBO_SELF;
    RefreshOwnProperties(self, ev, {kPropText, kPropStyle, kPropSorted, kPropIntegralHeight, kPropList});
    CallParent("RefreshProperties", self_object, ev, args, result);
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kAny{tk_any, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace combo_box_detail

ZorvaComboBoxObject::ZorvaComboBoxObject() {
    list = std::make_unique<ZCListData>(this, true);
    text = std::make_unique<ZCTextState>(&caption);
    SetDefaultColors();
}

void ZorvaComboBoxObject::Setup() {
    ZorvaControlObject::Setup();
    style = kDropDown;
    integral_height = true;
    sorted = 0;
    last_list_index = -1;
    list = std::make_unique<ZCListData>(this, true);
    text = std::make_unique<ZCTextState>(&caption);
    drop_down.listeners.removeAll();
    drop_down.firing = false;
    drop_down.removal_pending = false;
}

void ZorvaComboBoxObject::SetDefaultColors() {
    fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
    back = IGUISystemColor(IGUI_COLOR_ENTRY_BACKGROUND);
}

// The window is made twice the closed height (room for its list) and
// brought back to the closed height; in run mode the items are filled with
// the window's events off.
void ZorvaComboBoxObject::MakeWindow() {
    using namespace combo_box_detail;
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
    text->window = nullptr;
    DeleteView();
    const bool run = Run(this);
    const DWORD type = run ? (style == kSimple         ? CBS_SIMPLE
                              : style == kDropDownList ? CBS_DROPDOWNLIST
                                                       : CBS_DROPDOWN)
                           : (style == kSimple ? CBS_SIMPLE : CBS_DROPDOWN);
    const DWORD s = type | CBS_AUTOHSCROLL | (integral_height ? 0 : CBS_NOINTEGRALHEIGHT);
    int32_t m = 0;
    if (style != kSimple) {
        m = MinHeight(this);
        height = 2 * m;
    }
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCComboBoxWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom}, s);
    ZorvaAttachView(this, w);
    list->window = w;
    text->window = w->edit_handler.get();
    if (style != kSimple)
        height = MinHeight(this);
    const bool window_events = w->peer->eventsEnabled;
    if (run) {
        if (window_events)
            w->setEventsEnabled(false);
        list->SetSorted(sorted != 0);
        list->Render(true, name.str());
        if (list->list_index > 0)
            list->SelectItem(nullptr, list->list_index, nullptr);
        if (window_events)
            w->setEventsEnabled(true);
    } else {
        list->SetSorted(false);
        list->Render(style == kSimple, name.str());
    }
    if (style != kDropDownList && caption && !caption->empty())
        w->edit_handler->setText(caption->str());
    SetDropSize(this);
    PushControlWindowState(this, w->window.get(), w->peer.get());
    if (events) {
        events_enabled = true;
        w->setEventsEnabled(true);
    }
}

void ZorvaComboBoxObject::ModeChanged(bool run) {
    (void)run;
    if (ComboBoxWindowOf(this))
        Render();
}

SOMObject *NewComboBoxObject() { return new ZorvaComboBoxObject; }

void AddComboBoxMethods(SOMClass *c) {
    using namespace combo_box_detail;
    AddItemListMethods(c);
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec, &s = TC_string_rec, &l = TC_long_rec;
    c->AddMethod("_get_Style", &GetStyle, l, {});
    c->AddMethod("_set_Style", &SetStyle, v, {l});
    c->AddMethod("_get_IntegralHeight", &GetIntegralHeight, b, {});
    c->AddMethod("_set_IntegralHeight", &SetIntegralHeight, v, {b});
    c->AddMethod("_get_ListIndex", &GetListIndex, h, {});
    c->AddMethod("_set_ListIndex", &SetListIndex, v, {h});
    c->AddMethod("_get_Sorted", &GetSorted, b, {});
    c->AddMethod("_set_Sorted", &SetSorted, v, {b});
    c->AddMethod("_get_SelLength", &GetSelLength, l, {});
    c->AddMethod("_set_SelLength", &SetSelLength, v, {l});
    c->AddMethod("_get_SelStart", &GetSelStart, l, {});
    c->AddMethod("_set_SelStart", &SetSelStart, v, {l});
    c->AddMethod("_get_SelText", &GetSelText, s, {});
    c->AddMethod("_set_SelText", &SetSelText, v, {s});
    c->AddMethod("_get_Text", &GetText, s, {});
    c->AddMethod("_set_Text", &SetText, v, {s});
    c->AddMethod("Clear", &Clear, v, {});
    c->AddMethod("RemoveItem", &RemoveItem, v, {h});
    c->AddMethod("SelectItem", &SelectItem, v, {h, kAny});
    c->AddMethod("SelectItemString", &SelectItemString, h, {s, h});
    c->AddMethod("dropDown", &DropDown, v, {});
    c->AddMethod("setDropSize", &SetDropSizeThunk, v, {});
    c->AddMethod("pick", &Pick, v, {h});
    c->AddMethod("minHeight", &GetMinHeight, l, {});
    c->AddMethod("getTextComponent", &GetTextComponent, kPointer, {});
    c->AddMethod("_get_Caption", &GetCaption, s, {});
    c->AddMethod("_set_Caption", &SetCaption, v, {s});
    c->AddMethod("setMode", &SetMode, v, {l});
    c->AddMethod("_get_Height", &GetHeight, l, {});
    c->AddMethod("_set_Height", &SetHeight, v, {l});
    c->AddMethod("Move", &Move, v, {l, l, l, l});
    c->AddMethod("PropertyChanged", &PropertyChanged, v, {l});
    c->AddMethod("setDefaultColors", &SetDefaultColors, v, {});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &ComboSave, l, {kStream, b});
    c->AddMethod("Load", &ComboLoad, l, {kStream});
    c->AddMethod("OnGetProperty", &ComboGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &ComboSetProperty, b, {kPointer});
    c->AddMethod("RefreshProperties", &ComboRefreshProperties, v, {});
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
}

} // namespace zorva
