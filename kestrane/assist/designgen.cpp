// Design generation: the default form of a new view and the field layout.
#include "kestrane/assist/designgen.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/formassist.h"
#include "kestrane/assist/formdesc.h"
#include "kestrane/assist/pageless.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/res/kestrane_form_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/exceptions.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/fw/exception.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kLayoutBodyGrows = 0x0100;
constexpr uint16_t kTypeMemo = 4;
constexpr int32_t kNarrowestFieldBox = 1;
// The lines of a memo's box on a new form.
constexpr uint16_t kMemoLines = 4;
constexpr uint32_t kInvalidateAll = 256;
constexpr uint32_t kBoundsInner = 2, kBoundsOuter = 1;
constexpr int32_t kNoLayoutFull = 33619;
constexpr uint16_t kAreaLayoutMark = 0x8000;
// Part codes.
enum : int32_t {
    kPartBody = 1,
    kPartTitle = 2,
    kPartLetterBody = 21,
    kPartLine = 23,
    kPartBodyNoFields = 27,
    kPartBody28 = 28,
    kPartBody30 = 30,
};

AJoin *DesignJoin() { return static_cast<AJoin *>(AppState().currentJoin); }

// The nearest multiple of step to value (halves up); value itself without a
// grid.
int32_t NearestMultiple(int32_t value, int32_t step) {
    if (step <= 0)
        return value;
    const int32_t q = value >= 0 ? (value + step / 2) / step : -((-value + step / 2 - 1) / step);
    return q * step;
}

// The next position after an edge: edge + 960, and one grid step further
// when that lands exactly on the grid.
int32_t Advance(int32_t edge, int32_t origin, int32_t step) {
    int32_t next = edge + kFieldGap;
    if (step > 0 && (next - origin) % step == 0)
        next += step;
    return next;
}

RECT Bounds(DesignObject *o, uint32_t flags) {
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, flags, reinterpret_cast<uintptr_t>(&r));
    return r;
}

// The field boxes of a finished column start their value areas at the
// column's largest inner left; the column's right edge after the move.
int32_t RealignColumn(const std::vector<uint16_t> &column) {
    int32_t innerLeft = INT32_MIN, right = INT32_MIN;
    for (uint16_t i : column)
        if (DesignObject *o = ObjectAt(i))
            innerLeft = std::max(innerLeft, int32_t(Bounds(o, kBoundsInner).left));
    for (uint16_t i : column) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            continue;
        if (SendObjectMessage(o, ObjMsgGetKind, 0, 0) == ObjField) {
            POINT by{innerLeft - Bounds(o, kBoundsInner).left, 0};
            if (by.x)
                SendObjectMessage(o, ObjMsgOffset, 0, reinterpret_cast<uintptr_t>(&by));
        }
        right = std::max(right, int32_t(Bounds(o, kBoundsOuter).right));
    }
    return right;
}

// A field box for the field at the point, made but not added; false when
// it could not be made.
bool MakeFieldObject(const JoinFieldDescription &field, POINT at, DesignObject *templ) {
    *templ = DesignObject{};
    SetObjectKindProc(ObjField, templ);
    int32_t characters = field.displayWidth;
    if (field.type == kTypeMemo || characters < kNarrowestFieldBox || characters >= kWidestFieldBox)
        characters = kWidestFieldBox;
    FieldBoxCreateSpec spec;
    spec.field = field.id;
    spec.rect = RECT{at.x, at.y, at.x, at.y};
    spec.labelBits = kFieldLabelShown | kFieldLabelLeft;
    // A memo's text wraps over a few lines instead of ending mid-word.
    if (field.type == kTypeMemo)
        spec.lines = kMemoLines;
    return SendObjectMessage(templ, ObjMsgCreate, uint32_t(characters), reinterpret_cast<uintptr_t>(&spec)) != 0;
}

void ReportPlaced(int32_t placed) {
    DbErrorRecord record;
    record.code = kNoLayoutFull;
    record.count = placed;
    ReportDbError(&record);
}

} // namespace

