// The property handlers of pictures, OLE objects, lines and table objects,
// and the set handlers of buttons, picture fields and check boxes.
#include "kestrane/palette/object_handlers.h"

#include <cstring>
#include <string>

#include "kestrane/formview/checkbox.h"
#include "kestrane/formview/design_common.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewhit.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/answers.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/colours.h"
#include "kestrane/palette/field_handlers.h"
#include "kestrane/palette/field_panel.h"
#include "kestrane/palette/selection_ops.h"
#include "kestrane/palette/selection_walk.h"
#include "kestrane/palette/shape_handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/palette/view_handlers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/winmgr/app.h"
#include "platform/user/paint.h"
#include "platform/user/user.h"
#include "zvsqry01/services.h"

namespace object_page {

constexpr int32_t kPanelSetPicture = 70, kPanelSetOle = 71, kPanelSetLine = 72, kPanelSetSeveralOle = 38;
constexpr int kOleCaptionText = 9020;
constexpr uint16_t kTableOptionsMessage = 102;
constexpr uint16_t kTablePartMessage = 92;
constexpr uint32_t kTableOptionsSet = 0x2000, kTableActivePart = 0x0040;
constexpr uint16_t kTableFlagsBit6 = 0x40;
constexpr uint16_t kPictureOptionFit = 0x4, kPictureOptionBit3 = 0x8, kPictureOptionBit0 = 0x1;
constexpr uint16_t kPictureOptionBits = kPictureOptionFit | kPictureOptionBit3 | kPictureOptionBit0;
// The alignment button's icons for a fitted picture and for one that is not.
constexpr LPARAM kFitIconShown = 29994, kFitIconHidden = 29993;
constexpr uint16_t kLookMessage = 117;
constexpr uint16_t kListKindBits = 0x0300;

using selection_walk::CheckGroup;
using selection_walk::Context;
using selection_walk::Selected;
using selection_walk::SeveralOrGroup;

uint16_t LastObject() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    return t ? t->lastObject : 0;
}

// The resynchronisation of the palette after the request.
void AskResync() {
    PaletteBridge &b = Bridge();
    if (b.shown)
        b.shown *= 2;
}

// A panel-set answer after the shape handler's summary.
intptr_t PanelSetAfterShape(RequestContext *c, int32_t code) {
    GetShapeProperty(c);
    answer::Value(c, PaletteStateBlock() ? code : kNoPanelSet);
    return 0;
}

// The check box's texts replaced: label, then the checked and unchecked
// values (null: keep the current one).
intptr_t ReplaceCheckBoxTexts(DesignObject *o, const char *label, const char *on, const char *off) {
    const std::string keepLabel = CheckBoxText(o, kCbLabelOffset);
    const std::string keepOn = CheckBoxText(o, kCbOnTextOffset);
    const std::string keepOff = CheckBoxText(o, kCbOffTextOffset);
    uint8_t *block =
        AllocFieldObjectData(reinterpret_cast<const uint8_t *>(o->kindData), label ? label : keepLabel.c_str(),
                             on ? on : keepOn.c_str(), off ? off : keepOff.c_str());
    if (!block) {
        HandleEmergencyMessages(3);
        return kSetChanged;
    }
    // The old block goes back with the join's sub-heap.
    o->kindData = reinterpret_cast<uintptr_t>(block);
    return kSetChanged;
}

const char *TextOf(intptr_t value) { return value ? reinterpret_cast<const char *>(value) : ""; }

void RedrawPaletteSelectionImpl() {
    const PaletteContext &c = Context();
    ViewData *v = View();
    switch (c.kind) {
    case kSelectSeveral:
        if (CurrentObjectTable()) {
            selection_walk::Forward(
                [](uint16_t i, DesignObject *) { SendObjectDrawMessage(i, ObjMsgInvalidate, kInvalidateOuter, 0); });
            return;
        }
        break;
    case kSelectOne:
    case kSelectGroup:
    case kSelectEdited:
        if (v && c.object && Selected()) {
            SendObjectDrawMessage(c.object, ObjMsgInvalidate, kInvalidateOuter, 0);
            return;
        }
        break;
    case kSelectArea:
        if (PaletteState *s = PaletteStateBlock()) {
            RedrawViewArea(s->selectedArea);
            return;
        }
        break;
    default:
        break;
    }
    if (HWND w = AppState().activeViewWindow)
        InvalidateRect(w, nullptr, TRUE);
}

intptr_t GetPicturePropertyImpl(RequestContext *context) {
    if (!answer::Begin(context))
        return 0;
    if (context->request->id == kPanelSetProperty)
        return PanelSetAfterShape(context, kPanelSetPicture);
    return GetShapeProperty(context);
}

intptr_t GetLinePropertyImpl(RequestContext *context) {
    if (!answer::Begin(context))
        return 0;
    if (context->request->id == kPanelSetProperty)
        return PanelSetAfterShape(context, kPanelSetLine);
    return GetShapeProperty(context);
}

