// The panel part (see panelpart.h).
#include "kestrane/assist/panelpart.h"

#include <algorithm>
#include <vector>

#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/formview/design_select.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/kinds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pictplus.h"
#include "kestrane/grid/data/field_widths.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/geometry.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/messages.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/user/sysmetrics.h"
#include "zvsqry01/join.h"

namespace {

constexpr uint32_t kPanelContainerValue = 0x10801;
constexpr uint32_t kPanelRowsBase = 0x800, kPanelRepeats = 0x10000;
constexpr uint16_t kPanelMemoType = 4;
// Create flags of a picture object taking its default size.
constexpr uint32_t kPictureDefaultSize = 64;
// The bounds variant answering the frame's allowance (in its right value).
constexpr uint32_t kBoundsFrameAllowance = 0x80;
// A style with its second option on measures in five average characters.
constexpr int32_t kWideStyleChars = 5;

int32_t SnapTo(int32_t v, int32_t origin, int32_t g) {
    if (g <= 0)
        return v;
    const int32_t d = v - origin;
    const int32_t q = d >= 0 ? (d + g / 2) / g : -((-d + g / 2 - 1) / g);
    return origin + q * g;
}

// The gap after a box: the whole number of grid steps nearest to 960.
int32_t BoxGap(int32_t g) {
    if (g <= 0)
        return kPanelBoxGap;
    return std::max(1, (kPanelBoxGap + g / 2) / g) * g;
}

void ReportPlacedFields(int32_t placed) {
    DbErrorRecord record;
    record.code = kPanelFieldsPlaced;
    record.count = placed;
    ReportDbError(&record);
}

// Whether the field holds pictures.
bool IsPictureField(FieldID field) {
    JoinFieldDescription d{};
    return JoinDescribeField(PartJoin(), field, &d) && d.type == kFieldTypePicture;
}

// A box of the field at the point, made but not added (false when not
// made): a picture object for a picture field (its default size), else a
// field box of the field's display length (the caller sets its width).
bool MakeBox(FieldID field, POINT at, int32_t styleIndex, DesignObject *templ) {
    *templ = DesignObject{};
    if (IsPictureField(field)) {
        SetObjectKindProc(ObjPictPlus, templ);
        PicturePlusCreateSpec spec;
        spec.field = field;
        spec.rect = RECT{at.x, at.y, at.x, at.y};
        spec.styleRef = StyleRefOf(styleIndex);
        return templ->proc &&
               SendObjectMessage(templ, ObjMsgCreate, kPictureDefaultSize, reinterpret_cast<uintptr_t>(&spec)) != 0;
    }
    SetObjectKindProc(ObjField, templ);
    templ->styleRef = StyleRefOf(styleIndex);
    FieldBoxCreateSpec spec;
    spec.field = field;
    spec.rect = RECT{at.x, at.y, at.x, at.y};
    spec.labelBits = 0;
    return SendObjectMessage(templ, ObjMsgCreate, uint32_t(PanelBoxChars(field)), reinterpret_cast<uintptr_t>(&spec)) !=
           0;
}

// The character width the fields are measured with where no drawing
// context measures texts: five average characters of the application font
// when the style's second option is on, else twice the style's size in
// device units.
int32_t StyleMeasureChar(int32_t styleIndex, int32_t appAverage) {
    const AStyleArray *array = GetStyleArray(0, PartJoin(), false);
    const AStyleSheet *style = array ? array->StyleAt(StyleRefOf(styleIndex)) : nullptr;
    int32_t u = 0;
    if (style)
        u = style->options[1] == ThreeState::On ? kWideStyleChars * appAverage
                                                : DocUnitsToDevice(2 * style->font1.size);
    return u > 0 ? u : std::max(1, appAverage);
}

// The widest text of each field in the style's field font (device units):
// of its display name and its values in the first records of the found
// set (widest), and of those values alone (values).
struct PanelWidths {
    std::vector<int32_t> widest, values;
};
PanelWidths MeasurePanelFields(const AFieldIDArray &fields, int32_t styleIndex, int32_t appAverage) {
    std::vector<FieldID> ids;
    for (int32_t i = 0; i < fields.GetSize(); ++i)
        ids.push_back(fields.GetAt(i));
    // The field font: the one a box of the style shows, so that the values
    // measured fit the boxes made.
    PanelWidths w;
    const int32_t n = int32_t(ids.size());
    w.widest.assign(ids.size(), 0);
    w.values.assign(ids.size(), 0);
    const auto text = std::find_if(ids.begin(), ids.end(), [](FieldID f) { return !IsPictureField(f); });
    DesignObject probe{};
    if (text == ids.end() || !MakeBox(*text, POINT{0, 0}, styleIndex, &probe))
        return w;
    const ObjectDrawStyle font = probe.style;
    SendObjectMessage(&probe, ObjMsgDestroy, 0, 0);
    SelectDrawStyle(font, kSelectFont);
    const int32_t u = StyleMeasureChar(styleIndex, appAverage);
    w.values = MeasureFieldWidths(ids.data(), n, false, kMeasuredRecords, u);
    w.widest = MeasureFieldWidths(ids.data(), n, true, 0, u);
    for (size_t i = 0; i < w.widest.size() && i < w.values.size(); ++i)
        w.widest[i] = std::max(w.widest[i], w.values[i]);
    return w;
}

} // namespace