int32_t LayoutBodyFields(ViewData *view, const AFieldIDArray &fields, int32_t arrangeDown, int32_t columnHeadings,
                         int32_t select, const RECT *targetRect, int32_t fieldStyle, int32_t labelStyle) {
    (void)columnHeadings; // headed columns come with the columnar layouts
    (void)fieldStyle;
    (void)labelStyle;
    AJoin *join = DesignJoin();
    DocumentData *d = Doc();
    if (!view || !join || !d)
        return 1;
    if (select && ObjectServices().deselectAllObjects)
        ObjectServices().deselectAllObjects();
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    const AreaRef area{kAreaContainerBody, root};
    RECT rect = GetAreaRect(area);
    const bool bodyGrows = root && (root->layout & kLayoutBodyGrows);
    if (targetRect) {
        if (!bodyGrows && targetRect->bottom - targetRect->top > rect.bottom - rect.top) {
            RECT grown = rect;
            grown.bottom = rect.top + (targetRect->bottom - targetRect->top);
            SetAreaRect(area, grown);
            rect = GetAreaRect(area);
        }
        RECT clipped = *targetRect;
        if (clipped.left < rect.left || clipped.left > rect.right)
            clipped.left = rect.left;
        if (clipped.right < rect.left || clipped.right > rect.right)
            clipped.right = rect.right;
        if (clipped.top < rect.top || clipped.top > rect.bottom)
            clipped.top = rect.top;
        if (clipped.bottom < rect.top || clipped.bottom > rect.bottom)
            clipped.bottom = rect.bottom;
        rect = clipped;
    }
    SetAreaOriginFromRef(area);
    const int32_t gridX = d->gridSpacingX, gridY = d->gridSpacingY;
    const int32_t bodyLeft = view->bodyRect.left, bodyTop = view->bodyRect.top;
    const int32_t startX = bodyLeft + NearestMultiple(rect.left - bodyLeft + kFirstFieldOffset, gridX);
    const int32_t labelOffset = startX - rect.left;
    const int32_t startY = bodyGrows ? bodyTop + NearestMultiple(rect.top - bodyTop, gridY) : rect.top;
    POINT at{startX, startY};
    std::vector<uint16_t> column;
    int32_t lowest = startY, rightmost = startX, placed = 0;
    bool stop = false;
    for (int32_t n = 0; n < fields.GetSize() && !stop; ++n) {
        JoinFieldDescription field{};
        if (!JoinDescribeField(join, fields.GetAt(n), &field))
            continue;
        while (true) {
            DesignObject templ{};
            if (!MakeFieldObject(field, at, &templ)) {
                stop = true;
                break;
            }
            const RECT r = GetObjectRect(&templ);
            const bool tooTall = !arrangeDown && r.bottom - r.top > rect.bottom - rect.top;
            if (tooTall || (r.right - r.left) + labelOffset > rect.right - rect.left) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                stop = true;
                break;
            }
            if (arrangeDown && r.bottom > rect.bottom) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                if (column.empty()) {
                    stop = true;
                    break;
                }
                const int32_t right = RealignColumn(column);
                column.clear();
                at = POINT{bodyLeft + NearestMultiple(right - bodyLeft + kColumnGap, gridX), startY};
                continue;
            }
            if (r.right > rect.right) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                if (arrangeDown || at.x == startX) {
                    stop = true;
                    break;
                }
                at = POINT{startX, Advance(lowest, bodyTop, gridY)};
                continue;
            }
            if (!arrangeDown && r.bottom > rect.bottom) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                stop = true;
                break;
            }
            const uint16_t index = AddDesignObject(templ, 0, area);
            if (!index) {
                SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
                stop = true;
                break;
            }
            DesignObject *o = ObjectAt(index);
            if (columnHeadings && o)
                o->areaWord |= kAreaLayoutMark;
            SendObjectMessage(o, ObjMsgInvalidate, kInvalidateAll, 0);
            column.push_back(index);
            ++placed;
            lowest = std::max(lowest, int32_t(r.bottom));
            rightmost = std::max(rightmost, int32_t(r.right));
            if (arrangeDown)
                at.y = Advance(r.bottom, bodyTop, gridY);
            else
                at.x = Advance(r.right, bodyLeft, gridX);
            break;
        }
    }
    if (arrangeDown && !column.empty())
        RealignColumn(column);
    // The body ends at the lowest box placed.
    if (!bodyGrows && placed > 0) {
        RECT body = GetAreaRect(AreaRef{kAreaContainerBody, root});
        body.bottom = body.top + (lowest - bodyTop);
        SetAreaRect(AreaRef{kAreaContainerBody, root}, body);
    }
    (void)rightmost;
    if (placed < fields.GetSize())
        ReportPlaced(placed);
    return 1;
}

