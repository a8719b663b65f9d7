// ZorvaTextBox: its properties, the minimum sizes and the scroll-bar
// threshold, the render of its window, its record and its palette answers.
#include "ide/controls/text_box.h"

#include <algorithm>
#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"
#include "ide/controls/stock_font.h"
#include "ide/controls/zc_buttons.h"
#include "ide/controls/zc_dialog.h"
#include "ide/controls/zc_text.h"
#include "outside/zvsomo10/zvsomo10.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace zorva {

namespace text_box_detail {

constexpr int32_t kPropAlignment = 20016, kPropMaxLength = 20035, kPropText = 20052, kPropHideSelection = 20053,
                  kPropLocked = 20054, kPropMultiLine = 20055, kPropScrollBars = 20056, kPropPasswordChar = 20058,
                  kPropFont = 20019;
constexpr int32_t kErrIndex = 503, kErrRange = ZORVA_ERR_RANGE, kErrRunTime = ZORVA_ERR_190;
constexpr int32_t kMinHeight = 300; // twips
constexpr uint16_t kMouseType = 3;

#define ZORVA_TEXT_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_TEXT_SELF                                                                                                \
    (void)ev;                                                                                                          \
    (void)result;                                                                                                      \
    (void)args;                                                                                                        \
    ZorvaTextBoxObject *self = AsTextBox(self_object);                                                                 \
    if (!self)                                                                                                         \
    return

SOMClass *Parent() { return ZorvaControlNewClass(0, 8); }

void CallParent(const char *method, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = Parent()->FindMethod(method); m && m->thunk)
        m->thunk(self, ev, args, result);
}

template <typename T> void CallParentWith(const char *method, SOMObject *self, Environment *ev, TCKind kind, T value) {
    SomArgWriter w;
    w.Append(kind, &value);
    CallParent(method, self, ev, SomArgReader(w.data(), w.size()), nullptr);
}

bool Raised(Environment *ev) { return ev && ev->major != NO_EXCEPTION; }
bool Run(ZorvaTextBoxObject *self) { return self->mode == ZORVA_MODE_RUN; }
void Raise(Environment *ev, int32_t code) {
    if (code)
        raiseScriptError(ev, code, nullptr, false);
}

bool TextBorder(ZorvaTextBoxObject *self) { return self->appearance == 1 || self->border_style == 1; }

// The metrics of the control's font (the screen's default font when
// default_font or the control has none).
TEXTMETRICA Metrics(ZorvaTextBoxObject *self, bool default_font) {
    HDC dc = GetDC(HWND());
    HGDIOBJ old{};
    StdFontObject *f = !default_font && self->font && somIsObj(self->font) ? AsFont(self->font) : nullptr;
    HFONT font = f ? f->RealisedFont().handle() : HFONT();
    if (font)
        old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (font)
        SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return tm;
}

int32_t MinHeight(ZorvaTextBoxObject *self) {
    StdFontObject *f = self->font && somIsObj(self->font) ? AsFont(self->font) : nullptr;
    const int32_t text = f ? pointsToPixelsY(static_cast<int32_t>(f->size + 1.0)) : 1;
    const int32_t border = TextBorder(self) ? Metrics(self, true).tmHeight / 2 + 2 : 2;
    return std::max(kMinHeight, pixelsToTwipsY(text + border));
}

int32_t MinWidth(ZorvaTextBoxObject *self) {
    const int32_t chars = Metrics(self, !TextBoxWindowOf(self)).tmAveCharWidth;
    const int32_t border = TextBorder(self) ? Metrics(self, true).tmAveCharWidth / 4 + 2 : 2;
    return pixelsToTwipsX(chars + border);
}

// One line plus a horizontal scroll bar, in twips.
int32_t BarThreshold(ZorvaTextBoxObject *self) {
    return MinHeight(self) + pixelsToTwipsY(GetSystemMetrics(SM_CYHSCROLL));
}

