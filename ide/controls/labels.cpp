// ZorvaLabel: its five properties, its caption with the mnemonic marker, the
// setters that reach its window, its record and its palette answers.
#include "ide/controls/labels.h"

#include <cctype>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "ide/controls/zc_labels.h"
#include "platform/user/controls/controls.h"

namespace zorva {

namespace labels_detail {

constexpr int32_t kPropAlignment = 20021, kPropUseMnemonic = 20022, kPropAutoSize = 20023, kPropWordWrap = 20024;

#define ZORVA_LABEL_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_LABEL_SELF                                                                                               \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    ZorvaLabelObject *self = AsLabel(self_object);                                                                     \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }

// Recreates the window from the properties when the label has one.
void Rerender(ZorvaLabelObject *self, Environment *ev) {
    if (LabelWindowOf(self))
        CallSom(self, ev, "renderControl", nullptr);
}

ZORVA_LABEL_THUNK(GetAlignment) {
    ZORVA_LABEL_SELF;
    (void)args;
    PutResult(result, self->alignment);
}
ZORVA_LABEL_THUNK(GetAutoSize) {
    ZORVA_LABEL_SELF;
    (void)args;
    PutResult(result, self->auto_size);
}
ZORVA_LABEL_THUNK(GetBackStyle) {
    ZORVA_LABEL_SELF;
    (void)args;
    PutResult(result, self->back_style);
}
ZORVA_LABEL_THUNK(GetUseMnemonic) {
    ZORVA_LABEL_SELF;
    (void)args;
    PutResult(result, self->use_mnemonic);
}
ZORVA_LABEL_THUNK(GetWordWrap) {
    ZORVA_LABEL_SELF;
    (void)args;
    PutResult(result, self->word_wrap);
}

// The library's alignment of a label's value: 0 left, 1 right, else centred.
int32_t LibraryAlignment(int16_t value) { return value == 0 ? 0 : value == 1 ? 3 : 2; }

// A wrapped label keeps its text at the left: the value is only stored.
ZORVA_LABEL_THUNK(SetAlignment) {
    ZORVA_LABEL_SELF;
    const int16_t v = args.Short();
    if (v == self->alignment)
        return;
    self->alignment = v;
    if (ZCLabelWindow *w = LabelWindowOf(self); w && self->word_wrap == 0)
        w->window->setAlignment(LibraryAlignment(v));
}
ZORVA_LABEL_THUNK(SetAutoSize) {
    ZORVA_LABEL_SELF;
    const int16_t v = args.Short();
    if (v == self->auto_size)
        return;
    self->auto_size = v;
    if (ZCLabelWindow *w = LabelWindowOf(self))
        w->autoSize();
}
ZORVA_LABEL_THUNK(SetBackStyle) {
    ZORVA_LABEL_SELF;
    self->back_style = args.Short();
}
ZORVA_LABEL_THUNK(SetUseMnemonic) {
    ZORVA_LABEL_SELF;
    const int16_t v = args.Short();
    if (v == self->use_mnemonic)
        return;
    self->use_mnemonic = v;
    Rerender(self, ev);
}
ZORVA_LABEL_THUNK(SetWordWrap) {
    ZORVA_LABEL_SELF;
    const int16_t v = args.Short();
    if (v == self->word_wrap)
        return;
    self->word_wrap = v;
    Rerender(self, ev);
}

// The initializer of a label made with its name and dialog.
ZORVA_LABEL_THUNK(WithNameParent) {
    ZORVA_LABEL_SELF;
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
}

// The script sees "&" as the marker; the window gets "~".
ZORVA_LABEL_THUNK(SetCaption) {
    ZORVA_LABEL_SELF;
    const char *given = args.String();
    const std::string text = given ? given : "";
    std::string copy = text;
    if (self->use_mnemonic)
        if (size_t at = copy.find('~'); at != std::string::npos)
            copy[at] = '&';
    SomArgWriter w;
    const char *p = copy.c_str();
    w.Append(tk_string, &p);
    CallParent("_set_Caption", self, ev, SomArgReader(w.data(), w.size()), result);
    ZCLabelWindow *window = LabelWindowOf(self);
    if (!window)
        return;
    if (self->use_mnemonic) {
        self->window_caption = std::make_unique<std::string>(LabelWindowCaption(text));
        window->window->setText(self->window_caption->c_str());
    } else {
        window->window->setText(self->caption ? self->caption->str().c_str() : "");
    }
    if (self->auto_size && !copy.empty())
        window->autoSize();
    if (self->auto_size || self->word_wrap)
        window->window->refresh();
}

// The control's setters that reach the window: the control's own setter,
// then (when it raised nothing) the window takes the state.
template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaLabelObject *self = AsLabel(self_object);
    if (self && !Raised(ev))
        if (ZCLabelWindow *w = LabelWindowOf(self))
            PushControlWindowState(self, w->window.get(), w->peer.get());
}
// Width and height refit an AutoSize label in run mode.
template <const char *Name> void ReachSize(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    ReachWindow<Name>(self_object, ev, args, result);
    ZorvaLabelObject *self = AsLabel(self_object);
    if (self && !Raised(ev) && self->auto_size && self->mode == ZORVA_MODE_RUN)
        if (ZCLabelWindow *w = LabelWindowOf(self))
            w->autoSize();
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetBorder[] = "_set_BorderStyle", kSetTop[] = "_set_Top",
               kSetLeft[] = "_set_Left", kSetWidth[] = "_set_Width", kSetHeight[] = "_set_Height", kMove[] = "Move",
               kSetPointer[] = "_set_MousePointer";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

ZORVA_LABEL_THUNK(TheWindow) {
    ZORVA_LABEL_SELF;
    (void)args;
    ZCLabelWindow *w = LabelWindowOf(self);
    PutResult<void *>(result, w ? static_cast<IWindow *>(w->window.get()) : nullptr);
}
ZORVA_LABEL_THUNK(TheComponent) {
    ZORVA_LABEL_SELF;
    (void)args;
    ZCLabelWindow *w = LabelWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}

// The control's record, then alignment, AutoSize, UseMnemonic, WordWrap,
// BackStyle.
ZORVA_LABEL_THUNK(LabelSave) {
    ZORVA_LABEL_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        for (int16_t v : {self->alignment, self->auto_size, self->use_mnemonic, self->word_wrap, self->back_style})
            io.Put(v);
        status = io.status();
    }
    PutResult(result, status);
}
// A short record keeps the fields read before it ended.
ZORVA_LABEL_THUNK(LabelLoad) {
    ZORVA_LABEL_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        for (int16_t *field :
             {&self->alignment, &self->auto_size, &self->use_mnemonic, &self->word_wrap, &self->back_style}) {
            int16_t v = 0;
            if (!io.Get(&v))
                break;
            *field = v;
        }
        status = io.status();
    }
    PutResult(result, status);
}

