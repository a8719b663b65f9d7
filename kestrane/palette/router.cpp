// The object selection request router.
#include "kestrane/palette/router.h"

#include "kestrane/formview/objtable.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/state.h"

namespace {

constexpr uint16_t kSeveralZeroA = 273, kSeveralZeroB = 274;
constexpr uint16_t kWordFlagsA = 275, kWordFlagsB = 276;
constexpr uint16_t kFieldBoxQuery = 278;
constexpr uint16_t kWordFlagsSet = 2;
constexpr uint8_t kCheckRadioGroup = 0x06; // group flags: a check-box or radio group

// The panel sets of each triple: several objects, group.
struct Choice {
    HandlerTriple triple;
    int32_t several, group;
};

int CounterOf(uint16_t kind) {
    switch (kind) {
    case kKindText:
        return kCountText;
    case kKindFieldBox:
        return kCountFieldBox;
    case kKindCheckBox:
        return kCountCheckBox;
    case kKindChart:
        return kCountChart;
    case kKindPictureField:
        return kCountPictureField;
    case kKindButton:
        return kCountButton;
    case kKindPicture:
    case kKindOleObject:
    case kKindOleControl:
        return kCountPicture;
    default:
        return kCountOther;
    }
}

Choice Choose(const int32_t *n) {
    const PaletteHandlerTable &h = PaletteHandlers();
    const HandlerTriple &shape = h.family[kFamilyShape];
    if (n[kCountFieldBox])
        return {h.family[kFamilyFieldBox], 34, 20};
    if (n[kCountCheckBox])
        return {h.family[kFamilyCheckBox], 23, 23};
    if (n[kCountPictureField])
        return {h.family[kFamilyPictureField], 35, 22};
    if (n[kCountButton])
        return {h.family[kFamilyButton], 37, 40};
    if (n[kCountChart])
        return {shape, 10, 10};
    if (n[kCountText])
        return {h.family[kFamilyText], 39, 11};
    if (!n[kCountPicture] || n[kCountOther])
        return {shape, 33, 32};
    const HandlerTriple &ole = h.family[kFamilyOleObject];
    return {{ole.get, shape.set, ole.list}, 38, 71};
}

// The common bounds of the selected objects: the first one's, with a
// width or height that differs in a later one giving -1 for that pair.
void CommonBounds(PaletteState *s, ObjectTableDescriptor *table) {
    for (int32_t &b : s->commonBounds)
        b = -1;
    bool first = true;
    RECT r0{};
    for (uint16_t i = table->firstObject; i != 0;) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->selected && o->proc) {
            SetAreaOriginFromRef(o->area);
            const RECT r = GetObjectRect(o);
            if (first) {
                r0 = r;
                s->commonBounds[0] = r.left;
                s->commonBounds[1] = r.top;
                s->commonBounds[2] = r.right;
                s->commonBounds[3] = r.bottom;
                first = false;
            } else {
                if (r.right - r.left != r0.right - r0.left)
                    s->commonBounds[0] = s->commonBounds[2] = -1;
                if (r.bottom - r.top != r0.bottom - r0.top)
                    s->commonBounds[1] = s->commonBounds[3] = -1;
            }
        }
        i = o->nextObject;
    }
}

intptr_t Analyse(RequestContext *context) {
    PropertyRequest *r = context->request;
    if (!EnsurePaletteState()) {
        r->value = kNoPanelSet;
        r->status = kRequestAnswered;
        return 0;
    }
    PaletteState *s = PaletteStateBlock();
    s->stateFlags = 0;
    s->byteFlags = 0;
    for (int32_t &c : s->objectCounters)
        c = 0;
    const PaletteContext &ctx = Bridge().context;
    ObjectTableDescriptor *table = CurrentObjectTable();
    const bool several = ctx.kind == kSelectSeveral;
    Choice choice{};
    bool checkGroup = false;
    uint16_t start = 0;
    if (several) {
        start = table ? table->firstObject : 0;
        s->byteFlags |= kSelSeveral;
    } else if (DesignObject *group = ObjectAt(ctx.object)) {
        start = uint16_t(group->kindData & 0xFFFF);
        if (uint8_t(group->flags) & kCheckRadioGroup) {
            const PaletteHandlerTable &h = PaletteHandlers();
            choice = {h.family[kFamilyCheckBox], 26, 26};
            checkGroup = true;
        }
    }
    if (!checkGroup) {
        for (uint16_t i = start; i != 0;) {
            DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            if ((!several || o->selected) && o->proc)
                ++s->objectCounters[CounterOf(uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0)))];
            i = o->nextObject;
        }
        choice = Choose(s->objectCounters);
        if (s->objectCounters[kCountFieldBox])
            s->byteFlags |= kSelFieldBoxes;
    }
    s->handlers = choice.triple;
    int32_t code = several ? choice.several : choice.group;
    if (s->handlers.get)
        s->handlers.get(context);
    const bool checkBoxes = s->commonFlagWord & 1;
    if (code == 26)
        code = several ? (checkBoxes ? 25 : 29) : (checkBoxes ? 26 : 30);
    else if (code == 23)
        code = several ? (checkBoxes ? 24 : 28) : (checkBoxes ? 23 : 27);
    r->value = code;
    r->status = kRequestAnswered;
    if (several && table)
        CommonBounds(s, table);
    return 0;
}

} // namespace

void FillCommonBounds(PaletteState *state) {
    ObjectTableDescriptor *table = CurrentObjectTable();
    if (state && table)
        CommonBounds(state, table);
}

intptr_t HandleObjectSelectionRequest(RequestContext *context) {
    if (!context || !context->request)
        return 0;
    PropertyRequest *r = context->request;
    r->status = kRequestAnswered;
    PaletteState *s = PaletteStateBlock();
    switch (r->id) {
    case kSeveralZeroA:
    case kSeveralZeroB:
        if (s && (s->byteFlags & kSelSeveral))
            r->value = 0;
        return 0;
    case kWordFlagsA:
    case kWordFlagsB:
        if (s && s->wordFlags == 0) {
            r->value = kWordFlagsB;
            s->wordFlags = kWordFlagsSet;
        }
        return 0;
    case kFieldBoxQuery:
        if (!s || !(s->byteFlags & kSelFieldBoxes)) {
            r->value = 0;
            r->status = kRequestNotAvailable;
            context->status = kRequestNotAvailable;
        } else if (s->byteFlags & kSelSeveral) {
            r->value = 1;
        }
        return 0;
    case kPanelSetProperty:
        return Analyse(context);
    case kTabListProperty:
        if (s && s->handlers.get)
            s->handlers.get(context);
        r->value = Bridge().context.kind;
        r->status = kRequestAnswered;
        return 0;
    default:
        break;
    }
    if (!s || !s->handlers.get) {
        PropertyRequest internal;
        internal.id = kPanelSetProperty;
        internal.status = kRequestInternal;
        RequestContext inner{&internal, kRequestInternal};
        Analyse(&inner);
        s = PaletteStateBlock();
    }
    if (!s || !s->handlers.get) {
        // The handlers of this kind have not come yet.
        r->value = 0;
        r->status = kRequestNotAvailable;
        return 0;
    }
    return s->handlers.get(context);
}
