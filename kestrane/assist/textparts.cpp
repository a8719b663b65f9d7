// The title, page-number, date and time parts (see textparts.h).
#include "kestrane/assist/textparts.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kestrane/assist/partkit.h"
#include "kestrane/assist/placement.h"
#include "kestrane/datadlg/formatcode.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/text_block.h"
#include "kestrane/objects/text_markers.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/resources.h"

namespace {

// A title above its space ends this far below the space's top.
constexpr int32_t kTitleDrop = 640;
// The root container's value bit of a form assistant's view: titles go
// into the body.
constexpr uint32_t kRootTitlesInBody = 0x0100;
constexpr uint32_t kTitleBoundsOuter = 1;
// The page-number text (one %s: the marker), the date format template.
constexpr int32_t kPageNumberText = 35999, kDateMarkerTemplate = 114;
// The long date style ("MMMM D, YYYY") of the display formats.
constexpr int32_t kLongDateStyle = 468;
constexpr int32_t kMarkerTextRoom = 256;
constexpr uint16_t kMarkerBlockFlags = kTextFieldMarkers | kTextAnyMarkers;

int32_t TitleClamp(int32_t v, int32_t low, int32_t high) { return std::max(low, std::min(v, high)); }

int32_t TitleSnap(int32_t v, int32_t spacing) {
    if (spacing <= 0)
        return v;
    const int32_t down = (v >= 0 ? v / spacing : (v - spacing + 1) / spacing) * spacing;
    return v - down >= spacing / 2 + spacing % 2 ? down + spacing : down;
}

RECT TitleObjectBounds(uint16_t index, uint32_t variant) {
    RECT r{};
    if (DesignObject *o = index ? ObjectAt(index) : nullptr)
        SendObjectMessage(o, ObjMsgGetBounds, variant, reinterpret_cast<uintptr_t>(&r));
    return r;
}

// The area of a part: the strip of code, or the root container's space.
AreaRef PartAreaOf(int32_t code) {
    if (code == kAreaCodeBody)
        return AreaRef{kAreaContainerBody, PartRoot()};
    return AreaRef{uint16_t(code), nullptr};
}

// Fits the strip of a part in area code (1-4) and styles its containers;
// the offset of the object inside a bottom strip (0 for the others).
int32_t FitPartStrip(const APartAssistant &part, int32_t code, int32_t xUnit, int32_t yUnit) {
    if (code == kStripTop || code == kStripTop2) {
        if (part.owner)
            StyleStripContainers(part.value2, code, code == kStripTop);
        FitTopStrip(part, xUnit, yUnit, code == kStripTop2);
        return 0;
    }
    if (code == kStripBottom || code == kStripBottom2) {
        if (part.owner)
            StyleStripContainers(part.value3, code, code == kStripBottom);
        return FitBottomStrip(part, xUnit, yUnit, code == kStripBottom2);
    }
    return 0;
}

std::string MarkerShown(const char *name) { return std::string("<<") + name + ">>"; }

// The page-number text with the marker in its placeholder ("%s", or the
// number's "%d"); the marker alone without the text. The placeholder is
// replaced, never handed to a formatter, so a text with another
// placeholder cannot read past its arguments.
std::string PageNumberText(const std::string &marker) {
    char format[kMarkerTextRoom] = "";
    LoadResString(kPageNumberText, format, sizeof format);
    std::string text = format;
    size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%d");
    if (at == std::string::npos)
        return text.empty() ? marker : text + " " + marker;
    return text.replace(at, 2, marker);
}

} // namespace

