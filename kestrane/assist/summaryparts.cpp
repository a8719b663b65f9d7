// The summary and calculated-value parts (see summaryparts.h).
#include "kestrane/assist/summaryparts.h"

#include <algorithm>
#include <cstdio>

#include "kestrane/assist/panelparts.h"
#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/user/sysmetrics.h"
#include "zvsqry01/join.h"

namespace {

constexpr FieldID kFieldUnset = 0xAAAAAAAAu;
// The right-aligned text bit of a font's flags.
constexpr uint16_t kTextRightAligned = 0x0040;
constexpr uint32_t kSummarySetRect = 80;
constexpr int32_t kLabelAllowance = 320, kStripLabelGap = 3200, kBoxSeparation = 3200, kBreakGap = 960;
constexpr int32_t kSummaryTextRoom = 256;
// A band's key word from a field: its table, when the field is a real one.
constexpr FieldID kTableFieldFirst = 0x10000, kTableFieldEnd = 0x1000000;

std::string SummaryDisplayName(FieldID field) {
    char name[kSummaryTextRoom] = "";
    JoinFieldDisplayName(PartJoin(), field, name, sizeof name, kDisplayNameBare);
    return name;
}

std::string SummaryFormatName(int32_t textId, FieldID field) {
    char format[kSummaryTextRoom] = "", out[kSummaryTextRoom] = "";
    if (!LoadResString(textId, format, sizeof format))
        return SummaryDisplayName(field);
    std::snprintf(out, sizeof out, format, SummaryDisplayName(field).c_str());
    return out;
}

RECT SummaryObjectRect(uint16_t index, uint32_t variant = 0) {
    RECT r{};
    if (DesignObject *o = index ? ObjectAt(index) : nullptr) {
        SetAreaOriginFromRef(o->area);
        SendObjectMessage(o, ObjMsgGetBounds, variant, reinterpret_cast<uintptr_t>(&r));
    }
    return r;
}

void MoveSummaryObject(uint16_t index, int32_t dx, int32_t dy) {
    DesignObject *o = index ? ObjectAt(index) : nullptr;
    if (!o || (!dx && !dy))
        return;
    SetAreaOriginFromRef(o->area);
    RECT r = SummaryObjectRect(index);
    OffsetRect(&r, dx, dy);
    SendObjectMessage(o, ObjMsgSetRect, kSummarySetRect, reinterpret_cast<uintptr_t>(&r));
}

// Grows the top strips (1, and 3 with the second-strip flag) by a line of
// the label style plus the gap, styling their containers first.
void GrowSummaryLabelStrips(int32_t labelStyle) {
    StyleStripContainers(labelStyle, kStripTop, true);
    const int32_t grow = StyleTextExtent(labelStyle, "", nullptr) + kStripLabelGap;
    for (int32_t code : {kStripTop, kStripTop2}) {
        const ViewData *view = PartView();
        if (code == kStripTop2 && !(view && (view->viewFlags & 0x0001)))
            continue;
        const AreaRef strip{uint16_t(code), nullptr};
        RECT r = GetAreaRect(strip);
        r.bottom += grow;
        SetAreaRect(strip, r);
    }
}

// A label over a box in the top strips: from the box's left, at least as
// wide as its text; the strips end below it.
void AddSummaryStripLabels(const std::string &text, int32_t left, int32_t right, int32_t labelStyle) {
    int32_t width = 0;
    const int32_t height = StyleTextExtent(labelStyle, text, &width);
    for (int32_t code : {kStripTop, kStripTop2}) {
        const ViewData *view = PartView();
        if (code == kStripTop2 && !(view && (view->viewFlags & 0x0001)))
            continue;
        const AreaRef strip{uint16_t(code), nullptr};
        RECT s = GetAreaRect(strip);
        const int32_t top = std::max(int32_t(s.top), int32_t(s.bottom - height - kStripLabelGap - kLabelAllowance));
        RECT r{left, top, std::max(right, left + width) + kLabelAllowance, top + height + kLabelAllowance};
        const uint16_t label = AddTextObject(strip, r, labelStyle, text, text, 0);
        MarkSummaryObject(label);
        const RECT outer = SummaryObjectRect(label, 1);
        if (s.bottom < outer.bottom + kStripLabelGap) {
            s.bottom = outer.bottom + kStripLabelGap;
            SetAreaRect(strip, s);
        }
    }
}

// The owner's first part of kind; null without (an empty list too).
APartAssistant *OwnerPart(const AAssistant *owner, int32_t kind) {
    return owner && owner->parts.GetSize() > 0 ? owner->parts.FindByKind(kind, 0) : nullptr;
}

// A band's key from the field: its table when the field is a real one.
FieldID BandKeyOfField(FieldID field, FieldID fallback) {
    return field >= kTableFieldFirst && field < kTableFieldEnd ? FieldID(field >> 16) : fallback;
}

} // namespace

