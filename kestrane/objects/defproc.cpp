// DefaultObjectProc: life of the record, style, flags, macros, commands,
// the tab order and kind changes; storage, geometry and drawing are in the
// files beside it.
#include "kestrane/objects/defproc.h"

#include <cstring>

#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/res/kestrane_messages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/heap.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/fonts.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kActivateFromClick = 0x10;
constexpr uint32_t kFontRefused = 0x0400;
constexpr uint32_t kColourFill = 1, kColourLine = 2, kColourText = 4, kColourShadow = 8;
constexpr int kMacroSlots = 3;
constexpr uint32_t kMinimumSizeQuery = 10;
constexpr uint16_t kPickedUpViewFlags = 0x0060;

ObjectResult CommandState(uint32_t command, uintptr_t data) {
    switch (command) {
    case IDM_STYLE_DIALOG:
    case IDM_APPLY_MACRO_FIRST:
        return 1;
    case IDM_SELECTION_853:
    case IDM_SELECTION_854:
    case IDM_SELECTION_855:
    case IDM_CUT:
    case IDM_COPY:
    case IDM_PASTE:
    case IDM_CLEAR:
    case IDM_SELECTION_4800:
    case IDM_FOCUS_OBJECT_FIRST:
    case IDM_SELECTION_5272:
    case IDM_SELECTION_5528:
        return data == 0 ? 1 : 0;
    default:
        return 0;
    }
}

ObjectResult Font(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kFontRefused)
        return 0;
    auto *words = reinterpret_cast<uint32_t *>(data);
    if (flags & kMsgQuery) {
        words[0] = uint32_t(o->style.font.height);
        words[1] = uint32_t(o->style.font.typeface) | uint32_t(o->style.font.fontFlags) << 16;
        return 1;
    }
    if (!(flags & kMsgSet))
        return 1;
    RECT r = GetObjectRect(o);
    int32_t h = 0, ih = 0, n = 0;
    auto lineHeight = [] {
        int32_t a = ReferenceFontMetrics().tmHeight, b = OtherFontMetrics().tmHeight;
        return (a > b ? a : b) * CurrentZoomDivisor();
    };
    if (o->style.font.height != 0) {
        SelectDrawStyle(o->style, kSelectFont);
        h = lineHeight();
        RECT inner{};
        SendObjectMessage(o, ObjMsgGetBounds, 2, reinterpret_cast<uintptr_t>(&inner));
        ih = inner.bottom - inner.top;
        n = h ? (h / 2 + ih) / h : 0;
    }
    o->style.font.height = int32_t(words[0]);
    o->style.font.typeface = uint16_t(words[1]);
    o->style.font.fontFlags = uint16_t(words[1] >> 16);
    SelectDrawStyle(o->style, kSelectFont);
    if (h != 0) {
        int32_t h2 = lineHeight();
        if (h2 != h)
            r.bottom = r.bottom - ih + n * h2;
    }
    DocumentData *d = Doc();
    ViewData *v = View();
    if (d && d->formatPainter && v && (v->viewFlags & kPickedUpViewFlags) &&
        !(d->displayFlags & kDisplayDesignWithoutData)) {
        AreaRef area{};
        SendObjectMessage(o, ObjMsgAreaRef, kMsgQuery, reinterpret_cast<uintptr_t>(&area));
        if (area.code == kAreaContainerBody)
            return 1;
    }
    RECT minimum{};
    if (SendObjectMessage(o, ObjMsgMinimumSize, kMinimumSizeQuery, reinterpret_cast<uintptr_t>(&minimum)) &&
        minimum.bottom - minimum.top > r.bottom - r.top)
        r.bottom = r.top + (minimum.bottom - minimum.top);
    SendObjectMessage(o, ObjMsgSetRect, 0, reinterpret_cast<uintptr_t>(&r));
    return 1;
}

