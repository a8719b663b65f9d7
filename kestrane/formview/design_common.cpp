// Common properties of the selected design objects, and changes to all.
#include "kestrane/formview/design_common.h"

#include <cstring>

#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"

namespace {

constexpr uint32_t kQueryMask = 0x4100;
constexpr uint16_t kMsgSecondStyle = 95; // the drawing style's second form
constexpr uint32_t kCommonInvalidate = 0x100;
constexpr uint32_t kFontAlternate = 0x0400;
constexpr uint16_t kStripTop = 1, kStripBottom = 2;
constexpr uint16_t kDisplayAffectingFlags = 0x7000;

// Every selected object from start back to the first; visit says stop.
template <typename Visit> void WalkSelected(uint16_t start, Visit visit) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    for (uint16_t i = start, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            return;
        const uint16_t prev = o->prevObject;
        if (o->proc && o->selected && visit(i, o))
            return;
        i = prev;
    }
}

bool IsGroup(DesignObject *o) { return SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjGroup; }

uint16_t SelectionCount() {
    const ViewData *v = View();
    return v ? v->selectionCount : 0;
}

// The agreement rule of the flag-word queries.
template <typename T, typename Ask> int CommonWord(T *value, T *mask, uint16_t start, T plainMask, Ask ask) {
    *value = 0;
    *mask = 0;
    bool first = true;
    WalkSelected(start, [&](uint16_t i, DesignObject *o) {
        T v = 0, m = plainMask;
        if (!ask(i, o, &v, &m))
            return false;
        if (first) {
            *value = v;
            *mask = m;
            first = false;
        } else {
            *mask = T(*mask & m & T(~(v ^ *value)));
        }
        return false;
    });
    return first ? 0 : 1;
}

// A query whose value comes back at data, and a group's mask by 0x4100.
template <typename T> auto AskAtData(uint16_t message) {
    return [message](uint16_t, DesignObject *o, T *v, T *m) {
        if (!SendObjectMessage(o, message, kMsgQuery, reinterpret_cast<uintptr_t>(v)))
            return false;
        if (IsGroup(o))
            SendObjectMessage(o, message, kQueryMask, reinterpret_cast<uintptr_t>(m));
        return true;
    };
}

} // namespace

uint16_t *SelectedAreaFlagWord() {
    ViewData *v = View();
    if (!v || !v->selectedArea)
        return nullptr;
    AreaRef ref = GetSelectedAreaRef();
    if (ref.code & kPanelCodeBit) {
        PanelEntry *p = FindContainerPanel(ref.container, ref.code);
        return p ? &p->flags : nullptr;
    }
    PanelContainer *c = nullptr;
    if (ref.code >= kStripTop && ref.code <= 4)
        c = StripContainer(v, ref.code);
    else if (ref.code == kAreaBody || ref.code == kAreaContainerBody || ref.code == kAreaRowBlock)
        c = ref.container ? ref.container : static_cast<PanelContainer *>(v->rootContainer);
    // The container's flag word is the low half of its layout word.
    return c ? reinterpret_cast<uint16_t *>(&c->layout) : nullptr;
}

ObjectResult CommonValueFrom(uint16_t start, uint16_t message, uint32_t flags, uintptr_t data) {
    const bool maskWanted = flags & kQueryMask & ~kMsgQuery;
    switch (message) {
    case ObjMsgFlags:
    case ObjMsgOption1: {
        uint16_t value = 0, mask = 0;
        SelectionCommonFlags(&value, &mask, start);
        return data ? mask : value;
    }
    case ObjMsgFlags2: {
        uint32_t value = 0, mask = 0;
        SelectionCommonExtFlags(&value, &mask, start);
        return ObjectResult(data ? mask : value);
    }
    case ObjMsgBorderSides:
    case ObjMsgLabelBits: {
        uint16_t value = 0, mask = 0;
        if (message == ObjMsgBorderSides)
            SelectionCommonAttr41(&value, &mask, start);
        else
            SelectionCommonAttr42(&value, &mask, start);
        if (auto *out = reinterpret_cast<uint16_t *>(data))
            *out = maskWanted ? mask : value;
        return 1;
    }
    case ObjMsgObjectOption1: {
        uint32_t value = 0, mask = 0;
        SelectionCommonAttr96(&value, &mask, start);
        if (auto *out = reinterpret_cast<uint32_t *>(data))
            *out = maskWanted ? mask : value;
        return 1;
    }
    case ObjMsgEnabled: {
        uint32_t value = 0;
        int differs = 0;
        SelectionCommonAttr124(&value, &differs, start);
        if (auto *out = reinterpret_cast<uint32_t *>(data))
            *out = maskWanted && differs ? 0 : value;
        return 1;
    }
    case ObjMsgMacroSlot:
        return SelectionCommonWord(start, uint16_t(data));
    case ObjMsgDrawStyle:
    case kMsgSecondStyle: {
        ObjectDrawStyle style{};
        StyleAgreement agree{};
        if (!data || !SelectionCommonDrawStyle(&style, &agree, start, message))
            return 0;
        if (maskWanted)
            *reinterpret_cast<StyleAgreement *>(data) = agree;
        else
            *reinterpret_cast<ObjectDrawStyle *>(data) = style;
        return 1;
    }
    case ObjMsgFont: {
        FontSpec value{}, agree{};
        auto *answer = reinterpret_cast<uint32_t *>(data);
        if (!answer || !SelectionCommonFont(&value, &agree, flags & kFontAlternate, start))
            return 0;
        answer[0] = uint32_t(value.height);
        answer[1] = uint32_t(value.typeface) | uint32_t(value.fontFlags) << 16;
        answer[2] = uint32_t(agree.height);
        answer[3] = uint32_t(agree.typeface) | uint32_t(agree.fontFlags) << 16;
        return 2;
    }
    default:
        return 0;
    }
}