void PushWindow(ZorvaTextBoxObject *self) {
    if (ZCTextBoxWindow *w = TextBoxWindowOf(self))
        PushControlWindowState(self, w->window.get(), w->peer.get());
}

// A new height that crosses the scroll-bar threshold makes the window again
// (the bar comes or goes).
void CheckThreshold(ZorvaTextBoxObject *self, int32_t old_height, int32_t new_height) {
    if (self->scroll_bars < 1 || self->scroll_bars > 3 || !self->multi_line || !Run(self))
        return;
    const int32_t t = BarThreshold(self);
    if ((t >= new_height && t < old_height) || (t < new_height && t >= old_height))
        if (TextBoxWindowOf(self))
            self->Render();
}

void SetHeight(ZorvaTextBoxObject *self, Environment *ev, int32_t h) {
    h = std::max(h, MinHeight(self));
    const int32_t old = self->height;
    CallParentWith("_set_Height", self, ev, tk_long, h);
    if (Raised(ev))
        return;
    PushWindow(self);
    CheckThreshold(self, old, self->height);
}

void SetWidth(ZorvaTextBoxObject *self, Environment *ev, int32_t w) {
    CallParentWith("_set_Width", self, ev, tk_long, std::max(w, MinWidth(self)));
    if (!Raised(ev))
        PushWindow(self);
}

void Rerender(ZorvaTextBoxObject *self) {
    if (TextBoxWindowOf(self))
        self->Render();
}

// ---- Properties ----------------------------------------------------------------------------

ZORVA_TEXT_THUNK(GetAlignment) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->alignment);
}
ZORVA_TEXT_THUNK(SetAlignment) {
    ZORVA_TEXT_SELF;
    const int32_t v = args.Long();
    if (v < 0 || v > 2)
        return Raise(ev, kErrRange);
    self->alignment = v;
}
ZORVA_TEXT_THUNK(GetHideSelection) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->hide_selection);
}
ZORVA_TEXT_THUNK(SetHideSelection) {
    ZORVA_TEXT_SELF;
    self->hide_selection = args.Short() != 0 ? 1 : 0;
}
ZORVA_TEXT_THUNK(GetLocked) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->locked);
}
ZORVA_TEXT_THUNK(SetLocked) {
    ZORVA_TEXT_SELF;
    self->locked = args.Short() != 0 ? 1 : 0;
    if (ZCTextBoxWindow *w = TextBoxWindowOf(self))
        w->edit_handler->setReadOnly(self->locked != 0);
}
ZORVA_TEXT_THUNK(GetMultiLine) {
    ZORVA_TEXT_SELF;
    PutResult<uint8_t>(result, self->multi_line);
}
ZORVA_TEXT_THUNK(SetMultiLine) {
    ZORVA_TEXT_SELF;
    const uint8_t v = args.Boolean() != 0 ? 1 : 0;
    if (v == self->multi_line)
        return;
    self->multi_line = v;
    Rerender(self);
}
ZORVA_TEXT_THUNK(GetPasswordChar) {
    ZORVA_TEXT_SELF;
    PutResult<const char *>(result, self->password ? self->password->c_str() : nullptr);
}
ZORVA_TEXT_THUNK(SetPasswordChar) {
    ZORVA_TEXT_SELF;
    const char *v = args.String();
    if (v && *v)
        self->password = std::make_unique<std::string>(v);
    else
        self->password.reset();
    if (!Run(self))
        Rerender(self);
}
ZORVA_TEXT_THUNK(GetScrollBars) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->scroll_bars);
}
ZORVA_TEXT_THUNK(SetScrollBars) {
    ZORVA_TEXT_SELF;
    const int32_t v = args.Long();
    if (v == self->scroll_bars)
        return;
    if (Run(self) && TextBoxWindowOf(self))
        return Raise(ev, kErrRunTime);
    if (v < 0 || v > 3)
        return Raise(ev, kErrRange);
    self->scroll_bars = v;
    Rerender(self);
}
ZORVA_TEXT_THUNK(GetMaxLength) {
    ZORVA_TEXT_SELF;
    self->max_length = self->text->getMaxLength();
    PutResult(result, self->max_length);
}
ZORVA_TEXT_THUNK(SetMaxLength) {
    ZORVA_TEXT_SELF;
    int32_t stored = self->max_length;
    Raise(ev, self->text->setMaxLength(args.Long(), false, &stored));
    self->max_length = stored;
}
ZORVA_TEXT_THUNK(GetText) {
    ZORVA_TEXT_SELF;
    const char *t = self->text->getText();
    self->text_read = t ? t : "";
    PutResult<const char *>(result, t ? self->text_read.c_str() : nullptr);
}
ZORVA_TEXT_THUNK(SetText) {
    ZORVA_TEXT_SELF;
    Raise(ev, self->text->setText(args.String()));
}
ZORVA_TEXT_THUNK(GetCaption) {
    ZORVA_TEXT_SELF;
    GetText(self_object, ev, args, result);
}
ZORVA_TEXT_THUNK(GetSelStart) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->text->getSelStart());
}
ZORVA_TEXT_THUNK(SetSelStart) {
    ZORVA_TEXT_SELF;
    Raise(ev, self->text->setSelStart(args.Long()));
}
ZORVA_TEXT_THUNK(GetSelLength) {
    ZORVA_TEXT_SELF;
    PutResult(result, self->text->getSelLength());
}
ZORVA_TEXT_THUNK(SetSelLength) {
    ZORVA_TEXT_SELF;
    Raise(ev, self->text->setSelLength(args.Long()));
}

