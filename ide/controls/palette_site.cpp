// What the base object answers the properties palette: its panels, the text
// lengths and values of Name and Description, changes made in the palette
// (validated through the base listeners), help and its registry key.
#include <cstring>

#include "ide/controls/classes.h"
#include "ide/controls/object.h"

namespace zorva {

namespace {

constexpr char kRegistrySubkey[] = "Software\\Zorva\\Components\\Quickpane\\2.1";
constexpr uint32_t kNameLength = 40;
constexpr uint32_t kDescriptionLength = 256;
constexpr uint32_t kOtherLength = 50;

#define ZORVA_SITE_THUNK(name) void name(SOMObject *self, Environment *ev, SomArgReader &args, void *result)

ZorvaQPProperty *PropertyOf(SomArgReader &args) { return static_cast<ZorvaQPProperty *>(args.Pointer()); }

bool ValidName(SOMObject *self, Environment *ev, const char *name) {
    ArgumentList a;
    a.appendTargetAndEnvironment(self, ev);
    a.append(&name, tk_string);
    uint8_t ok = 1;
    uint32_t length = a.used();
    somDispatch(self, Id("DoValidateNameChange"), &ok, a.close(), length);
    return ok != 0;
}

void PropertyChangedCall(SOMObject *self, Environment *ev, int32_t id) {
    ArgumentList a;
    a.appendTargetAndEnvironment(self, ev);
    a.append(&id, tk_long);
    uint32_t length = a.used();
    somDispatch(self, Id("DoPropertyChanged"), nullptr, a.close(), length);
}

ZORVA_SITE_THUNK(IsQPPanel) {
    (void)self;
    (void)ev;
    int32_t panel = args.Long();
    PutResult<uint8_t>(result, panel == ZORVA_PANEL_BASE_FIRST || panel == ZORVA_PANEL_BASE_SECOND);
}

// Without a palette connection (none exists yet) the default panel.
ZORVA_SITE_THUNK(GetDefaultPanelId) {
    (void)self;
    (void)ev;
    (void)args;
    PutResult<int32_t>(result, ZORVA_PANEL_DEFAULT);
}

ZORVA_SITE_THUNK(OnGetPropertyTextLength) {
    (void)self;
    (void)ev;
    if (ZorvaQPProperty *p = PropertyOf(args)) {
        int32_t id = p->propertyId();
        p->setLongValue(static_cast<int32_t>(id == ZORVA_PROP_NAME          ? kNameLength
                                             : id == ZORVA_PROP_DESCRIPTION ? kDescriptionLength
                                                                            : kOtherLength));
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_SITE_THUNK(OnGetProperty) {
    (void)ev;
    ZorvaObject *o = AsZorva(self);
    ZorvaQPProperty *p = PropertyOf(args);
    if (o && p && (p->propertyId() == ZORVA_PROP_NAME || p->propertyId() == ZORVA_PROP_DESCRIPTION)) {
        std::string text = p->propertyId() == ZORVA_PROP_NAME ? o->name.str()
                           : o->description                   ? o->description->str()
                                                              : std::string();
        if (char *buffer = p->textBuffer())
            std::memcpy(buffer, text.c_str(), text.size() + 1);
        else
            p->setTextLength(static_cast<uint32_t>(text.size() + 1));
    }
    PutResult<uint8_t>(result, 1);
}

ZORVA_SITE_THUNK(PropertyChanging) {
    int32_t id = args.Long();
    void *value = args.Pointer();
    bool ok = true;
    if (id == ZORVA_PROP_NAME)
        ok = ValidName(self, ev, static_cast<const char *>(value));
    if (ok) {
        ArgumentList a;
        a.appendTargetAndEnvironment(self, ev);
        a.append(&id, tk_long);
        a.append(&value, tk_pointer);
        uint8_t answer = 1;
        uint32_t length = a.used();
        somDispatch(self, Id("DoPropertyChanging"), &answer, a.close(), length);
        ok = answer != 0;
    }
    PutResult<uint8_t>(result, ok);
}

ZORVA_SITE_THUNK(OnSetProperty) {
    ZorvaQPProperty *p = PropertyOf(args);
    if (!p) {
        PutResult<uint8_t>(result, 0);
        return;
    }
    int32_t id = p->propertyId();
    const char *text = p->textBuffer();
    if (id == ZORVA_PROP_NAME) {
        if (!ValidName(self, ev, text ? text : "")) {
            PutResult<uint8_t>(result, 0);
            return;
        }
        ArgumentList a;
        a.appendTargetAndEnvironment(self, ev);
        a.append(&text, tk_string);
        uint32_t length = a.used();
        somDispatch(self, Id("setName"), nullptr, a.close(), length);
    } else if (id == ZORVA_PROP_DESCRIPTION) {
        ArgumentList a;
        a.appendTargetAndEnvironment(self, ev);
        a.append(&text, tk_string);
        uint32_t length = a.used();
        somDispatch(self, Id("setDescription"), nullptr, a.close(), length);
    }
    PropertyChangedCall(self, ev, id);
    PutResult<uint8_t>(result, 1);
}

ZORVA_SITE_THUNK(PropertyChanged) {
    PropertyChangedCall(self, ev, args.Long());
    (void)result;
}

// Refreshing needs a palette connection, which no object has yet.
ZORVA_SITE_THUNK(RefreshProperties) {
    (void)self;
    (void)ev;
    (void)args;
    (void)result;
}

ZORVA_SITE_THUNK(OnShowHelp) {
    (void)args;
    ArgumentList a;
    a.appendTargetAndEnvironment(self, ev);
    uint32_t window = 0;
    int32_t context = -1;
    const char *file = nullptr;
    a.append(&window, tk_ulong);
    a.append(&context, tk_long);
    a.append(&file, tk_string);
    uint32_t length = a.used();
    somDispatch(self, Id("showHelp"), result, a.close(), length);
}

ZORVA_SITE_THUNK(OnGetRegistrySubkey) {
    (void)self;
    (void)ev;
    if (auto *buffer = static_cast<char *>(args.Pointer()))
        std::memcpy(buffer, kRegistrySubkey, sizeof kRegistrySubkey);
    PutResult<uint8_t>(result, 1);
}

ZORVA_SITE_THUNK(GetResourceModule) {
    (void)self;
    (void)ev;
    (void)args;
    HMODULE module = ZorvaLanguageModule();
    PutResult(result, module);
}

const TypeCodeRec kSitePointer{tk_pointer, tk_null, nullptr};

} // namespace

void AddPaletteSiteMethods(SOMClass *c) {
    const TypeCodeRec &b = TC_boolean_rec;
    c->AddMethod("GetResourceModule", &GetResourceModule, kSitePointer, {});
    c->AddMethod("GetBitmapModule", &GetResourceModule, kSitePointer, {});
    c->AddMethod("GetDefaultPanelId", &GetDefaultPanelId, TC_long_rec, {});
    c->AddMethod("OnGetRegistrySubkey", &OnGetRegistrySubkey, b, {kSitePointer});
    c->AddMethod("OnShowHelp", &OnShowHelp, b, {});
    c->AddMethod("OnGetProperty", &OnGetProperty, b, {kSitePointer});
    c->AddMethod("OnSetProperty", &OnSetProperty, b, {kSitePointer});
    c->AddMethod("OnGetPropertyTextLength", &OnGetPropertyTextLength, b, {kSitePointer});
    c->AddMethod("RefreshProperties", &RefreshProperties, TC_void_rec, {});
    c->AddMethod("isQPPanel", &IsQPPanel, b, {TC_long_rec});
    c->AddMethod("PropertyChanging", &PropertyChanging, b, {TC_long_rec, kSitePointer});
    c->AddMethod("PropertyChanged", &PropertyChanged, TC_void_rec, {TC_long_rec});
}

} // namespace zorva