intptr_t GetOleObjectPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    switch (r->id) {
    case kPanelSetProperty:
        return PanelSetAfterShape(context, Context().kind == kSelectSeveral ? kPanelSetSeveralOle : kPanelSetOle);
    case kPropOleCaption: {
        // The items' user type is not to be had until OLE items exist: the
        // caption takes the empty type.
        std::string format = LoadTextString(kOleCaptionText).substr(0, 100);
        if (format.empty()) {
            answer::Text(context, " ");
            return 0;
        }
        const size_t at = format.find("%s");
        if (at != std::string::npos)
            format.erase(at, 2);
        answer::Text(context, format.c_str());
        return 0;
    }
    default:
        // Until OLE items exist their properties are not available.
        answer::NotAvailable(context);
        return 0;
    }
}

intptr_t GetTableObjectPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return 0;
    DesignObject *o = Selected();
    switch (r->id) {
    case kPropTableRows: {
        context->status = kRequestAnswered;
        uint32_t value = 0;
        if (!o || !SendObjectMessage(o, kTableOptionsMessage, kMsgQuery, reinterpret_cast<uintptr_t>(&value))) {
            answer::NotAvailable(context);
        } else if ((value & 0xFFFF) == 0xFFFF) {
            answer::Mixed(context);
            context->status = kRequestAnswered;
        } else {
            answer::Value(context, value < 7 ? intptr_t(value) : intptr_t(value) - 8);
        }
        return 0;
    }
    case kPropTableHeadings: {
        context->status = kRequestAnswered;
        uint32_t value = 0;
        if (!o || !(SendObjectMessage(o, kTablePartMessage, kMsgQuery, 0) & kTableFlagsBit6) ||
            !SendObjectMessage(o, kTableOptionsMessage, kMsgQuery | kTableActivePart,
                               reinterpret_cast<uintptr_t>(&value))) {
            answer::NotAvailable(context);
        } else if ((value & 0xFFFF) == 0xFFFF) {
            answer::Value(context, -1);
        } else {
            answer::Value(context, value == 0 ? 285 : 284);
        }
        return 0;
    }
    default:
        // The rest waits for the static table object.
        answer::NotAvailable(context);
        return 0;
    }
}

intptr_t SetButtonPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    if (r->id != kPropButtonLabel)
        return SetFieldBoxProperty(context);
    DesignObject *o = Selected();
    if (SeveralOrGroup() || !o)
        return kSetChanged;
    const char *text = TextOf(r->value);
    const size_t length = std::strlen(text);
    void *block = o->kindData
                      ? SubReAlloc(reinterpret_cast<void *>(o->kindData), uint32_t(length + 2), kSubZeroFill | 0x02)
                      : nullptr;
    if (!block)
        return kSetChanged; // the label stays as it was
    std::memcpy(block, text, length + 1);
    o->kindData = reinterpret_cast<uintptr_t>(block);
    return kSetChanged;
}

intptr_t SetPictureFieldPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    PaletteState *s = PaletteStateBlock();
    if (!s)
        return kSetUnchanged;
    uint16_t bits = s->commonFlagWord, mask = 0;
    switch (r->id) {
    case kPropPictureAlignment:
        // The palette hands over its picture-options page.
        TakePicturePanel(HWND::FromValue(uint32_t(uintptr_t(r->value))), bits);
        return kSetUnchanged;
    case kPropPictureFit:
        bits = r->value == 82 ? uint16_t(bits | kPictureOptionFit) : uint16_t(bits & ~kPictureOptionFit);
        mask = kPictureOptionFit;
        // The button shows whether the picture is fitted.
        if (HWND button = PictureAlignButton())
            SendMessageA(button, WM_COMMAND, 1, (bits & kPictureOptionFit) ? kFitIconShown : kFitIconHidden);
        break;
    case kPropPictureBit3:
        bits = r->value ? uint16_t(bits | kPictureOptionBit3) : uint16_t(bits & ~kPictureOptionBit3);
        mask = kPictureOptionBit3;
        break;
    case kPropPictureBit0:
        bits = r->value ? uint16_t(bits | kPictureOptionBit0) : uint16_t(bits & ~kPictureOptionBit0);
        mask = kPictureOptionBit0;
        break;
    default:
        return SetFieldBoxProperty(context);
    }
    if (!SeveralOrGroup()) {
        SetSelectionFlags(uint16_t(bits & kPictureOptionBits), mask, LastObject());
        PropertyRequest panel;
        panel.id = kPanelSetProperty;
        panel.status = kRequestAnswered;
        RequestContext inner{&panel, kRequestInternal};
        GetPictureFieldProperty(&inner);
    }
    return kSetChanged;
}