bool IsLayoutStripObject(uint16_t index) {
    DesignObject *o = ObjectAt(index);
    return o && o->proc && o->selected && (o->area.code == kStripTop || o->area.code == kStripBottom) &&
           IsContainerFlowObject(index);
}

uint16_t SingleSelectedTopStripText() {
    // The letter flag is the document's display flag that also makes the
    // top strip's texts answer their letter style (message 95).
    const DocumentData *d = Doc();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!d || !t || !(d->displayFlags & kDisplayRootContainerData))
        return 0;
    uint16_t found = 0;
    bool several = false;
    WalkSelected(t->lastObject, [&](uint16_t i, DesignObject *o) {
        if (o->area.code != kStripTop || SendObjectMessage(o, ObjMsgGetKind, 0, 0) != ObjText)
            return false;
        several = found != 0;
        found = i;
        return several;
    });
    return several ? 0 : found;
}

int SelectionCommonFlags(uint16_t *value, uint16_t *mask, uint16_t start) {
    *value = 0;
    *mask = 0;
    if (!SelectionCount()) {
        if (const uint16_t *area = SelectedAreaFlagWord()) {
            *value = *area;
            *mask = 0xFFFF;
            return 1;
        }
        return 0;
    }
    return CommonWord<uint16_t>(value, mask, start, 0xFFFF, [](uint16_t i, DesignObject *o, uint16_t *v, uint16_t *m) {
        if (IsLayoutStripObject(i))
            return false;
        *v = uint16_t(SendObjectMessage(o, ObjMsgFlags, kMsgQuery, 0));
        if (IsGroup(o))
            *m = uint16_t(SendObjectMessage(o, ObjMsgFlags, kMsgQuery, 1));
        return true;
    });
}

int SelectionCommonExtFlags(uint32_t *value, uint32_t *mask, uint16_t start) {
    *value = 0;
    *mask = 0;
    if (!SelectionCount())
        return 0;
    return CommonWord<uint32_t>(value, mask, start, 0xFFFFFFFFu,
                                [](uint16_t, DesignObject *o, uint32_t *v, uint32_t *m) {
                                    *v = uint32_t(SendObjectMessage(o, ObjMsgFlags2, kMsgQuery, 0));
                                    if (IsGroup(o))
                                        *m = uint32_t(SendObjectMessage(o, ObjMsgFlags2, kMsgQuery, 1));
                                    return true;
                                });
}

int SelectionCommonAttr41(uint16_t *value, uint16_t *mask, uint16_t start) {
    *value = 0;
    *mask = 0;
    if (!SelectionCount()) {
        if (const uint16_t *area = SelectedAreaFlagWord()) {
            *value = uint16_t(*area & 0x0F);
            *mask = 0x0F;
            return 1;
        }
        return 0;
    }
    return CommonWord<uint16_t>(value, mask, start, 0x001F, AskAtData<uint16_t>(ObjMsgBorderSides));
}

int SelectionCommonAttr42(uint16_t *value, uint16_t *mask, uint16_t start) {
    return CommonWord<uint16_t>(value, mask, start, 0x00E0, AskAtData<uint16_t>(ObjMsgLabelBits));
}

int SelectionCommonAttr96(uint32_t *value, uint32_t *mask, uint16_t start) {
    *value = 0;
    *mask = 0;
    if (!SelectionCount())
        return 0;
    return CommonWord<uint32_t>(value, mask, start, 0x0002, AskAtData<uint32_t>(ObjMsgObjectOption1));
}