ObjectResult StyleRef(DesignObject *o, uint32_t flags, uintptr_t data) {
    if (flags & kMsgQuery)
        return o->styleRef;
    const ObjectServiceHooks &h = ObjectServices();
    if (flags & kMsgSet) {
        ViewData *v = View();
        if (!v || !v->join)
            return 0;
        int32_t ref = int32_t(data);
        int16_t array = int16_t(uint32_t(ref) >> 16);
        if (array == -1 || array >= 0) {
            o->styleRef = kNoStyleRef;
            SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(ref), 0);
        }
        o->styleRef = ref;
        return 0;
    }
    if ((flags & kMsgSetVariant) && o->styleRef != kNoStyleRef && (uint32_t(o->styleRef) & kStyleRefFromArea)) {
        if (data) {
            o->styleRef = int32_t(uint32_t(o->styleRef) & ~kStyleRefFromArea);
            int32_t areaRef = h.areaStyleRef ? h.areaStyleRef(o->area) : kNoStyleRef;
            SendObjectMessage(o, ObjMsgApplyStyle, uint32_t(areaRef), 0);
        } else {
            o->styleRef = kNoStyleRef;
        }
    }
    return 0;
}

ObjectResult ChangeKind(DesignObject *o, uint32_t flags) {
    uint16_t target = uint16_t(flags);
    ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
    bool convertible = (kind == ObjField && target == ObjPictPlus) || (kind == ObjPictPlus && target == ObjField);
    const ObjectServiceHooks &h = ObjectServices();
    if (!convertible || !h.kindProc || !h.kindProc(target))
        return 0;
    // The field-bound kinds read their own creation record; without them a
    // plain create record keeps the rectangle and the style.
    CreateRecord record = ProcessCreateRecord();
    SendObjectMessage(o, ObjMsgGetBounds, 0, reinterpret_cast<uintptr_t>(&record.rect));
    record.styleRef = int32_t(SendObjectMessage(o, ObjMsgStyleRef, kMsgQuery, 0));
    uint16_t keptFlags = o->flags;
    SendObjectMessage(o, ObjMsgDestroy, 0, 0);
    o->proc = h.kindProc(target);
    o->kindData = 0;
    ObjectResult made = SendObjectMessage(o, ObjMsgCreate, 0, reinterpret_cast<uintptr_t>(&record));
    o->flags = keptFlags;
    return made ? 1 : 0;
}

// Messages whose data is a record: without one they are refused.
bool NeedsRecord(uint16_t message, uint32_t flags) {
    switch (message) {
    case ObjMsgLine:
    case ObjMsgRemapTypeface:
    case ObjMsgCountTypeface:
        return true;
    case ObjMsgDrawStyle:
        return true;
    case ObjMsgFont:
        return (flags & (kMsgQuery | kMsgSet)) && !(flags & kFontRefused);
    case ObjMsgColours:
        return !(flags & kMsgSet);
    default:
        return false;
    }
}