intptr_t SetCheckBoxPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    DesignObject *o = Selected();
    const bool single = !SeveralOrGroup() && o;
    const intptr_t value = r->value;
    switch (r->id) {
    case kPropButtonLabel:
        return single ? ReplaceCheckBoxTexts(o, TextOf(value), nullptr, nullptr) : intptr_t(kSetChanged);
    case kPropCheckedText:
        return single ? ReplaceCheckBoxTexts(o, nullptr, TextOf(value), nullptr) : intptr_t(kSetChanged);
    case kPropUncheckedText:
        return single ? ReplaceCheckBoxTexts(o, nullptr, nullptr, TextOf(value)) : intptr_t(kSetChanged);
    case kPropLabelColour: {
        PaletteState *s = PaletteStateBlock();
        if (value == -2 || !s)
            return kSetDrawn;
        ObjectDrawStyle style{};
        style.textColour = s->summary.style.textColour = GetPaletteColorRgb(int32_t(value));
        s->summary.styleAgree.textColour = 0xFF;
        ApplyStyleMaskToSelection(style, kCopyTextColour, selection_walk::Start(), ObjMsgDrawStyle);
        return kSetDrawn;
    }
    case kPropListKind: {
        if (!(single || CheckGroup()))
            return kSetChanged;
        SetAreaOriginFromRef(o->area);
        SendObjectDrawMessage(Context().object, ObjMsgDrawHandles, 0, 0);
        if (value == 125 || value == 124) {
            if (FormViewServices().editButtonValues)
                FormViewServices().editButtonValues(o, value == 125 ? 1 : 2);
        } else if (FormViewServices().convertButtonsToField && FormViewServices().convertButtonsToField(o)) {
            // The field box that took the buttons' place is the selection.
            const uint16_t kind = value == 121 ? 0x300 : value == 122 ? 0x100 : value == 123 ? 0x200 : 0;
            const uint16_t box = FirstSelectedObject(nullptr);
            if (DesignObject *b = ObjectAt(box)) {
                b->flags = uint16_t((b->flags & ~kListKindBits) | kind);
                SendObjectDrawMessage(box, ObjMsgInvalidate, kInvalidateOuter, 0);
            }
        }
        AskResync();
        return kSetUnchanged;
    }
    case kPropValueList:
        if (!(single || CheckGroup()))
            return kSetChanged;
        if (FormViewServices().editButtonValues)
            FormViewServices().editButtonValues(o, 0);
        AskResync();
        if (HWND w = AppState().activeViewWindow)
            InvalidateRect(w, nullptr, TRUE);
        return kSetUnchanged;
    case kPropLook:
    case kPropLookAgain: {
        if (value >= 0 && value <= 2) {
            auto setLook = [&](DesignObject *object) {
                object->style.lineStyle = int32_t(value);
                SendObjectMessage(object, kLookMessage, kMsgSet, uintptr_t(value));
            };
            if (Context().kind != kSelectSeveral) {
                if (o)
                    setLook(o);
            } else {
                selection_walk::Forward([&](uint16_t, DesignObject *each) { setLook(each); });
            }
        }
        RedrawPaletteSelection();
        return kSetUnchanged;
    }
    default:
        return SetFieldBoxProperty(context);
    }
}

intptr_t SetTableObjectPropertyImpl(RequestContext *context) {
    PropertyRequest *r = answer::Begin(context);
    if (!r)
        return kSetUnchanged;
    DesignObject *o = Selected();
    switch (r->id) {
    case kPropTableRows:
        if (o)
            SendObjectMessage(o, kTableOptionsMessage, kTableOptionsSet, uintptr_t(r->value));
        if (r->value >= 8)
            r->value -= 8;
        return kSetChanged;
    case kPropTableHeadings:
        if (o)
            SendObjectMessage(o, kTableOptionsMessage, kTableOptionsSet | kTableActivePart, r->value == 284 ? 1 : 0);
        return kSetChanged;
    default:
        // The rest waits for the static table object.
        return kSetUnchanged;
    }
}

} // namespace object_page

void InstallObjectHandlers() {
    PaletteHandlerTable &h = PaletteHandlers();
    h.family[kFamilyPicture].get = GetPictureProperty;
    h.family[kFamilyOleObject].get = GetOleObjectProperty;
    h.family[kFamilyLine].get = GetLineProperty;
    h.family[kFamilyTableObject].get = GetTableObjectProperty;
    h.family[kFamilyTableObject].set = SetTableObjectProperty;
    h.family[kFamilyButton].set = SetButtonProperty;
    h.family[kFamilyPictureField].set = SetPictureFieldProperty;
    h.family[kFamilyCheckBox].set = SetCheckBoxProperty;
}

void RedrawPaletteSelection() { object_page::RedrawPaletteSelectionImpl(); }
intptr_t GetPictureProperty(RequestContext *context) { return object_page::GetPicturePropertyImpl(context); }
intptr_t GetLineProperty(RequestContext *context) { return object_page::GetLinePropertyImpl(context); }
intptr_t GetOleObjectProperty(RequestContext *context) { return object_page::GetOleObjectPropertyImpl(context); }
intptr_t GetTableObjectProperty(RequestContext *context) { return object_page::GetTableObjectPropertyImpl(context); }
intptr_t SetButtonProperty(RequestContext *context) { return object_page::SetButtonPropertyImpl(context); }
intptr_t SetPictureFieldProperty(RequestContext *context) { return object_page::SetPictureFieldPropertyImpl(context); }
intptr_t SetCheckBoxProperty(RequestContext *context) { return object_page::SetCheckBoxPropertyImpl(context); }
intptr_t SetTableObjectProperty(RequestContext *context) { return object_page::SetTableObjectPropertyImpl(context); }