int SelectionCommonDrawStyle(ObjectDrawStyle *style, StyleAgreement *agree, uint16_t start, uint16_t message) {
    *style = ObjectDrawStyle{};
    *agree = StyleAgreement{};
    if (!SelectionCount()) {
        AreaStyle area{};
        if (!View() || !View()->selectedArea || !GetSelectedAreaStyle(&area))
            return 0;
        style->lineColour = area.lineColour;
        style->fillColour = area.fillColour;
        style->textColour = area.textColour;
        style->shadowColour = area.shadowColour;
        style->lineWidth = area.lineWidth;
        style->lineStyle = area.lineStyle;
        std::memset(agree, 0xFF, sizeof *agree);
        return 1;
    }
    bool first = true;
    WalkSelected(start, [&](uint16_t, DesignObject *o) {
        ObjectDrawStyle s{};
        StyleAgreement own;
        std::memset(&own, 0xFF, sizeof own);
        if (!SendObjectMessage(o, message, 0, reinterpret_cast<uintptr_t>(&s)))
            return false;
        if (IsGroup(o))
            SendObjectMessage(o, message, 0x100, reinterpret_cast<uintptr_t>(&own));
        if (first) {
            *style = s;
            *agree = own;
            first = false;
            return false;
        }
        auto narrow = [](uint8_t *a, bool same, uint8_t theirs) {
            if (!same || !theirs)
                *a = 0;
        };
        narrow(&agree->lineColour, s.lineColour == style->lineColour, own.lineColour);
        narrow(&agree->fillColour, s.fillColour == style->fillColour, own.fillColour);
        narrow(&agree->textColour, s.textColour == style->textColour, own.textColour);
        narrow(&agree->shadowColour, s.shadowColour == style->shadowColour, own.shadowColour);
        narrow(&agree->lineWidth, s.lineWidth == style->lineWidth, own.lineWidth);
        narrow(&agree->lineStyle, s.lineStyle == style->lineStyle, own.lineStyle);
        return false;
    });
    return first ? 0 : 1;
}

int SelectionCommonFont(FontSpec *value, FontSpec *agree, bool alternate, uint16_t start) {
    *value = FontSpec{};
    *agree = FontSpec{};
    bool first = true;
    WalkSelected(start, [&](uint16_t, DesignObject *o) {
        // The answer: the value, a group's own agreement, six bytes more.
        uint32_t answer[6] = {};
        const ObjectResult r = SendObjectMessage(o, ObjMsgFont, kMsgQuery | (alternate ? kFontAlternate : 0),
                                                 reinterpret_cast<uintptr_t>(answer));
        if (!r)
            return false;
        const FontSpec got{int32_t(answer[0]), uint16_t(answer[1]), uint16_t(answer[1] >> 16)};
        if (first) {
            *value = got;
            *agree = r == 2 ? FontSpec{int32_t(answer[2]), uint16_t(answer[3]), uint16_t(answer[3] >> 16)}
                            : FontSpec{1, 1, 0xFFFF};
            first = false;
            return false;
        }
        if (got.height != value->height) {
            value->height = -1;
            agree->height = 0;
        }
        if (got.typeface != value->typeface) {
            value->typeface = kNoTypeface;
            agree->typeface = 0;
        }
        struct Group {
            uint16_t bits, keep;
        };
        static const Group kGroups[] = {{0x2070, 0xDF8F}, {0x0781, 0xF87E}, {0x0002, 0xFFFD},
                                        {0x0004, 0xFFFB}, {0x0008, 0xFFF7}, {0xC000, 0x3FFF}};
        for (const Group &g : kGroups)
            if ((got.fontFlags ^ value->fontFlags) & g.bits)
                agree->fontFlags &= g.keep;
        return false;
    });
    return first ? 0 : 1;
}

uint16_t SelectionCommonWord(uint16_t start, uint16_t which) {
    uint16_t result = 0;
    bool first = true;
    WalkSelected(start, [&](uint16_t, DesignObject *o) {
        const auto w = uint16_t(SendObjectMessage(o, ObjMsgMacroSlot, kQueryMask, which));
        if (first) {
            result = w;
            first = false;
        } else if (w != result) {
            result = 0;
            return true;
        }
        return false;
    });
    return result;
}