// In run mode with a window: the window's selection; else the text that
// waits for the next window.
const char *SelText(ZorvaTextBoxObject *self) {
    if (Run(self) && TextBoxWindowOf(self)) {
        const char *t = self->text->getSelText();
        self->selected_read = t ? t : "";
        return self->selected_read.empty() ? nullptr : self->selected_read.c_str();
    }
    return self->selected_pending && !self->selected_pending->empty() ? self->selected_pending->c_str() : nullptr;
}
ZORVA_TEXT_THUNK(GetSelText) {
    ZORVA_TEXT_SELF;
    PutResult(result, SelText(self));
}
ZORVA_TEXT_THUNK(SetSelText) {
    ZORVA_TEXT_SELF;
    const char *v = args.String();
    if (Run(self) && TextBoxWindowOf(self))
        return Raise(ev, self->text->setSelText(v));
    self->selected_pending = std::make_unique<std::string>(v ? v : "");
}

int32_t LineCount(ZorvaTextBoxObject *self) {
    int32_t n = 1;
    if (ZCTextBoxWindow *w = TextBoxWindowOf(self))
        n = std::max(1, w->edit_handler->lineCount());
    self->line_count = n;
    return n;
}
ZORVA_TEXT_THUNK(GetLineCount) {
    ZORVA_TEXT_SELF;
    PutResult(result, LineCount(self));
}
ZORVA_TEXT_THUNK(GetLine) {
    ZORVA_TEXT_SELF;
    const int32_t n = args.Long();
    if (n < 0 || n >= LineCount(self)) {
        Raise(ev, kErrIndex);
        return PutResult<const char *>(result, nullptr);
    }
    std::string line;
    if (ZCTextBoxWindow *w = TextBoxWindowOf(self)) {
        line = w->edit_handler->line(n);
    } else {
        const char *t = self->text->getText();
        line = t ? t : "";
    }
    self->line_text = std::make_unique<std::string>(line);
    PutResult<const char *>(result, self->line_text->c_str());
}