RECT PlaceTitleRect(const RECT &rect, const RECT &bounds, POINT grid) {
    RECT r = rect;
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
    int32_t dx = bw > w ? bounds.left + (bw - w) / 2 - r.left : bounds.left - r.left;
    dx = std::max(0, dx);
    r.left += dx;
    r.right += dx;
    if (r.top < bounds.top) {
        const int32_t dy = bounds.top - r.top + kTitleDrop;
        r.top += dy;
        r.bottom += dy;
    }
    if (bw > 0) {
        r.left = TitleClamp(r.left, bounds.left, bounds.right);
        r.right = TitleClamp(r.left + w, bounds.left, bounds.right);
        if (w < bw)
            r.left = r.right - w;
    }
    if (bh > 0) {
        r.top = TitleClamp(r.top, bounds.top, bounds.bottom);
        r.bottom = TitleClamp(r.top + h, bounds.top, bounds.bottom);
        if (h < bh)
            r.top = r.bottom - h;
    }
    const int32_t left = TitleSnap(r.left, grid.x), top = TitleSnap(r.top, grid.y);
    r.right += left - r.left;
    r.bottom += top - r.top;
    r.left = left;
    r.top = top;
    return r;
}

void MoveLaterParts(AAssistant *owner, int32_t d) {
    if (!owner || d <= 0 || owner->parts.GetSize() == 0)
        return;
    const int32_t first = owner->parts.FindKind(kPartTitle, 0);
    if (first < 0)
        return;
    const int32_t g = owner->gridRect.bottom;
    const int32_t count = owner->parts.GetSize();
    for (int32_t i = first + 1; i < count; ++i) {
        RECT &r = owner->parts.GetAt(i)->gridRect;
        r.top += d;
        r.bottom += d;
        if (r.bottom <= g)
            continue;
        if (i + 1 < count) {
            r.bottom = (r.top + g) / 2;
            d -= (g - r.top) / 2;
        } else {
            r.bottom = g;
        }
    }
}

ATitlePartAssistant::ATitlePartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_,
                                         const std::string &title_, int32_t area_, int32_t value1_, int32_t value2_,
                                         int32_t value3_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, value2_, value3_), title(title_), area(area_) {}

std::unique_ptr<APartAssistant> ATitlePartAssistant::Clone() const {
    return std::make_unique<ATitlePartAssistant>(*this);
}

int32_t ATitlePartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    PanelContainer *root = PartRoot();
    const bool inBody = owner && root && (root->layout & kRootTitlesInBody);
    const int32_t code = inBody ? kAreaCodeBody : area;
    const AreaRef where = PartAreaOf(code);
    SetAreaOriginFromRef(where);
    RECT bounds = GetAreaRect(where);
    // A view fitted to the screen keeps its title on it (on each axis where
    // the space has extent: a strip may have no height yet).
    if (owner && owner->GetFitToScreen()) {
        const RECT screen = ScreenDocRect();
        if (bounds.right > bounds.left) {
            bounds.left = std::max(bounds.left, screen.left);
            bounds.right = std::max(bounds.left, std::min(bounds.right, screen.right));
        }
        if (bounds.bottom > bounds.top) {
            bounds.top = std::max(bounds.top, screen.top);
            bounds.bottom = std::max(bounds.top, std::min(bounds.bottom, screen.bottom));
        }
    }
    RECT r = PlaceTitleRect(ScalePartRect(gridRect, xUnit, yUnit), bounds, SnapSpacing());
    if (!inBody && code != kAreaCodeBody) {
        const int32_t offset = FitPartStrip(*this, code, xUnit, yUnit);
        const RECT strip = GetAreaRect(where);
        if (code == kStripTop || code == kStripTop2) {
            // At least the strip's frame below its top.
            const int32_t frame = StripFrameAllowance(code);
            const int32_t down = std::max(0, frame - int32_t(r.top - strip.top));
            r.top += down;
            r.bottom += down;
        } else if (code == kStripBottom || code == kStripBottom2) {
            const int32_t h = r.bottom - r.top;
            r.top = strip.top + offset;
            r.bottom = r.top + h;
        }
    }
    const uint16_t index = AddTextObject(where, r, value1, title, title, 0);
    if (owner && index && yUnit > 0) {
        SetAreaOriginFromRef(where);
        // Measured from its area's top, as the grid counts from the
        // area's origin.
        const RECT outer = TitleObjectBounds(index, kTitleBoundsOuter);
        const int32_t top = (outer.top - GetAreaRect(where).top) / yUnit;
        if (gridRect.top < top)
            MoveLaterParts(owner, top - gridRect.top);
    }
    return index;
}