struct OwnProperty {
    int32_t id;
    int16_t ZorvaLabelObject::*field;
    const char *setter;
};
const OwnProperty kOwn[] = {{kPropAlignment, &ZorvaLabelObject::alignment, "_set_alignment"},
                            {kPropUseMnemonic, &ZorvaLabelObject::use_mnemonic, "_set_UseMnemonic"},
                            {kPropAutoSize, &ZorvaLabelObject::auto_size, "_set_AutoSize"},
                            {kPropWordWrap, &ZorvaLabelObject::word_wrap, "_set_WordWrap"}};

const OwnProperty *FindOwn(int32_t id) {
    for (const OwnProperty &p : kOwn)
        if (p.id == id)
            return &p;
    return nullptr;
}

ZORVA_LABEL_THUNK(LabelGetProperty) {
    ZorvaLabelObject *self = AsLabel(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const OwnProperty *own = p ? FindOwn(p->propertyId()) : nullptr;
    if (!self || !own)
        return CallParent("OnGetProperty", self_object, ev, args, result);
    p->setLongValue(self->*(own->field));
    PutResult<uint8_t>(result, 1);
}
ZORVA_LABEL_THUNK(LabelSetProperty) {
    ZorvaLabelObject *self = AsLabel(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const OwnProperty *own = p ? FindOwn(p->propertyId()) : nullptr;
    if (!self || !own)
        return CallParent("OnSetProperty", self_object, ev, args, result);
    CallSomWith<int16_t>(self, ev, own->setter, tk_short, static_cast<int16_t>(p->longValue()));
    PutResult<uint8_t>(result, 1);
}

// The pointer shown over the label's window in the editor.
void LabelEditPointer(SOMObject *self_object, Environment *, SomArgReader &args, void *) {
    ZorvaLabelObject *self = AsLabel(self_object);
    const int16_t value = args.Short();
    if (ZCLabelWindow *w = self ? LabelWindowOf(self) : nullptr)
        w->peer->mouse.setEditPointer(value);
}

} // namespace labels_detail

std::string LabelWindowCaption(const std::string &caption) {
    std::string text = caption;
    for (char marker : {'_', '&'})
        if (size_t at = text.find(marker); at != std::string::npos)
            text[at] = '~';
    return text;
}

char LabelMnemonic(const std::string &caption) {
    size_t at = caption.find('&');
    if (at == std::string::npos)
        at = caption.find('_');
    if (at == std::string::npos || at + 1 >= caption.size())
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[at + 1])));
}