int32_t PanelBoxChars(FieldID field) {
    JoinFieldDescription d{};
    AJoin *join = PartJoin();
    if (!JoinDescribeField(join, field, &d))
        return kPanelTextChars;
    const int32_t length = JoinGetFieldLength(join, field);
    if (d.type == kPanelMemoType || length >= kPanelTextChars || length <= 0)
        return kPanelTextChars;
    return length;
}

APanelPartAssistant::APanelPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_,
                                         const AFieldIDArray &fields_, uint16_t panelTable_, int32_t value1_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, 0, 0), fields(fields_), panelTable(panelTable_) {}

std::unique_ptr<APartAssistant> APanelPartAssistant::Clone() const {
    return std::make_unique<APanelPartAssistant>(*this);
}

int32_t APanelPartAssistant::GetFieldIDs(int32_t count, uint32_t *out) const {
    const int32_t n = std::min(count, fields.GetSize());
    for (int32_t i = 0; out && i < n; ++i)
        out[i] = fields.GetAt(i);
    return fields.GetSize();
}

int32_t APanelPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    ViewData *view = PartView();
    PanelContainer *root = PartRoot();
    if (!view || !root)
        return 0;
    const AreaRef body{kAreaContainerBody, root};
    SetAreaOriginFromRef(body);
    RECT r = ScalePartRect(gridRect, xUnit, yUnit);
    InflateRect(&r, -kPanelInnerMargin, -kPanelInnerMargin);
    r = PlaceInBounds(r, GetAreaRect(body), 0, 0);
    PanelContainer *container = CreateContainerObject(panelTable, kPanelContainerValue, root, &r);
    if (!container) {
        ReportPlacedFields(0);
        return 0;
    }
    ApplyStyleToContainer(StyleRefOf(value1), container, PartJoin());
    NewPanelScriptObject();
    const POINT grid = GridSpacing();
    const int32_t bodyLeft = view->bodyRect.left, bodyTop = view->bodyRect.top;
    DesignObject probe{};
    SetObjectKindProc(ObjField, &probe);
    SelectDrawStyle(probe.style, kSelectFont);
    const int32_t zoom = std::max(1, CurrentZoomDivisor());
    const int32_t appAverage = ReferenceFontMetrics().tmAveCharWidth;
    const int32_t leastWidth = kPanelLeastChars * appAverage * zoom;
    // Each box is as wide as the widest text of its field.
    const PanelWidths widths = MeasurePanelFields(fields, value1, appAverage);
    // Where each field's box goes (first pass: made and destroyed again).
    std::vector<RECT> boxes;
    int32_t x = r.left, tallest = r.top + 1;
    for (int32_t i = 0; i < fields.GetSize(); ++i) {
        const POINT at{SnapTo(x, bodyLeft, grid.x), SnapTo(r.top, bodyTop, grid.y)};
        DesignObject templ{};
        if (!MakeBox(fields.GetAt(i), at, value1, &templ))
            break;
        RECT box = GetObjectRect(&templ);
        const bool picture = IsPictureField(fields.GetAt(i));
        if (!picture) {
            RECT frame{};
            SendObjectMessage(&templ, ObjMsgGetBounds, kBoundsFrameAllowance, reinterpret_cast<uintptr_t>(&frame));
            int32_t w = widths.widest[size_t(i)] * zoom + frame.right;
            if (grid.x > 0 && (w - bodyLeft) % grid.x == 0)
                w += grid.x;
            // Without a value to measure (an empty found set, or only empty
            // values read) the width of the name alone would leave no room
            // for the values entered later: the box keeps at least the
            // width of its display length then.
            if (widths.values[size_t(i)] > 0)
                box.right = at.x + w;
            else
                box.right = std::max(int32_t(box.right), at.x + w);
        }
        SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
        // A picture fills the rest of the row.
        if (picture)
            box.right = r.right;
        if (box.right > r.right && r.right - at.x >= leastWidth)
            box.right = r.right;
        if (box.right > r.right)
            break;
        boxes.push_back(box);
        x = box.right + BoxGap(grid.x);
        tallest = std::max(tallest, int32_t(box.bottom));
    }
    const int32_t row = std::max(1, tallest - r.top);
    const int32_t rows = std::max(1, (r.bottom - r.top) / row);
    if (!boxes.empty())
        r.right = x;
    r.bottom = std::min(int32_t(r.bottom), r.top + rows * row);
    RECT outer = r;
    InflateRect(&outer, kPanelInnerMargin, kPanelInnerMargin);
    container->rect = outer;
    container->layout = (uint32_t(rows) + kPanelRowsBase) | kPanelRepeats;
    RecomputeViewLayout(view);
    const AreaRef inside{kAreaContainerBody, container};
    SetAreaOriginFromRef(inside);
    int32_t placed = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        DesignObject templ{};
        if (!MakeBox(fields.GetAt(int32_t(i)), POINT{boxes[i].left, boxes[i].top}, value1, &templ))
            break;
        SetObjectRect(&templ, boxes[i]);
        if (!AddDesignObject(templ, 0, inside)) {
            SendObjectMessage(&templ, ObjMsgDestroy, 0, 0);
            break;
        }
        ++placed;
    }
    if (placed < fields.GetSize())
        ReportPlacedFields(placed);
    RecomputeViewLayout(view);
    return 0;
}
