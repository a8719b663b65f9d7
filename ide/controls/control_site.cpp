// What a control answers beyond its stock properties: the properties
// palette's questions for the stock properties (ids 255, 20002-20030), the
// event bracketing and help it shares with its dialog, CtlAboutBox, and its
// metaclass's binding of "dialog\control" paths and class icon.
#include <cstring>
#include <string>

#include "ide/controls/buttons.h"
#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/dialog.h"
#include "ide/controls/errors.h"
#include "ide/controls/module.h"
#include "outside/zvhlpo11/zvhlpo11.h"
#include "platform/kernel/module.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"

namespace zorva {

namespace control_site_detail {

// Property ids of the stock properties.
enum : int32_t {
    kPropCaption = 20002,
    kPropTabStop = 20003,
    kPropTabIndex = 20004,
    kPropEnabled = 20005,
    kPropVisible = 20006,
    kPropEditor = 20007,
    kPropAppearance = 20008,
    kPropBorderStyle = 20009,
    kPropBackColor = 20010,
    kPropMousePointer = 20011,
    kPropTop = 20012,
    kPropLeft = 20013,
    kPropWidth = 20014,
    kPropHeight = 20015,
    kPropFontName = 20017,
    kPropForeColor = 20018,
    kPropFontSize = 20019,
    kPropFontStyle = 20020,
    kPropHelpContext = 20030,
    kSpinFontSize = 11,
};
// Panels a control shows besides the base object's.
constexpr int32_t kPanels[] = {10001, 10002, 10005};
constexpr int32_t kCaptionLength = 256;
constexpr int32_t kGeometryLength = 8;
constexpr int32_t kSpinStep = 15; // twips

// The resource-information record the palette hands to CtlOnGetResInfo.
constexpr size_t kResModules = 4;
constexpr size_t kResCountAt = 20;
constexpr size_t kResTemplateAt = 24;
constexpr size_t kResByteAt = 44;
constexpr uint8_t kResByte = 3;
constexpr uint32_t kMaskAppearance = 0x80, kMaskFont = 0x04;
constexpr int32_t kTemplateBoth = 2019, kTemplateAppearance = 2018, kTemplateFont = 2017, kTemplatePlain = 2012;

constexpr char kControlsHelpFile[] = "zdco31en.hlp";
constexpr uint32_t kHelpForceFile = 9;
constexpr int32_t kHelpContextForMinusOne = 5;
constexpr int32_t kClassIconId = 9212;

#define ZORVA_CTL_SITE_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)

// The implementation a control's class inherits from the base object.
const SomMethodEntry *BaseMethod(const char *name) { return ZorvaBaseObjectNewClass(0, 8)->FindMethod(name); }

void CallBase(const char *name, SOMObject *self, Environment *ev, SomArgReader args, void *result) {
    if (const SomMethodEntry *m = BaseMethod(name); m && m->thunk)
        m->thunk(self, ev, args, result);
}

template <typename R> R CallWithPointer(SOMObject *target, Environment *ev, const char *method, void *value) {
    R answer{};
    CallSomWith(target, ev, method, tk_pointer, value, &answer);
    return answer;
}

bool IsFontProperty(int32_t id) { return id == kPropFontName || id == kPropFontSize || id == kPropFontStyle; }
bool IsGeometry(int32_t id) { return id >= kPropTop && id <= kPropHeight; }

const char *const kGeometrySetters[] = {"_set_Top", "_set_Left", "_set_Width", "_set_Height"};

int32_t *GeometryField(ZorvaControlObject *c, int32_t id) {
    switch (id) {
    case kPropTop:
        return &c->top;
    case kPropLeft:
        return &c->left;
    case kPropWidth:
        return &c->width;
    default:
        return &c->height;
    }
}

// A text answered as the base object answers Name: into the value object's
// buffer when it has one, else the length it needs.
void AnswerText(ZorvaQPProperty *p, const std::string &text) {
    if (char *buffer = p->textBuffer())
        std::memcpy(buffer, text.c_str(), text.size() + 1);
    else
        p->setTextLength(static_cast<uint32_t>(text.size() + 1));
}

// Colours travel as indexes of the palette's colour map, which only a
// palette connection has; without one the colour itself is the value.
int32_t ColorToPalette(const ZorvaControlObject *, uint32_t colour) { return static_cast<int32_t>(colour); }
uint32_t ColorFromPalette(const ZorvaControlObject *, int32_t value) { return static_cast<uint32_t>(value); }

ZORVA_CTL_SITE_THUNK(CtlOnGetProperty) {
    ZorvaControlObject *self = AsControl(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    if (!self || !p)
        return CallBase("OnGetProperty", self_object, ev, args, result);
    const int32_t id = p->propertyId();
    switch (id) {
    case ZORVA_PROP_SELECTOR:
        p->setLongValue(static_cast<int32_t>(self->somHandle()));
        break;
    case kPropCaption:
        AnswerText(p, self->caption ? self->caption->str() : std::string());
        break;
    case kPropTabStop:
        // Only input controls have a tab stop to show.
        p->setLongValue(IsInputControl(self) ? self->tab_stop : 0);
        break;
    case kPropTabIndex:
        p->setLongValue(self->tab_index);
        break;
    case kPropEnabled:
        p->setLongValue(self->enabled);
        break;
    case kPropVisible:
        p->setLongValue(self->visible);
        break;
    case kPropAppearance:
        p->setLongValue(self->appearance);
        break;
    case kPropBorderStyle:
        p->setLongValue(self->border_style);
        break;
    case kPropBackColor:
        p->setLongValue(ColorToPalette(self, self->back));
        break;
    case kPropForeColor:
        p->setLongValue(ColorToPalette(self, self->fore));
        break;
    case kPropMousePointer:
        p->setLongValue(self->mouse_pointer);
        break;
    case kPropHelpContext:
        p->setLongValue(self->help_context);
        break;
    default:
        if (IsGeometry(id)) {
            p->setLongValue(*GeometryField(self, id));
        } else if (IsFontProperty(id)) {
            if (self->font && somIsObj(self->font))
                CallWithPointer<uint8_t>(self->font, ev, "OnGetProperty", p);
        } else {
            return CallBase("OnGetProperty", self_object, ev, args, result);
        }
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_CTL_SITE_THUNK(CtlOnSetProperty) {
    ZorvaControlObject *self = AsControl(self_object);
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    if (!self || !p)
        return CallBase("OnSetProperty", self_object, ev, args, result);
    const int32_t id = p->propertyId();
    const int32_t value = p->longValue();
    switch (id) {
    case ZORVA_PROP_SELECTOR:
        if (ZorvaDialogObject *d = LiveDialog(self->parent))
            CallSomWith(d, ev, "setPropSelection", tk_long, value);
        break;
    case kPropCaption: {
        const char *text = p->textBuffer();
        CallSomWith(self, ev, "_set_Caption", tk_string, text ? text : "");
        break;
    }
    case kPropTabStop:
        CallSomWith<uint8_t>(self, ev, "_set_TabStop", tk_boolean, value != 0);
        break;
    case kPropTabIndex:
        CallSomWith(self, ev, "_set_TabIndex", tk_short, static_cast<int16_t>(value));
        break;
    case kPropEnabled:
        CallSomWith<uint8_t>(self, ev, "_set_Enabled", tk_boolean, value != 0);
        break;
    case kPropVisible:
        CallSomWith<uint8_t>(self, ev, "_set_Visible", tk_boolean, value != 0);
        break;
    case kPropEditor:
        CallSom(self, ev, "showPropertiesEditor", nullptr);
        break;
    case kPropAppearance:
        CallSomWith(self, ev, "_set_Appearance", tk_short, static_cast<int16_t>(value));
        break;
    case kPropBorderStyle:
        CallSomWith(self, ev, "_set_BorderStyle", tk_short, static_cast<int16_t>(value));
        break;
    case kPropBackColor:
        CallSomWith(self, ev, "_set_BackColor", tk_ulong, ColorFromPalette(self, value));
        break;
    case kPropForeColor:
        CallSomWith(self, ev, "_set_ForeColor", tk_ulong, ColorFromPalette(self, value));
        break;
    case kPropMousePointer:
        CallSomWith(self, ev, "_set_MousePointer", tk_short, static_cast<int16_t>(value));
        break;
    case kPropHelpContext:
        CallSomWith(self, ev, "_set_HelpContextID", tk_long, value);
        break;
    default:
        if (IsGeometry(id)) {
            CallSomWith(self, ev, kGeometrySetters[id - kPropTop], tk_long, value);
        } else if (IsFontProperty(id)) {
            if (self->font && somIsObj(self->font))
                CallWithPointer<uint8_t>(self->font, ev, "OnSetProperty", p);
        } else {
            return CallBase("OnSetProperty", self_object, ev, args, result);
        }
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_CTL_SITE_THUNK(CtlIsQPPanel) {
    int32_t panel = SomArgReader(args).Long();
    for (int32_t own : kPanels)
        if (panel == own)
            return PutResult<uint8_t>(result, 1);
    CallBase("isQPPanel", self_object, ev, args, result);
}

ZORVA_CTL_SITE_THUNK(CtlOnGetPropertyTextLength) {
    auto *p = static_cast<ZorvaQPProperty *>(SomArgReader(args).Pointer());
    if (p && p->propertyId() == kPropCaption) {
        p->setLongValue(kCaptionLength);
        return PutResult<uint8_t>(result, 1);
    }
    if (p && IsGeometry(p->propertyId())) {
        p->setLongValue(kGeometryLength);
        return PutResult<uint8_t>(result, 1);
    }
    CallBase("OnGetPropertyTextLength", self_object, ev, args, result);
}

// Options (connection, value): the object list needs the dialog's
// selection, the font lists the font; other ids have none.
ZORVA_CTL_SITE_THUNK(CtlGetPropertyOptions) {
    ZorvaControlObject *self = AsControl(self_object);
    SOMObject *connection = args.Object();
    auto *p = static_cast<ZorvaQPProperty *>(args.Pointer());
    if (self && p) {
        const int32_t id = p->propertyId();
        if (id == ZORVA_PROP_SELECTOR) {
            if (ZorvaDialogObject *d = LiveDialog(self->parent)) {
                std::string name = self->name.str();
                CallSomWith(d, ev, "getPropSelection", tk_string, name.c_str());
            }
        } else if ((id == kPropFontName || id == kPropFontSize) && self->font && somIsObj(self->font)) {
            ArgumentList a;
            a.appendTargetAndEnvironment(self->font, ev);
            uint32_t handle = connection ? connection->somHandle() : 0;
            a.append(&handle, tk_objref);
            a.append(&p, tk_pointer);
            uint32_t length = a.used();
            uint8_t answer = 0;
            somDispatch(self->font, Id("GetPropertyOptions"), &answer, a.close(), length);
        }
    }
    PutResult<uint8_t>(result, 1);
}

void CtlSpin(ZorvaControlObject *self, Environment *ev, SomArgReader &args, void *result, bool up) {
    SOMObject *connection = args.Object();
    int32_t id = args.Long();
    if (IsGeometry(id)) {
        int32_t v = *GeometryField(self, id) + (up ? kSpinStep : -kSpinStep);
        CallSomWith(self, ev, kGeometrySetters[id - kPropTop], tk_long, v);
    } else if ((id == kSpinFontSize || id == kPropFontSize) && self->font && somIsObj(self->font)) {
        ArgumentList a;
        a.appendTargetAndEnvironment(self->font, ev);
        uint32_t handle = connection ? connection->somHandle() : 0;
        a.append(&handle, tk_objref);
        a.append(&id, tk_long);
        uint32_t length = a.used();
        uint8_t answer = 0;
        somDispatch(self->font, Id(up ? "OnSpinUp" : "OnSpinDown"), &answer, a.close(), length);
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_CTL_SITE_THUNK(CtlOnSpinUp) {
    if (ZorvaControlObject *self = AsControl(self_object))
        CtlSpin(self, ev, args, result, true);
}
ZORVA_CTL_SITE_THUNK(CtlOnSpinDown) {
    if (ZorvaControlObject *self = AsControl(self_object))
        CtlSpin(self, ev, args, result, false);
}

// Fills the palette's resource-information record: the language library
// for every module, one entry, the panel template by the stock properties
// the control has.
ZORVA_CTL_SITE_THUNK(CtlOnGetResInfo) {
    (void)ev;
    ZorvaControlObject *self = AsControl(self_object);
    auto *record = static_cast<uint8_t *>(args.Pointer());
    if (self && record) {
        HMODULE module = ZorvaLanguageModule();
        static_assert(sizeof module == 4, "module handles are 32-bit words of the record");
        for (size_t i = 0; i < kResModules; ++i)
            std::memcpy(record + 4 * i, &module, sizeof module);
        const uint32_t count = 1;
        std::memcpy(record + kResCountAt, &count, sizeof count);
        // A stock kind shows its own panel; a plain control one by the stock
        // properties it has.
        const bool appearance = self->property_mask & kMaskAppearance, font = self->property_mask & kMaskFont;
        const StockKind *kind = StockKindOf(self->somGetClass());
        const int32_t dialog = kind                 ? kind->panel
                               : appearance && font ? kTemplateBoth
                               : appearance         ? kTemplateAppearance
                               : font               ? kTemplateFont
                                                    : kTemplatePlain;
        std::memcpy(record + kResTemplateAt, &dialog, sizeof dialog);
        record[kResByteAt] = kResByte;
    }
    PutResult<uint8_t>(result, 1);
}

// Event bracketing is shared with the dialog: entering or leaving an event
// of a control counts on its dialog too, and the dialog's count is the one
// that decides when a window may go.
ZORVA_CTL_SITE_THUNK(CtlDoEnterEvent) {
    CallBase("DoEnterEvent", self_object, ev, args, result);
    if (ZorvaControlObject *self = AsControl(self_object))
        if (ZorvaDialogObject *d = LiveDialog(self->parent))
            CallBase("DoEnterEvent", d, ev, args, nullptr);
}
ZORVA_CTL_SITE_THUNK(CtlDoExitEvent) {
    CallBase("DoExitEvent", self_object, ev, args, result);
    if (ZorvaControlObject *self = AsControl(self_object))
        if (ZorvaDialogObject *d = LiveDialog(self->parent))
            CallBase("DoExitEvent", d, ev, args, nullptr);
}
ZORVA_CTL_SITE_THUNK(CtlEventCount) {
    ZorvaControlObject *self = AsControl(self_object);
    ZorvaDialogObject *d = self ? LiveDialog(self->parent) : nullptr;
    CallBase("eventCount", d ? static_cast<SOMObject *>(d) : self_object, ev, args, result);
}

// Help (window, context, file): the controls' own help file unless one is
// named, the dialog's window when none is given, then the base object's
// help with context 5 for -1.
ZORVA_CTL_SITE_THUNK(CtlShowHelp) {
    ZorvaControlObject *self = AsControl(self_object);
    uint32_t window = static_cast<uint32_t>(args.Long());
    int32_t context = args.Long();
    const char *file = args.String();
    if (!file || !*file)
        file = kControlsHelpFile;
    if (window == 0 || window == 0xFFFFFFFFu) {
        ZorvaDialogObject *d = self ? LiveDialog(self->parent) : nullptr;
        window = d ? d->window_handle : self ? self->window_handle : 0;
    }
    static HMODULE help = LoadLibraryA("ZVHLPO11.DLL");
    // The help window's title ("Zorva Controls Help") has no room in the
    // request's 32-bit data word; the file is forced without it.
    if (auto fn = help ? reinterpret_cast<WinHelpXFn>(GetProcAddress(help, "WinHelpX")) : nullptr)
        fn(window, file, kHelpForceFile, 0);
    // -1 asks for the help of the control's kind.
    if (context == -1) {
        const StockKind *kind = self ? StockKindOf(self->somGetClass()) : nullptr;
        context = kind ? kind->help_context : kHelpContextForMinusOne;
    }
    SomArgWriter w;
    w.Append(tk_ulong, &window);
    w.Append(tk_long, &context);
    w.Append(tk_string, &file);
    CallBase("showHelp", self_object, ev, SomArgReader(w.data(), w.size()), result);
}

// The window went: the base object's bookkeeping; the control keeps no
// component of its own before it has a window.
ZORVA_CTL_SITE_THUNK(CtlViewDestroyed) {
    CallBase("viewDestroyed", self_object, ev, args, result);
    if (ZorvaControlObject *self = AsControl(self_object);
        self && self->window_handle == static_cast<uint32_t>(args.Long())) {
        self->window_handle = 0;
        // The generic component goes with the window it was made on.
        if (self->peer && IsGenericComponent(self->peer.get()))
            self->DeleteView();
    }
}

ZORVA_CTL_SITE_THUNK(CtlAboutBox) {
    (void)args;
    (void)result;
    ZorvaControlObject *self = AsControl(self_object);
    if (!self)
        return;
    IMessageBox box(nullptr);
    std::string title = self->name.str();
    box.setTitle(title.c_str());
    std::string text = self->description ? self->description->str() : std::string();
    box.show(text.c_str(), MB_OK | (self->help_context ? MB_HELP : 0));
    (void)ev;
}

// M_ZorvaControl: "dialog\control" binds the control of that name in the
// dialog of that name.
ZORVA_CTL_SITE_THUNK(CtlBindADTObject) {
    (void)self_object;
    (void)ev;
    const char *path = args.String();
    SOMObject *found = nullptr;
    const char *slash = path ? std::strchr(path, '\\') : nullptr;
    if (slash) {
        std::string dialog(path, static_cast<size_t>(slash - path));
        if (ZorvaDialogObject *d = LiveDialog(FindDialogByName(dialog.c_str())))
            if (ZCControls *list = d->Controls())
                found = list->findCtrlWithName(slash + 1);
    }
    PutResult(result, found);
}

// The class icon: loaded once per class from the language library.
ZORVA_CTL_SITE_THUNK(CtlClassIcon) {
    (void)ev;
    (void)args;
    auto *cls = static_cast<SOMClass *>(self_object);
    TraceMetaclass(cls, "clsIcon", __LINE__);
    static std::vector<std::pair<SOMClass *, HCURSOR>> icons;
    for (auto &[c, icon] : icons)
        if (c == cls)
            return PutResult(result, icon);
    HCURSOR icon = nullptr;
    const StockKind *kind = StockKindOf(cls);
    if (IResourceLibrary *language = LanguageLibrary()) {
        try {
            icon = language->loadPointer(kind ? kind->icon : kClassIconId);
        } catch (const IException &) {
            icon = nullptr; // no icon in the library: asked again never
        }
    }
    icons.emplace_back(cls, icon);
    PutResult(result, icon);
}

const TypeCodeRec kPointer{tk_pointer, tk_null, nullptr};

// The palette connection: the old one forgets the control as a site, the
// new one learns it.
void SiteCall(SOMObject *connection, Environment *ev, const char *method, SOMObject *site, void *result = nullptr) {
    if (!connection || !somIsObj(connection))
        return;
    SomArgWriter w;
    w.AppendTargetAndEnvironment(connection, ev);
    uint32_t handle = site->somHandle();
    w.Append(tk_objref, &handle);
    somDispatch(connection, Id(method), result, w.data(), w.size());
}
ZORVA_CTL_SITE_THUNK(CtlSetQPConnection) {
    (void)result;
    ZorvaControlObject *self = AsControl(self_object);
    SOMObject *connection = args.Object();
    if (!self || connection == self->connection)
        return;
    SiteCall(self->connection, ev, "removeSite", self);
    self->connection = connection;
    SiteCall(connection, ev, "addSite", self);
}
ZORVA_CTL_SITE_THUNK(CtlGetQPConnection) {
    (void)ev;
    (void)args;
    ZorvaControlObject *self = AsControl(self_object);
    PutResult<SOMObject *>(result, self ? self->connection : nullptr);
}
ZORVA_CTL_SITE_THUNK(CtlIsCurrentSite) {
    (void)args;
    ZorvaControlObject *self = AsControl(self_object);
    uint8_t current = 0;
    if (self)
        SiteCall(self->connection, ev, "isCurrentSite", self, &current);
    PutResult<uint8_t>(result, current);
}

} // namespace control_site_detail

void AddControlSiteMethods(SOMClass *c) {
    using namespace control_site_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &o = TC_Object_rec;
    c->AddMethod("OnGetProperty", &CtlOnGetProperty, b, {kPointer});
    c->AddMethod("OnSetProperty", &CtlOnSetProperty, b, {kPointer});
    c->AddMethod("isQPPanel", &CtlIsQPPanel, b, {l});
    c->AddMethod("OnGetPropertyTextLength", &CtlOnGetPropertyTextLength, b, {kPointer});
    c->AddMethod("GetPropertyOptions", &CtlGetPropertyOptions, b, {o, kPointer});
    c->AddMethod("OnSpinUp", &CtlOnSpinUp, b, {o, l});
    c->AddMethod("OnSpinDown", &CtlOnSpinDown, b, {o, l});
    c->AddMethod("OnGetResInfo", &CtlOnGetResInfo, b, {kPointer});
    c->AddMethod("DoEnterEvent", &CtlDoEnterEvent, v, {});
    c->AddMethod("DoExitEvent", &CtlDoExitEvent, v, {});
    c->AddMethod("eventCount", &CtlEventCount, l, {});
    c->AddMethod("showHelp", &CtlShowHelp, b, {TC_ulong_rec, l, TC_string_rec});
    c->AddMethod("viewDestroyed", &CtlViewDestroyed, v, {TC_ulong_rec});
    c->AddMethod("AboutBox", &CtlAboutBox, v, {});
    c->AddMethod("setQPConnection", &CtlSetQPConnection, v, {o});
    c->AddMethod("GetQPConnection", &CtlGetQPConnection, o, {});
    c->AddMethod("isCurrentSite", &CtlIsCurrentSite, b, {});
}

void AddControlMetaMethods(SOMClass *meta) {
    using namespace control_site_detail;
    meta->AddMethod("bindADTObject", &CtlBindADTObject, TC_Object_rec, {TC_string_rec});
    meta->AddMethod("clsIcon", &CtlClassIcon, kPointer, {});
}

} // namespace zorva