int32_t GenerateViewDesign(uint16_t flags, int32_t value, const ViewLayoutSpec *spec, const char *title) {
    (void)value;
    auto *view = View();
    AJoin *join = DesignJoin();
    if (!view)
        return 0;
    // Worksheet and chart views are laid out with their own views.
    if ((flags & kViewKindWorksheet) || flags == kViewKindChart)
        return 0;
    auto *root = static_cast<PanelContainer *>(view->rootContainer);
    if (!(flags & kViewKindForm)) {
        if (spec) {
            if (root) {
                root->tableNumber = spec->tableNumber;
                root->layout = spec->layoutWord;
            }
            SetViewColumns(view, spec->columns);
            view->viewFlags = spec->viewFlags;
            return spec->result;
        }
        if (root)
            root->layout = 0;
        view->viewFlags = flags;
        return SetViewColumns(view, 0);
    }
    if (!join)
        return 0;
    AFormAssistant form(join);
    if (title)
        form.name = title;
    AFormDescriptionRes templates;
    AAssistantRes defaults;
    try {
        templates.Open(IDR_FORM_TEMPLATES, RT_FORM_TEMPLATES);
        defaults.Find(IDR_FORM_DEFAULTS, RT_PART_DEFAULTS);
    } catch (const FwException &) {
        return 0;
    }
    AFieldIDArray fieldList;
    if (spec && spec->fieldCount > 0 && spec->fields) {
        for (int32_t i = 0; i < spec->fieldCount; ++i) {
            JoinFieldDescription d{};
            if (!JoinDescribeField(join, spec->fields[i], &d))
                break;
            fieldList.Add(spec->fields[i]);
        }
    } else {
        int32_t position = 0;
        JoinFieldDescription d{};
        while (DescribeJoinFieldsForLayout(join, &position, &d))
            fieldList.Add(d.id);
    }
    try {
        // The first template flagged as the default, else the first.
        bool found = false;
        for (templates.Reset(); !templates.AtEnd(); templates.Advance(1))
            if (templates.IsDefault()) {
                found = true;
                break;
            }
        if (!found)
            templates.Reset();
        if (templates.AtEnd())
            return 0;
        TemplatePart part{};
        for (int n = 0; templates.Part(n, &part); ++n) {
            int32_t defaultValue = 0;
            try {
                defaultValue = defaults.Word(part.code - 1);
            } catch (const ABoundaryException &) {
                defaultValue = 0; // a code beyond the table
            }
            RECT grid{};
            const uint8_t *p = part.layout;
            auto word = [p](int k) {
                return int32_t(uint32_t(p[4 * k]) | uint32_t(p[4 * k + 1]) << 8 | uint32_t(p[4 * k + 2]) << 16 |
                               uint32_t(p[4 * k + 3]) << 24);
            };
            grid = RECT{word(0), word(1), word(2), word(3)};
            try {
                switch (part.code) {
                case kPartBody:
                case kPartBody28:
                case kPartBody30:
                    form.parts.Add(
                        std::make_unique<ABodyPartAssistant>(part.code, &form, &grid, defaultValue, -1, &fieldList));
                    break;
                case kPartBodyNoFields:
                    form.parts.Add(
                        std::make_unique<ABodyPartAssistant>(part.code, &form, &grid, defaultValue, -1, nullptr));
                    break;
                default: {
                    // Titles and shapes as the assistants make them (the
                    // template's value is a title's area); letter parts
                    // come with their assistant: a part not made is left
                    // out.
                    AssistRecord record{part.code, grid, part.value};
                    std::unique_ptr<APartAssistant> made =
                        MakePagelessPart(record, &form, [defaultValue](int) { return defaultValue; });
                    if (!made)
                        ThrowBoundaryException();
                    form.parts.Add(std::move(made));
                }
                }
            } catch (const ABoundaryException &) {
            }
        }
        form.SetOption1(templates.Arrangement() == 1 ? 1 : 0);
        form.SetOption2(templates.SecondLayout() ? 1 : 0);
        form.SetGridRect(templates.Rect());
    } catch (const ABoundaryException &) {
        return 0; // a template list without its end
    }
    form.viewData = AppState().currentViewDataHandle;
    form.GenerateParts(view);
    if (join->designChanges < 0xFFFF)
        ++join->designChanges;
    return 1;
}

namespace {

void GenerateHook(uint16_t flags, int fieldCount, const void *fields) {
    ViewLayoutSpec spec;
    const ViewLayoutSpec *given = nullptr;
    if (fieldCount > 0 && fields) {
        spec.fieldCount = fieldCount;
        spec.fields = static_cast<const FieldID *>(fields);
        given = &spec;
    }
    GenerateViewDesign(flags, 0, given, nullptr);
}

} // namespace

void InstallDesignGeneration() { ViewLifeServices().generateViewDesign = GenerateHook; }