ObjectResult LifeAndStyleMessage(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data, bool *handled) {
    *handled = true;
    const ObjectServiceHooks &h = ObjectServices();
    if (!data && NeedsRecord(message, flags))
        return 0;
    switch (message) {
    case ObjMsgCreate: {
        const auto *record = reinterpret_cast<const CreateRecord *>(data);
        if (!record)
            return 0;
        SetObjectRect(o, record->rect);
        o->style = ObjectDrawStyle{};
        o->style.font.typeface = kNoTypeface;
        o->flags = 0;
        o->flags2 = 0;
        o->macroSlot[0] = o->macroSlot[1] = o->macroSlot[2] = 0;
        o->styleRef = kNoStyleRef;
        int32_t ref = record->styleRef == kNoStyleRef ? kDefaultStyleRef : record->styleRef;
        SendObjectMessage(o, ObjMsgStyleRef, kMsgSet, uintptr_t(uint32_t(ref)));
        return 1;
    }
    case ObjMsgDestroy:
        if (h.releaseScriptObject)
            h.releaseScriptObject(o);
        FreeHeapBlock(o->name);
        o->name = nullptr;
        o->proc = nullptr;
        return 0;
    case ObjMsgGetKind:
        return 0;
    case ObjMsgName:
        if (flags & kMsgSet) {
            FreeHeapBlock(o->name);
            o->name = nullptr;
            if (flags & kMsgSetVariant) {
                const char *text = reinterpret_cast<const char *>(data);
                size_t len = text ? std::strlen(text) : 0;
                if (text && (o->name = static_cast<char *>(
                                 AllocZeroedHeapBlock(len + 1 > kNameBlockMinimum ? len + 1 : kNameBlockMinimum))))
                    std::memcpy(o->name, text, len);
            } else {
                o->name = reinterpret_cast<char *>(data);
            }
            return 0;
        }
        return reinterpret_cast<ObjectResult>(o->name);
    case ObjMsgDrawStyle:
        if (flags & kMsgSet) {
            CopyStyleAttributes(&o->style, *reinterpret_cast<const ObjectDrawStyle *>(data), uint16_t(flags >> 16));
            return 0;
        }
        *reinterpret_cast<ObjectDrawStyle *>(data) = o->style;
        return 1;
    case ObjMsgIsTransparent:
        return (o->style.fillColour >> 24) == 0xFF ? 1 : 0;
    case ObjMsgFont:
        return Font(o, flags, data);
    case ObjMsgRemapTypeface:
        o->style.font.typeface = LookupWordMap(o->style.font.typeface, *reinterpret_cast<const WordMap *>(data));
        return 0;
    case ObjMsgCountTypeface:
        if (SendObjectMessage(o, ObjMsgFont, 0, 0) && o->style.font.typeface != kNoTypeface &&
            o->style.font.typeface < TypefaceFilledCount())
            ++reinterpret_cast<uint16_t *>(data)[o->style.font.typeface];
        return 0;
    case ObjMsgColours:
        return StyleColourMessage(&o->style, flags, data);
    case ObjMsgLine: {
        auto *s = reinterpret_cast<ObjectDrawStyle *>(data);
        if (flags & kMsgSet) {
            o->style.lineWidth = s->lineWidth;
            o->style.lineStyle = s->lineStyle;
            return 0;
        }
        s->lineWidth = o->style.lineWidth;
        s->lineStyle = o->style.lineStyle;
        return 1;
    }
    case ObjMsgDoubleFontHeight:
        o->style.font.height *= 2;
        return 0;
    case ObjMsgStyleRef:
        return StyleRef(o, flags, data);
    case ObjMsgApplyStyle: {
        auto ref = int32_t(flags);
        void *styleObject = reinterpret_cast<void *>(data);
        if (h.applyStyle)
            h.applyStyle(o, ref, styleObject);
        if (!styleObject)
            o->styleRef = ref;
        return 1;
    }
    default:
        *handled = false;
        return 0;
    }
}