ZORVA_TEXT_THUNK(WithNameParent) {
    ZORVA_TEXT_SELF;
    const char *name = args.String();
    SOMObject *dialog = args.Object();
    CallSomWith(self, ev, "setName", tk_string, name ? name : "");
    SOMObject *old = nullptr;
    CallSomWith(self, ev, "setParent", tk_objref, dialog ? dialog->somHandle() : 0u, &old);
}
ZORVA_TEXT_THUNK(IsTextBorder) {
    ZORVA_TEXT_SELF;
    PutResult<uint8_t>(result, TextBorder(self) ? 1 : 0);
}
ZORVA_TEXT_THUNK(GetMinHeight) {
    ZORVA_TEXT_SELF;
    PutResult(result, MinHeight(self));
}
ZORVA_TEXT_THUNK(GetMinWidth) {
    ZORVA_TEXT_SELF;
    PutResult(result, MinWidth(self));
}
ZORVA_TEXT_THUNK(GetTextComponent) {
    ZORVA_TEXT_SELF;
    PutResult<void *>(result, self->text.get());
}
ZORVA_TEXT_THUNK(TheWindow) {
    ZORVA_TEXT_SELF;
    ZCTextBoxWindow *w = TextBoxWindowOf(self);
    PutResult<void *>(result, w ? w->window.get() : nullptr);
}
ZORVA_TEXT_THUNK(TheComponent) {
    ZORVA_TEXT_SELF;
    ZCTextBoxWindow *w = TextBoxWindowOf(self);
    PutResult<void *>(result, w ? static_cast<ZCBase *>(w->peer.get()) : nullptr);
}
ZORVA_TEXT_THUNK(IsInput) {
    ZORVA_TEXT_SELF;
    PutResult<uint8_t>(result, self->locked ? 0 : 1);
}
ZORVA_TEXT_THUNK(StandardMouseType) {
    ZORVA_TEXT_SELF;
    PutResult<uint16_t>(result, kMouseType);
}
ZORVA_TEXT_THUNK(SetDefaultColors) {
    ZORVA_TEXT_SELF;
    CallParentWith<uint32_t>("_set_ForeColor", self, ev, tk_ulong, IGUISystemColor(IGUI_COLOR_DIALOG_TEXT));
    CallParentWith<uint32_t>("_set_BackColor", self, ev, tk_ulong, IGUISystemColor(IGUI_COLOR_TEXT_BACKGROUND));
    PushWindow(self);
}
ZORVA_TEXT_THUNK(SetWidthThunk) {
    ZORVA_TEXT_SELF;
    SetWidth(self, ev, args.Long());
}
ZORVA_TEXT_THUNK(SetHeightThunk) {
    ZORVA_TEXT_SELF;
    SetHeight(self, ev, args.Long());
}
ZORVA_TEXT_THUNK(Move) {
    ZORVA_TEXT_SELF;
    const int32_t left = args.Long(), top = args.Long();
    int32_t width = args.Long(), height = args.Long();
    if (width != -1)
        width = std::max(width, MinWidth(self));
    if (height != -1)
        height = std::max(height, MinHeight(self));
    const int32_t old = self->height;
    SomArgWriter w;
    w.Append(tk_long, &left);
    w.Append(tk_long, &top);
    w.Append(tk_long, &width);
    w.Append(tk_long, &height);
    CallParent("Move", self, ev, SomArgReader(w.data(), w.size()), result);
    if (Raised(ev))
        return;
    PushWindow(self);
    CheckThreshold(self, old, self->height);
}
ZORVA_TEXT_THUNK(PropertyChanged) {
    ZORVA_TEXT_SELF;
    SomArgReader copy = args;
    const int32_t id = copy.Long();
    CallParent("PropertyChanged", self, ev, args, result);
    if (id != kPropFont)
        return;
    if (const int32_t m = MinHeight(self); self->height < m)
        CallParentWith("_set_Height", self, ev, tk_long, m);
    if (const int32_t m = MinWidth(self); self->width < m)
        CallParentWith("_set_Width", self, ev, tk_long, m);
    PushWindow(self);
}
// The border is a style of the window's creation: a new border makes the
// window again.
ZORVA_TEXT_THUNK(SetBorderStyle) {
    ZORVA_TEXT_SELF;
    const int16_t before = self->border_style;
    CallParent("_set_BorderStyle", self, ev, args, result);
    if (!Raised(ev) && before != self->border_style)
        Rerender(self);
}
ZORVA_TEXT_THUNK(RenderControl) {
    ZORVA_TEXT_SELF;
    self->Render();
}