bool NoField(FieldID field) { return field == 0 || field == 0xFFFFFFFFu || field == kFieldUnset; }

std::string SummaryLabel(int32_t code, FieldID field) {
    if (code == kSummaryOwnValue)
        return SummaryDisplayName(field);
    return SummaryFormatName(code + kSummaryLabelOffset, field);
}

std::string CalcLabel(int32_t d, FieldID field) {
    if (d == 0)
        return SummaryDisplayName(field);
    return SummaryFormatName(d + kCalcLabelBase, field);
}

uint16_t FindFieldObject(FieldID field) {
    uint16_t last = 0;
    while (ObjectAt(uint16_t(last + 1)))
        ++last;
    for (uint16_t i = last; i >= 1; --i) {
        DesignObject *o = ObjectAt(i);
        if (o && o->proc && FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
            return i;
    }
    return 0;
}

uint16_t FindPartObject(FieldID tag, int32_t *bottom) {
    const ObjectTableDescriptor *table = CurrentObjectTable();
    if (!table || !bottom)
        return 0;
    const int32_t entry = *bottom;
    const ViewData *view = PartView();
    const int32_t origin = view ? view->bodyRect.left : 0;
    const int32_t g = GridSpacing().x;
    // Along the drawing chain from the front-most object back; a damaged
    // chain ends the walk after as many steps as the table has records.
    uint16_t steps = 0;
    for (uint16_t i = table->lastObject; i && steps <= table->highestIndex; ++steps) {
        DesignObject *o = ObjectAt(i);
        if (!o)
            break;
        const uint16_t previous = o->prevObject;
        if (o->proc) {
            const RECT r = SummaryObjectRect(i, 2);
            *bottom = std::max(*bottom, int32_t(r.left));
            if (FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == tag) {
                *bottom = std::max(entry, int32_t(r.left));
                return i;
            }
            const auto kind = uint16_t(SendObjectMessage(o, ObjMsgGetKind, 0, 0));
            if (kind == ObjField || kind == ObjCheckBox || kind == ObjPictPlus || kind == ObjRadioTool) {
                int32_t v = std::max(*bottom, int32_t(r.right) + kBreakGap);
                if (g > 0 && (v - origin) % g == 0)
                    v += g;
                *bottom = v;
            }
        }
        i = previous;
    }
    return 0;
}

void AlignWithBodyBox(uint16_t box, uint16_t bodyBox) {
    DesignObject *o = box ? ObjectAt(box) : nullptr;
    if (!o || !bodyBox)
        return;
    const RECT mine = SummaryObjectRect(box), theirs = SummaryObjectRect(bodyBox);
    const bool right = o->style.font.fontFlags & kTextRightAligned;
    MoveSummaryObject(box, right ? theirs.right - mine.right : theirs.left - mine.left, 0);
}

namespace {

// A field box for field at left in ref, styled, at most 30 characters:
// its number (0 when refused).
uint16_t AddSummaryBox(const AreaRef &ref, FieldID field, int32_t left, int32_t style, RECT *rect) {
    return AddBandBox(ref, field, left, style, rect);
}

} // namespace

ASummaryPartAssistant::ASummaryPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_,
                                             FieldID breakField_, FieldID summarised_, int32_t code_,
                                             int32_t oppositeStyle_, int32_t totalStyle_, int32_t separate_,
                                             int32_t value1_, int32_t value2_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, value2_, 0), breakField(breakField_), summarised(summarised_),
      code(code_), oppositeStyle(oppositeStyle_), totalStyle(totalStyle_), separate(separate_) {}