int SelectionCommonAttr124(uint32_t *value, int *differs, uint16_t start) {
    *value = 0;
    *differs = 0;
    bool first = true;
    WalkSelected(start, [&](uint16_t, DesignObject *o) {
        uint32_t v = 0;
        SendObjectMessage(o, ObjMsgEnabled, kQueryMask, reinterpret_cast<uintptr_t>(&v));
        if (first) {
            *value = v;
            first = false;
        } else if (!*differs && v != *value) {
            *differs = 1;
            *value = 1;
        }
        return false;
    });
    return first ? 0 : 1;
}

void SelectionCommonStyleRef(int32_t *out) {
    *out = kNoStyleRef;
    ObjectTableDescriptor *t = CurrentObjectTable();
    bool first = true;
    for (uint16_t i = t ? t->firstObject : 0, guard = 0; i && guard <= t->highestIndex; ++guard) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        if (o->proc && o->selected) {
            const auto ref = int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0));
            if (first) {
                *out = ref;
                first = false;
            } else if (ref != *out) {
                *out = kNoStyleRef;
                return;
            }
        }
        i = o->nextObject;
    }
}

namespace {

// A change to every selected object, redrawn before and after; the handles
// go and come back when the walk covers the whole page.
template <typename Change> void ChangeSelected(uint16_t start, Change change) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    const bool whole = t && start == t->lastObject;
    WalkSelected(start, [&](uint16_t i, DesignObject *o) {
        SetAreaOriginFromRef(o->area);
        if (whole)
            SendObjectDrawMessage(i, ObjMsgDrawHandles, 0, 0);
        SendObjectMessage(o, ObjMsgInvalidate, kCommonInvalidate, 0);
        change(o);
        SendObjectMessage(o, ObjMsgInvalidate, kCommonInvalidate, 0);
        if (whole)
            SendObjectDrawMessage(i, ObjMsgDrawHandles, 0, 0);
        return false;
    });
}

} // namespace

void SetSelectionFlags(uint16_t value, uint16_t mask, uint16_t start) {
    if (!SelectionCount()) {
        if (uint16_t *area = SelectedAreaFlagWord())
            *area = uint16_t((*area & ~mask) | (value & mask));
        return;
    }
    ChangeSelected(start, [value, mask](DesignObject *o) {
        SendObjectMessage(o, ObjMsgFlags, kMsgClear, mask);
        SendObjectMessage(o, ObjMsgFlags, kMsgSet, value & mask);
    });
    const DocumentData *d = Doc();
    if (d && !(d->stateFlags & kStateDesignDrawing) && (mask & kDisplayAffectingFlags) &&
        ViewServices().refreshViewDisplay)
        ViewServices().refreshViewDisplay();
}

void SetSelectionExtFlags(uint32_t value, uint32_t mask, uint16_t start) {
    if (!SelectionCount())
        return;
    ChangeSelected(start, [value, mask](DesignObject *o) {
        SendObjectMessage(o, ObjMsgFlags2, kMsgClear, mask);
        SendObjectMessage(o, ObjMsgFlags2, kMsgSet, value & mask);
    });
}

void SetSelectionStyleRef(int32_t style) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t || !SelectionCount())
        return;
    ChangeSelected(t->lastObject, [style](DesignObject *o) {
        SendObjectMessage(o, ObjMsgStyleRef, kMsgSet, uintptr_t(uint32_t(style)));
    });
}

uint16_t FirstSelectedObject(const AreaRef *area) {
    ObjectTableDescriptor *t = CurrentObjectTable();
    uint16_t found = 0;
    WalkSelected(t ? t->lastObject : 0, [&](uint16_t i, DesignObject *o) {
        if (area && (o->area.code != area->code || o->area.container != area->container))
            return false;
        found = i;
        return true;
    });
    return found;
}

int SelectionAcceptsCommand(uint32_t command, uintptr_t data) {
    DocumentData *d = Doc();
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!d || !t)
        return 0;
    if ((d->modeWord & kModeDesign) && SelectionCount()) {
        for (uint16_t i = t->firstObject, guard = 0; i && guard <= t->highestIndex; ++guard) {
            DesignObject *o = ObjectAt(i);
            if (!o)
                break;
            if (o->proc && o->selected && SendObjectMessage(o, ObjMsgCommandState, command, data))
                return 1;
            i = o->nextObject;
        }
        return 0;
    }
    DesignObject *edited = d->editState.editObjectIndex ? ObjectAt(d->editState.editObjectIndex) : nullptr;
    return edited && edited->proc ? int(SendObjectMessage(edited, ObjMsgCommandState, command, data) != 0) : 0;
}

bool SelectionHasGroup() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    bool found = false;
    WalkSelected(t ? t->lastObject : 0, [&](uint16_t, DesignObject *o) {
        found = IsGroup(o);
        return found;
    });
    return found;
}