void ZorvaLabelObject::Setup() {
    ZorvaControlObject::Setup();
    alignment = 0;
    auto_size = 0;
    back_style = 1;
    use_mnemonic = 1;
    word_wrap = 1;
    window_caption.reset();
}

// The window's style from the properties: a wrapped label is always
// left-aligned; without UseMnemonic "&" is plain text.
void ZorvaLabelObject::MakeWindow() {
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    if (events) {
        events_enabled = false;
        if (peer)
            peer->setEventsEnabled(false);
    }
    DeleteView();
    DWORD style = alignment == 0 ? SS_LEFTNOWORDWRAP : alignment == 1 ? SS_RIGHT : SS_CENTER;
    if (word_wrap)
        style = SS_LEFT;
    if (!use_mnemonic)
        style |= SS_NOPREFIX;
    const ZorvaRectangle &pixels = PixelRectangle();
    auto *w =
        new ZCLabelWindow(id, client, this, IRectangle{pixels.left, pixels.top, pixels.right, pixels.bottom}, style);
    ZorvaAttachView(this, w);
    ApplyControlWindowState(this, w->window.get(), w->peer.get());
    if (auto_size)
        w->autoSize();
    if (events) {
        events_enabled = true;
        w->setEventsEnabled(true);
    }
}

SOMObject *NewLabelObject() { return new ZorvaLabelObject; }

void AddLabelMethods(SOMClass *c) {
    using namespace labels_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec;
    c->AddMethod("_set_alignment", &SetAlignment, v, {h});
    c->AddMethod("_get_alignment", &GetAlignment, h, {});
    c->AddMethod("_set_AutoSize", &SetAutoSize, v, {h});
    c->AddMethod("_get_AutoSize", &GetAutoSize, h, {});
    c->AddMethod("_set_BackStyle", &SetBackStyle, v, {h});
    c->AddMethod("_get_BackStyle", &GetBackStyle, h, {});
    c->AddMethod("_set_UseMnemonic", &SetUseMnemonic, v, {h});
    c->AddMethod("_get_UseMnemonic", &GetUseMnemonic, h, {});
    c->AddMethod("_set_WordWrap", &SetWordWrap, v, {h});
    c->AddMethod("_get_WordWrap", &GetWordWrap, h, {});
    c->AddMethod("withNameParent", &WithNameParent, v, {TC_string_rec, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("_set_Caption", &SetCaption, v, {TC_string_rec});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("Save", &LabelSave, TC_long_rec, {kStream, b});
    c->AddMethod("Load", &LabelLoad, TC_long_rec, {kStream});
    c->AddMethod("OnGetProperty", &LabelGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &LabelSetProperty, b, {kPointer});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetBorder, &ReachWindow<kSetBorder>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetWidth, &ReachSize<kSetWidth>);
    wrap(kSetHeight, &ReachSize<kSetHeight>);
    wrap(kMove, &ReachSize<kMove>);
    wrap(kSetPointer, &ReachWindow<kSetPointer>);
    wrap("setEditPointer", &LabelEditPointer);
}

} // namespace zorva