std::unique_ptr<APartAssistant> ASummaryPartAssistant::Clone() const {
    return std::make_unique<ASummaryPartAssistant>(*this);
}

int32_t ASummaryPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    if (NoField(summarised))
        return 0;
    if (out && count > 0)
        out[0] = summarised;
    return 1;
}

int32_t ASummaryPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    ViewData *view = PartView();
    PanelContainer *root = PartRoot();
    if (!view || !root)
        return 0;
    const bool hasBreak = !NoField(breakField), hasSummary = !NoField(summarised);
    uint16_t flags;
    FieldID key;
    if (kind == kPartCalcRepeat) {
        flags = kBandGroup;
        APartAssistant *series = OwnerPart(owner, kPartSummary);
        key = series ? FieldID(series->owner ? series->owner->GetOption2() : 0) : 0;
    } else if (separate || !hasBreak) {
        flags = uint16_t(kBandSummary | (separate ? kBandSeparate : 0));
        key = BandKeyOfField(summarised, 0);
    } else {
        flags = kBandGroup;
        key = breakField;
    }
    APartAssistant *body = FindBodyPart(owner);
    const RECT bodyRect = body ? ScalePartRect(body->gridRect, xUnit, yUnit) : RECT{};
    const RECT self = ScalePartRect(gridRect, xUnit, yUnit);
    std::string summaryLabel, breakLabel;
    if (body) {
        flags |= PanelDocking(&bodyRect, self, false);
    } else {
        flags |= kBandBottom | kBandBelowBodyTop;
        summaryLabel = SummaryLabel(code, summarised);
        breakLabel = SummaryDisplayName(breakField);
    }
    AreaRef band{}, other{}, total{};
    const bool made = AddBand(&band, MakeBandEntry(key, flags), value1);
    bool opposite = false;
    if ((kind == kPartGroup && hasBreak && hasSummary) || kind == kPartSummary) {
        APartAssistant *repeat = OwnerPart(owner, kPartCalcRepeat);
        if (kind == kPartGroup || (repeat && repeat->GetFieldIDs(0, nullptr) > 0))
            opposite = AddBand(&other, MakeBandEntry(key, OppositePanelFlags(flags)), oppositeStyle);
    }
    SetAreaOriginFromRef(band);
    const RECT a = GetAreaRect(band);
    const RECT o = opposite ? GetAreaRect(other) : a;
    int32_t breakX = OnHorizontalGrid(a.left + kPanelIndent);
    int32_t summaryX = OnHorizontalGrid(opposite ? o.left : a.left + kPanelIndent);
    const uint16_t bodyBreak = hasBreak ? FindFieldObject(breakField) : 0;
    const uint16_t bodySummary = hasSummary ? FindFieldObject(summarised) : 0;
    if (bodyBreak)
        breakX = SummaryObjectRect(bodyBreak, 2).left;
    if (bodySummary)
        summaryX = SummaryObjectRect(bodySummary, 2).left;
    RECT summaryBox{}, breakBox{};
    uint16_t summaryIndex = 0;
    if (hasSummary) {
        if (code != kSummaryOwnValue)
            if (const FieldID made_ =
                    FindOrMakeSummaryField(PartJoin(), uint32_t(code - kSummaryCommandOffset), summarised, 0))
                summarised = made_;
        const int32_t style = oppositeStyle >= 0 || opposite ? oppositeStyle : value1;
        const AreaRef &where = opposite ? other : band;
        summaryIndex = AddSummaryBox(where, summarised, summaryX, style, &summaryBox);
        if (summaryIndex) {
            if (bodySummary) {
                AlignWithBodyBox(summaryIndex, bodySummary);
            } else if (!body) {
                int32_t width = 0;
                StyleTextExtent(value2, summaryLabel, &width);
                if (summaryBox.right - summaryBox.left < width) {
                    summaryBox.right = summaryBox.left + width;
                    SetAreaOriginFromRef(where);
                    SendObjectMessage(ObjectAt(summaryIndex), ObjMsgSetRect, kSummarySetRect,
                                      reinterpret_cast<uintptr_t>(&summaryBox));
                }
            }
            summaryBox = SummaryObjectRect(summaryIndex);
            const RECT limit = GetAreaRect(where);
            if (summaryBox.right > limit.right)
                MoveSummaryObject(summaryIndex, limit.right - summaryBox.right, 0);
            summaryBox = SummaryObjectRect(summaryIndex);
            if (summaryBox.left < limit.left)
                MoveSummaryObject(summaryIndex, limit.left - summaryBox.left, 0);
            summaryBox = SummaryObjectRect(summaryIndex);
            MarkSummaryObject(summaryIndex);
        }
    }
    uint16_t breakIndex = 0;
    if (hasBreak && kind != kPartCalcRepeat) {
        breakIndex = AddSummaryBox(band, breakField, breakX, value1, &breakBox);
        if (breakIndex && !opposite) {
            if (!body) {
                int32_t width = 0;
                StyleTextExtent(value2, breakLabel, &width);
                if (breakBox.right - breakBox.left < width) {
                    breakBox.right = breakBox.left + width;
                    SetAreaOriginFromRef(band);
                    SendObjectMessage(ObjectAt(breakIndex), ObjMsgSetRect, kSummarySetRect,
                                      reinterpret_cast<uintptr_t>(&breakBox));
                }
            }
            breakBox = SummaryObjectRect(breakIndex);
            if (summaryIndex && breakBox.left < summaryBox.right && summaryBox.left < breakBox.right) {
                const int32_t w = breakBox.right - breakBox.left;
                if (w >= summaryBox.left - self.left - kBoxSeparation)
                    MoveSummaryObject(breakIndex, summaryBox.right + kBoxSeparation - breakBox.left, 0);
                else
                    MoveSummaryObject(breakIndex, summaryBox.left - kBoxSeparation - breakBox.right, 0);
                breakBox = SummaryObjectRect(breakIndex);
            }
            if (!bodySummary && summaryIndex) {
                MoveSummaryObject(summaryIndex, breakBox.right + kBreakGap - summaryBox.left, 0);
                summaryBox = SummaryObjectRect(summaryIndex);
            }
        }
    }
    if (hasSummary && !(flags & kBandSummary) && summaryIndex) {
        if (AddBand(&total, MakeBandEntry(key, uint16_t((flags & ~kBandKindBits) | kBandSummary)), totalStyle)) {
            SetAreaOriginFromRef(total);
            RECT t{};
            const RECT ta = GetAreaRect(total);
            if (const uint16_t ti =
                    AddSummaryBox(total, summarised, summaryBox.left - (a.left - ta.left), totalStyle, &t)) {
                MarkSummaryObject(ti);
                GrowBand(total, t);
            }
        }
    }
    RECT tallest = summaryBox;
    if (breakIndex && (breakBox.bottom - breakBox.top) > (tallest.bottom - tallest.top))
        tallest = breakBox;
    if (made)
        GrowBand(band, tallest);
    if (opposite)
        GrowBand(other, tallest);
    MeasureContainerPanels(root, nullptr);
    RecomputeViewLayout(view);
    if (!body) {
        GrowSummaryLabelStrips(value2);
        if (summaryIndex)
            AddSummaryStripLabels(summaryLabel, summaryBox.left, summaryBox.right, value2);
        if (breakIndex)
            AddSummaryStripLabels(breakLabel, breakBox.left, breakBox.right, value2);
    }
    return 0;
}