ObjectResult FlagsAndCommandMessage(DesignObject *o, uint16_t message, uint32_t flags, uintptr_t data, bool *handled) {
    *handled = true;
    const ObjectServiceHooks &h = ObjectServices();
    switch (message) {
    case ObjMsgFlags:
        if (flags & kMsgSet)
            o->flags |= uint16_t(data);
        else if (flags & kMsgClear)
            o->flags &= uint16_t(~uint16_t(data));
        return o->flags;
    case ObjMsgGetFlags:
        return o->flags;
    case ObjMsgFlags2:
        if (flags & kMsgSet)
            o->flags2 |= uint32_t(data);
        else if (flags & kMsgClear)
            o->flags2 &= ~uint32_t(data);
        return ObjectResult(o->flags2);
    case ObjMsgOutputExcluded:
        if (flags & kMsgQuery) {
            DocumentData *d = Doc();
            const AppStateBlock &st = AppState();
            if (d && (d->displayFlags & kDisplayTemporaryTables) && !(d->modeWord & kModeFind) &&
                st.printDC != st.referenceDC)
                return (o->flags & kObjOutputExcluded) && !(o->flags2 & kObj2PreviewShown) ? 1 : 0;
        }
        return ObjectFlagBit(o, flags, data, kObjOutputExcluded);
    case ObjMsgAttr4000:
        return ObjectFlagBit(o, flags, data, kObjAttr4000);
    case ObjMsgAttr2000:
        return ObjectFlagBit(o, flags, data, kObjAttr2000);
    case ObjMsgAttr1000:
        return ObjectFlagBit(o, flags, data, kObjAttr1000);
    case ObjMsgTabExclusion:
        if (flags == 1)
            o->flags2 &= ~kObj2NoTabOrder;
        else
            o->flags2 |= kObj2NoTabOrder;
        return 0;
    case ObjMsgToggleMark:
        o->flags2 ^= kObj2Mark;
        return 0;
    case ObjMsgTestMark:
        return ObjectResult(o->flags2 & kObj2Mark);
    case ObjMsgRunMacro:
        if (flags < kMacroSlots && o->macroSlot[flags] && h.queueMacroRun) {
            DocumentData *d = Doc();
            h.queueMacroRun(AppState().currentJoin, uint16_t(o->macroSlot[flags] - 1),
                            d ? d->editState.record : nullptr);
        }
        return 0;
    case ObjMsgMacroSlot:
        if (flags & kMsgSet) {
            uint32_t slot = uint32_t(data) >> 16;
            if (slot < kMacroSlots)
                o->macroSlot[slot] = uint16_t(data);
            return 0;
        }
        if (flags & kMsgQuery)
            return data < kMacroSlots ? o->macroSlot[data] : 0;
        return 0;
    case ObjMsgCommandState:
        return CommandState(flags, data);
    case ObjMsgActivate: {
        if (flags & kActivateFromClick)
            return 0;
        HWND frame = AppState().mainFrame;
        if (frame)
            PostMessageA(frame, kMsgProgramCommand, IDM_PALETTE, LPARAM(GetDlgItem(frame, IDM_PALETTE).Value()));
        if (h.activateScriptObject)
            h.activateScriptObject(o);
        return 1;
    }
    case ObjMsgTabOrder:
        if (flags & 0x01) {
            if (h.appendToTabOrder)
                h.appendToTabOrder(uint16_t(data));
        } else if (flags & 0x04) {
            if (h.removeFromTabOrder)
                h.removeFromTabOrder(uint16_t(data));
        } else if (flags & kMsgClear) {
            if (DesignObject *n = h.objectAt ? h.objectAt(uint16_t(data)) : nullptr) {
                n->nextTab = 0;
                n->prevTab = kNotInTabOrder;
            }
        }
        return 0;
    case ObjMsgChangeKind:
        return ChangeKind(o, flags);
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

ObjectResult StyleColourMessage(ObjectDrawStyle *style, uint32_t flags, uintptr_t data) {
    if (flags & kMsgSet) {
        uint32_t c = uint32_t(data);
        if (flags & kColourFill)
            style->fillColour = c;
        if (flags & kColourLine)
            style->lineColour = c;
        if (flags & kColourText)
            style->textColour = c;
        if (flags & kColourShadow)
            style->shadowColour = c;
        return 0;
    }
    auto *out = reinterpret_cast<uint32_t *>(data);
    if (!out)
        return 0;
    switch (flags & 0x000F) {
    case kColourFill:
        *out = style->fillColour;
        return 1;
    case kColourLine:
        *out = style->lineColour;
        return 1;
    case kColourText:
        *out = style->textColour;
        return 1;
    case kColourShadow:
        *out = style->shadowColour;
        return 1;
    default:
        return 0;
    }
}

ObjectResult DefaultObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data) {
    if (!object)
        return 0;
    bool handled = false;
    ObjectResult r = LifeAndStyleMessage(object, message, flags, data, &handled);
    if (!handled)
        r = FlagsAndCommandMessage(object, message, flags, data, &handled);
    if (!handled)
        r = DefaultStorageMessage(object, message, flags, data, &handled);
    if (!handled)
        r = DefaultGeometryMessage(object, message, flags, data, &handled);
    if (!handled)
        r = DefaultDrawingMessage(object, message, flags, data, &handled);
    return handled ? r : 0;
}

ObjectResult HandMouseToControl(HWND control, const EditMouseMessage *m) {
    if (!m || !control)
        return 0;
    POINT p{int16_t(LOWORD(m->lParam)), int16_t(HIWORD(m->lParam))};
    if (m->window)
        MapWindowPoints(m->window, control, &p, 1);
    SendMessageA(control, m->message, m->wParam, MAKELPARAM(p.x, p.y));
    return 1;
}