void TimeFormatTexts(const DriverIntlSettings &intl, std::string *am, std::string *pm, std::string *separator) {
    *am = std::string(" ") + intl.amText;
    *pm = intl.clock24 ? std::string() : std::string(" ") + intl.pmText;
    *separator = std::string(1, intl.timeSeparator ? intl.timeSeparator : ':');
}

std::string DatePictureOf(const char *pattern) {
    std::string out = pattern ? pattern : "";
    std::replace(out.begin(), out.end(), '\'', '"');
    return out;
}

uint16_t TimeMarkerFormat() {
    std::string am, pm, separator;
    const DriverIntlSettings &intl = IntlSettings().Values();
    TimeFormatTexts(intl, &am, &pm, &separator);
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    if (!BuildFormulaFromTemplate(record.data(), 1, intl.clock24, am.c_str(), pm.c_str(), separator.c_str()))
        return 0;
    return JoinAddDisplayFormat(PartJoin(), record.data());
}

uint16_t DateMarkerFormat() {
    char pattern[kMarkerTextRoom] = "", templ[kMarkerTextRoom] = "", text[2 * kMarkerTextRoom] = "";
    // Without a language default the long date style of the display
    // formats stands in, so that the date shows its year whole.
    if (ReadLanguageDefault2(pattern, sizeof pattern, 1) <= 0)
        LoadResString(kLongDateStyle, pattern, sizeof pattern);
    const std::string picture = DatePictureOf(pattern);
    if (picture.empty() || !LoadStringWithListSeparator(kDateMarkerTemplate, templ, sizeof templ))
        return 0;
    std::snprintf(text, sizeof text, templ, picture.c_str());
    std::vector<uint8_t> record(kFormatRecordSize, 0);
    if (!CompileFormulaText(text, record.data()))
        return 0;
    return JoinAddDisplayFormat(PartJoin(), record.data());
}

AMarkerPartAssistant::AMarkerPartAssistant(int32_t kind_, AAssistant *owner_, const RECT *gridRect_, int32_t area_,
                                           int32_t value1_, int32_t value2_, int32_t value3_)
    : APartAssistant(kind_, owner_, gridRect_, value1_, value2_, value3_), area(area_) {}

std::unique_ptr<APartAssistant> AMarkerPartAssistant::Clone() const {
    return std::make_unique<AMarkerPartAssistant>(*this);
}

int32_t AMarkerPartAssistant::Generate(int32_t xUnit, int32_t yUnit) {
    const AreaRef where = PartAreaOf(area);
    SetAreaOriginFromRef(where);
    const int32_t offset = FitPartStrip(*this, area, xUnit, yUnit);
    SetAreaOriginFromRef(where);
    const RECT a = GetAreaRect(where);
    RECT scaled = ScalePartRect(gridRect, xUnit, yUnit);
    if (kind == kPartDate)
        scaled = PlaceInBounds(scaled, a, 0, 0);
    RECT r{scaled.left, a.top + offset, scaled.right, a.bottom};
    const TextMarkerNameSet &names = TextMarkerNames();
    std::string shown, stored;
    uint16_t markers = kMarkerBlockFlags;
    if (kind == kPartPageNumber) {
        shown = PageNumberText(MarkerShown(names.page));
        stored = PageNumberText("<<#>>");
        markers = kTextAnyMarkers;
        // Right-aligned under the part's right edge: as wide as its text.
        int32_t width = 0;
        StyleTextExtent(value1, shown, &width);
        r.left = std::max(int32_t(r.left), int32_t(r.right - width - kTitleDrop / 2));
    } else if (kind == kPartTime) {
        shown = MarkerShown(names.time);
        stored = StoredMarkerText(TimeMarkerId, 1, TimeMarkerFormat());
    } else {
        shown = MarkerShown(names.date);
        stored = StoredMarkerText(DateMarkerId, 1, DateMarkerFormat());
    }
    return AddTextObject(where, r, value1, shown, stored, markers);
}