ACalcPartAssistant::ACalcPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_,
                                       const AFieldDataArray &fields_, int32_t panelStyle_, int32_t value2_,
                                       int32_t value3_)
    : APartAssistant(kind_, owner_, gridRect_, panelStyle_, value2_, value3_), fields(fields_),
      panelStyle(panelStyle_) {}

std::unique_ptr<APartAssistant> ACalcPartAssistant::Clone() const {
    return std::make_unique<ACalcPartAssistant>(*this);
}

int32_t ACalcPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fields.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fields.GetAt(i);
    return fields.GetSize();
}

void ACalcPartAssistant::GetFieldData(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fields.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fields.GetData(i);
}

int32_t ACalcPartAssistant::PlaceCalcBox(FieldID calc, int32_t x, uint16_t bodyBox, bool hasBody) {
    PanelContainer *root = PartRoot();
    int32_t extent = x;
    if (!root)
        return extent;
    // The panels are read by code: adding boxes never adds panels.
    for (uint16_t p = 0; p < root->panelCount && p < kContainerPanelMax; ++p) {
        const PanelEntry &panel = root->panels[p];
        const bool below = panel.flags & kBandBelowBodyTop;
        if (below != hasBody && !(panel.flags & kBandSummary))
            continue;
        const AreaRef ref{panel.code, root};
        SetAreaOriginFromRef(ref);
        const RECT a = GetAreaRect(ref);
        int32_t at = x;
        for (uint16_t i = 1; ObjectAt(i); ++i) {
            DesignObject *o = ObjectAt(i);
            if (o->proc && o->area.code == ref.code && o->area.container == root)
                at = std::max(at, int32_t(SummaryObjectRect(i).right + kPanelIndent));
        }
        RECT box{};
        // A band without a style of its own gives its boxes style 0.
        const int32_t style = panel.styleRef >= 0 ? panel.styleRef & 0xFFFF : 0;
        const uint16_t index = AddBandBox(ref, calc, std::max(at, int32_t(a.left)), style, &box);
        if (!index)
            continue;
        if (bodyBox && hasBody) {
            const RECT b = SummaryObjectRect(bodyBox);
            const int32_t overlap = std::min(box.right, b.right) - std::max(box.left, b.left);
            if (overlap > kPanelIndent)
                AlignWithBodyBox(index, bodyBox);
        }
        MarkSummaryObject(index);
        box = SummaryObjectRect(index);
        GrowBand(ref, box);
        extent = std::max(extent, int32_t(box.right));
    }
    return extent;
}