// ---- Record --------------------------------------------------------------------------------

ZORVA_TEXT_THUNK(TextSave) {
    ZORVA_TEXT_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    int32_t status = 0;
    CallParent("Save", self, ev, args, &status);
    status = SaveStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        const int16_t lines = static_cast<int16_t>(self->line_count);
        RecordIO io(stream, ev);
        io.Put(static_cast<int16_t>(self->alignment));
        io.Put(static_cast<int16_t>(self->hide_selection ? 1 : 0));
        io.Put(lines);
        io.Put(static_cast<int16_t>(self->locked));
        self->max_length = self->text->getMaxLength();
        io.Put(self->max_length);
        io.Put(self->multi_line);
        io.Put(self->text->getSelLength());
        io.Put(self->text->getSelStart());
        const char *selected = SelText(self);
        // The one-byte length keeps at most 255 bytes of each text.
        io.PutText(1, selected ? selected : "");
        io.PutText(1, self->password ? *self->password : std::string());
        io.Put(static_cast<int16_t>(self->scroll_bars));
        status = io.status();
    }
    PutResult(result, status);
}

// Fields 5, 7 and 8 go straight to their places; the others only once the
// whole record was read.
ZORVA_TEXT_THUNK(TextLoad) {
    ZORVA_TEXT_SELF;
    SomArgReader copy = args;
    SOMObject *stream = copy.Object();
    const LoadRenderPause pause(self, ev);
    const bool events = self->events_enabled;
    if (events)
        CallSomWith<uint8_t>(self, ev, "enableEvents", tk_boolean, 0);
    int32_t status = 0;
    CallParent("Load", self, ev, args, &status);
    status = LoadStockBlocks(self, ev, stream, status);
    if (status == ZORVA_STREAM_OK) {
        RecordIO io(stream, ev);
        int16_t alignment = 0, hide = 0, lines = 0, locked = 0, bars = 0;
        uint8_t multi = 0;
        std::string selected, password;
        io.Get(&alignment) && io.Get(&hide) && io.Get(&lines) && io.Get(&locked) && io.Get(&self->max_length) &&
            io.Get(&multi) && io.Get(&self->pending_length) && io.Get(&self->pending_start) &&
            io.GetText(1, &selected) && io.GetText(1, &password) && io.Get(&bars);
        status = io.status();
        if (status == ZORVA_STREAM_OK) {
            self->alignment = alignment;
            self->hide_selection = hide != 0 ? 1 : 0;
            self->line_count = lines;
            self->locked = locked != 0 ? 1 : 0;
            self->multi_line = multi != 0 ? 1 : 0;
            if (!selected.empty())
                self->selected_pending = std::make_unique<std::string>(selected);
            if (password.empty())
                self->password.reset();
            else
                self->password = std::make_unique<std::string>(password);
            self->scroll_bars = bars;
        }
    }
    if (events)
        CallSomWith<uint8_t>(self, ev, "enableEvents", tk_boolean, 1);
    PutResult(result, status);
}

// ---- Palette -------------------------------------------------------------------------------

void PutText(ZorvaQPProperty *p, const std::string &text) {
    if (char *buffer = p->textBuffer())
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        p->setTextLength(static_cast<uint32_t>(text.size() + 1));
}