int32_t ACalcPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    ViewData *view = PartView();
    PanelContainer *root = PartRoot();
    if (fields.GetSize() == 0 || !view || !root)
        return 0;
    if (const uint16_t entry = FindViewAreaEntry(view, AreaRef{kAreaContainerBody, root}))
        SelectViewAreaEntry(view, entry, 1);
    const FieldID mainTable = owner ? FieldID(owner->ChooseMainTable(false)) : 1;
    uint16_t flags = kBandSummary;
    const FieldID key = BandKeyOfField(fields.GetAt(0), mainTable);
    APartAssistant *body = FindBodyPart(owner);
    const RECT bodyRect = body ? ScalePartRect(body->gridRect, xUnit, yUnit) : RECT{};
    const RECT self = ScalePartRect(gridRect, xUnit, yUnit);
    if (body) {
        flags |= PanelDocking(&bodyRect, self, true);
    } else {
        flags |= kBandBottom | kBandBelowBodyTop;
        GrowSummaryLabelStrips(value2);
    }
    AreaRef band{};
    AddBand(&band, MakeBandEntry(key, flags), panelStyle);
    int32_t x = OnHorizontalGrid(self.left + kPanelIndent);
    if (x < 1)
        x = 0;
    for (int32_t i = 0; i < fields.GetSize(); ++i) {
        const FieldID field = fields.GetAt(i);
        const int32_t d = int32_t(fields.GetData(i));
        const std::string label = body ? std::string() : CalcLabel(d, field);
        // Under the body's box of the field when there is one, else right
        // of the boxes made so far.
        const uint16_t bodyBox = FindPartObject(field, &x);
        const FieldID calc = FindOrMakeSummaryField(PartJoin(), uint32_t(kCalcCommandBase + d), field, 0);
        if (!calc)
            continue;
        fields.SetAt(i, calc);
        int32_t right = PlaceCalcBox(calc, x, bodyBox, body != nullptr);
        if (!body) {
            int32_t width = 0;
            StyleTextExtent(value2, label, &width);
            AddSummaryStripLabels(label, x, std::max(right, x + width), value2);
            right = std::max(right, x + width + kLabelAllowance);
        }
        x = right + kPanelIndent;
    }
    MeasureContainerPanels(root, nullptr);
    RecomputeViewLayout(view);
    return 0;
}