ZORVA_TEXT_THUNK(TextGetProperty) {
    ZORVA_TEXT_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    switch (p ? p->propertyId() : 0) {
    case kPropAlignment:
        p->setLongValue(self->alignment);
        break;
    case kPropMaxLength:
        p->setLongValue(self->max_length);
        break;
    case kPropHideSelection:
        p->setLongValue(self->hide_selection);
        break;
    case kPropLocked:
        p->setLongValue(self->locked);
        break;
    case kPropMultiLine:
        p->setLongValue(self->multi_line);
        break;
    case kPropScrollBars:
        p->setLongValue(self->scroll_bars);
        break;
    case kPropText: {
        const char *t = self->text->getText();
        PutText(p, t ? t : "");
        break;
    }
    case kPropPasswordChar:
        PutText(p, self->password ? *self->password : std::string());
        break;
    default:
        return CallParent("OnGetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}
ZORVA_TEXT_THUNK(TextSetProperty) {
    ZORVA_TEXT_SELF;
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    const char *text = p ? p->textBuffer() : nullptr;
    switch (p ? p->propertyId() : 0) {
    case kPropAlignment:
        CallSomWith<int32_t>(self, ev, "_set_Alignment", tk_long, p->longValue());
        break;
    case kPropMaxLength:
        CallSomWith<int32_t>(self, ev, "_set_MaxLength", tk_long, p->longValue());
        break;
    case kPropText:
        CallSomWith<const char *>(self, ev, "_set_Text", tk_string, text ? text : "");
        break;
    case kPropHideSelection:
        CallSomWith<int16_t>(self, ev, "_set_HideSelection", tk_short, static_cast<int16_t>(p->longValue()));
        break;
    case kPropLocked:
        CallSomWith<int16_t>(self, ev, "_set_Locked", tk_short, static_cast<int16_t>(p->longValue()));
        break;
    case kPropMultiLine:
        CallSomWith<uint8_t>(self, ev, "_set_MultiLine", tk_boolean, p->longValue() != 0);
        break;
    case kPropScrollBars:
        CallSomWith<int32_t>(self, ev, "_set_ScrollBars", tk_long, p->longValue());
        break;
    case kPropPasswordChar:
        CallSomWith<const char *>(self, ev, "_set_PasswordChar", tk_string, text ? text : "");
        break;
    default:
        return CallParent("OnSetProperty", self_object, ev, args, result);
    }
    PutResult<uint8_t>(result, 1);
}

template <const char *Name>
void ReachWindow(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result) {
    CallParent(Name, self_object, ev, args, result);
    ZorvaTextBoxObject *self = AsTextBox(self_object);
    if (self && !Raised(ev))
        PushWindow(self);
}
constexpr char kSetEnabled[] = "_set_Enabled", kSetVisible[] = "_set_Visible", kSetFore[] = "_set_ForeColor",
               kSetBack[] = "_set_BackColor", kSetTop[] = "_set_Top", kSetLeft[] = "_set_Left",
               kSetPointer[] = "_set_MousePointer";

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};
const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace text_box_detail

ZorvaTextBoxObject::ZorvaTextBoxObject() { Setup(); }

void ZorvaTextBoxObject::Setup() {
    ZorvaControlObject::Setup();
    property_mask = 255;
    appearance = 1;
    alignment = 0;
    hide_selection = 1;
    line_count = 0;
    locked = 0;
    multi_line = 1;
    scroll_bars = 0;
    max_length = 0;
    pending_length = pending_start = 0;
    password.reset();
    line_text.reset();
    selected_read.clear();
    selected_pending.reset();
    text = std::make_unique<ZCTextState>(&caption);
    SetDefaultColors();
}

void ZorvaTextBoxObject::SetDefaultColors() {
    fore = IGUISystemColor(IGUI_COLOR_DIALOG_TEXT);
    back = IGUISystemColor(IGUI_COLOR_TEXT_BACKGROUND);
}

// The window by the properties: an entry field with a password character,
// else a multi-line edit (single-line ones too); a window made again in run
// mode keeps the text and selection of the old one.
void ZorvaTextBoxObject::MakeWindow() {
    using namespace text_box_detail;
    ZCDialogClient *client = ClientOf(LiveDialog(parent));
    if (!client)
        return;
    const bool events = events_enabled;
    if (events) {
        events_enabled = false;
        if (peer)
            peer->setEventsEnabled(false);
    }
    const bool run = Run(this);
    if (TextBoxWindowOf(this)) {
        if (run) {
            text->getText();
            pending_start = text->getSelStart();
            pending_length = text->getSelLength();
        }
        DeleteView();
    }
    text->window = nullptr;
    const bool border = TextBorder(this);
    const ZorvaRectangle &pixels = PixelRectangle();
    const IRectangle r{pixels.left, pixels.top, pixels.right, pixels.bottom};
    ZCTextBoxWindow *w;
    if (password) {
        DWORD style = ES_AUTOHSCROLL | (border ? WS_BORDER : 0);
        style |= alignment == 1 ? ES_RIGHT : alignment == 2 ? ES_CENTER : ES_LEFT;
        if (run)
            style |= ES_PASSWORD;
        w = new ZCTextBoxWindow(true, id, client, this, r, style);
        if (run && !password->empty())
            SendMessageA(w->window->handle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>((*password)[0]), 0);
    } else {
        DWORD style = ES_LEFT | (border ? WS_BORDER : 0);
        bool wrap = false;
        const bool room = BarThreshold(this) < height;
        switch (scroll_bars) {
        case 1:
            if (run && room)
                style |= WS_HSCROLL;
            else if (!run)
                wrap = multi_line;
            break;
        case 2:
            wrap = multi_line;
            if (multi_line && run)
                style |= WS_VSCROLL;
            break;
        case 3:
            if (run) {
                if (room)
                    style |= WS_HSCROLL;
                if (multi_line)
                    style |= WS_VSCROLL;
            } else {
                wrap = multi_line;
            }
            break;
        default:
            wrap = multi_line;
            break;
        }
        if (!wrap)
            style |= ES_AUTOHSCROLL;
        w = new ZCTextBoxWindow(false, id, client, this, r, style);
        w->singleLine = !multi_line;
    }
    ZorvaAttachView(this, w);
    text->window = w->edit_handler.get();
    w->edit_handler->setReadOnly(locked != 0);
    Environment *ev = SOM_CreateLocalEnvironment();
    if (!multi_line || (password && !password->empty())) {
        SetWidth(this, ev, width);
        SetHeight(this, ev, height);
    }
    ApplyControlWindowState(this, w->window.get(), w->peer.get());
    if (run && max_length != 0)
        text->setMaxLength(max_length, true);
    if (selected_pending && !selected_pending->empty()) {
        text->setSelText(selected_pending->c_str());
        selected_pending.reset();
    } else {
        text->setSelStart(pending_start);
        if (pending_length != 0)
            text->setSelLength(pending_length);
    }
    somExceptionFree(ev);
    SOM_DestroyLocalEnvironment(ev);
    if (events) {
        events_enabled = true;
        w->setEventsEnabled(true);
    }
}

void ZorvaTextBoxObject::ModeChanged(bool run) {
    (void)run;
    if (TextBoxWindowOf(this))
        Render();
}

SOMObject *NewTextBoxObject() { return new ZorvaTextBoxObject; }

void AddTextBoxMethods(SOMClass *c) {
    using namespace text_box_detail;
    const TypeCodeRec &h = TC_short_rec, &v = TC_void_rec, &b = TC_boolean_rec, &s = TC_string_rec, &l = TC_long_rec;
    c->AddMethod("_get_Alignment", &GetAlignment, l, {});
    c->AddMethod("_set_Alignment", &SetAlignment, v, {l});
    c->AddMethod("_get_HideSelection", &GetHideSelection, h, {});
    c->AddMethod("_set_HideSelection", &SetHideSelection, v, {h});
    c->AddMethod("_get_LineCount", &GetLineCount, l, {});
    c->AddMethod("_get_Locked", &GetLocked, h, {});
    c->AddMethod("_set_Locked", &SetLocked, v, {h});
    c->AddMethod("_get_MultiLine", &GetMultiLine, b, {});
    c->AddMethod("_set_MultiLine", &SetMultiLine, v, {b});
    c->AddMethod("_get_PasswordChar", &GetPasswordChar, s, {});
    c->AddMethod("_set_PasswordChar", &SetPasswordChar, v, {s});
    c->AddMethod("_get_ScrollBars", &GetScrollBars, l, {});
    c->AddMethod("_set_ScrollBars", &SetScrollBars, v, {l});
    c->AddMethod("_get_SelLength", &GetSelLength, l, {});
    c->AddMethod("_set_SelLength", &SetSelLength, v, {l});
    c->AddMethod("_get_SelStart", &GetSelStart, l, {});
    c->AddMethod("_set_SelStart", &SetSelStart, v, {l});
    c->AddMethod("_get_SelText", &GetSelText, s, {});
    c->AddMethod("_set_SelText", &SetSelText, v, {s});
    c->AddMethod("_get_Text", &GetText, s, {});
    c->AddMethod("_set_Text", &SetText, v, {s});
    c->AddMethod("_get_MaxLength", &GetMaxLength, l, {});
    c->AddMethod("_set_MaxLength", &SetMaxLength, v, {l});
    c->AddMethod("GetLine", &GetLine, s, {l});
    c->AddMethod("withNameParent", &WithNameParent, v, {s, TypeCodeRec{tk_objref, tk_null, nullptr}});
    c->AddMethod("isTextBorder", &IsTextBorder, b, {});
    c->AddMethod("minHeight", &GetMinHeight, l, {});
    c->AddMethod("minWidth", &GetMinWidth, l, {});
    c->AddMethod("getTextComponent", &GetTextComponent, kPointer, {});
    c->AddMethod("getIWindow", &TheWindow, kPointer, {});
    c->AddMethod("getTheComponent", &TheComponent, kPointer, {});
    c->AddMethod("isInput", &IsInput, b, {});
    c->AddMethod("standardMouseType", &StandardMouseType, TC_ushort_rec, {});
    c->AddMethod("OnGetProperty", &TextGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &TextSetProperty, b, {kPointer});
    c->AddMethod("setDefaultColors", &SetDefaultColors, v, {});
    c->AddMethod("PropertyChanged", &PropertyChanged, v, {l});
    c->AddMethod("Save", &TextSave, l, {kStream, b});
    c->AddMethod("Load", &TextLoad, l, {kStream});
    c->AddMethod("Move", &Move, v, {l, l, l, l});
    c->AddMethod("_set_Width", &SetWidthThunk, v, {l});
    c->AddMethod("_set_Height", &SetHeightThunk, v, {l});
    c->AddMethod("_set_Caption", &SetText, v, {s});
    c->AddMethod("_get_Caption", &GetCaption, s, {});
    c->AddMethod("renderControl", &RenderControl, v, {});
    auto wrap = [c](const char *name, somMethodThunk thunk) {
        if (const SomMethodEntry *m = Parent()->FindMethod(name))
            c->AddMethod(name, thunk, m->result, m->args);
    };
    wrap("_set_BorderStyle", &SetBorderStyle);
    wrap(kSetEnabled, &ReachWindow<kSetEnabled>);
    wrap(kSetVisible, &ReachWindow<kSetVisible>);
    wrap(kSetFore, &ReachWindow<kSetFore>);
    wrap(kSetBack, &ReachWindow<kSetBack>);
    wrap(kSetTop, &ReachWindow<kSetTop>);
    wrap(kSetLeft, &ReachWindow<kSetLeft>);
    wrap(kSetPointer, &ReachWindow<kSetPointer>);
}

} // namespace zorva
