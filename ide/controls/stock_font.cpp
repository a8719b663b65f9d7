// StdFont: properties with their limits, the face asked of the platform for
// the old dialog faces, the size spin and the stored record. The font is
// realised when a window shows it; controls have none yet.
#include "ide/controls/stock_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fnmatch.h>

#include "ide/controls/classes.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"

namespace zorva {

namespace stock_font_detail {

constexpr char kDefaultName[] = "MS Sans Serif";
constexpr char kDialogFace[] = "Helv";
constexpr int32_t kErrAutomation = 213;
constexpr char kAutomationText[] = "OLE: Automation object error";
constexpr int32_t kWeightCountedNormal = 550;
constexpr uint8_t kMarkerSet = 0x00;
constexpr uint8_t kMarkerUnset = 0xFF;
constexpr uint8_t kStyleStrike = 1, kStyleItalic = 2, kStyleUnderline = 4;
constexpr int32_t kNameWidth = 1;
constexpr int32_t kPropSize = 20019, kPropSizeSpin = 11;

const std::array<int32_t, 16> kSizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

template <typename T> void Put(void *result, T v) {
    if (result)
        std::memcpy(result, &v, sizeof v);
}

bool Matches(const std::string &name, const char *pattern) { return fnmatch(pattern, name.c_str(), 0) == 0; }

#define ZORVA_FONT_THUNK(name) void name(SOMObject *self_object, Environment *ev, SomArgReader &args, void *result)
#define ZORVA_FONT_SELF                                                                                                \
    (void)ev;                                                                                                          \
    (void)args;                                                                                                        \
    (void)result;                                                                                                      \
    StdFontObject *self = AsFont(self_object);                                                                         \
    if (!self)                                                                                                         \
    return

ZORVA_FONT_THUNK(GetBold) {
    ZORVA_FONT_SELF;
    Put<uint8_t>(result, self->bold);
}
ZORVA_FONT_THUNK(SetBold) {
    ZORVA_FONT_SELF;
    self->SetBold(args.Boolean() != 0);
}
ZORVA_FONT_THUNK(GetItalic) {
    ZORVA_FONT_SELF;
    Put<uint8_t>(result, self->italic);
}
ZORVA_FONT_THUNK(SetItalic) {
    ZORVA_FONT_SELF;
    self->italic = args.Boolean() != 0;
    self->set = true;
}
ZORVA_FONT_THUNK(GetUnderline) {
    ZORVA_FONT_SELF;
    Put<uint8_t>(result, self->underline);
}
ZORVA_FONT_THUNK(SetUnderline) {
    ZORVA_FONT_SELF;
    self->underline = args.Boolean() != 0;
    self->set = true;
}
ZORVA_FONT_THUNK(GetStrikethrough) {
    ZORVA_FONT_SELF;
    Put<uint8_t>(result, self->strikethrough);
}
ZORVA_FONT_THUNK(SetStrikethrough) {
    ZORVA_FONT_SELF;
    self->strikethrough = args.Boolean() != 0;
    self->set = true;
}
ZORVA_FONT_THUNK(GetCharset) {
    ZORVA_FONT_SELF;
    Put(result, self->charset);
}
ZORVA_FONT_THUNK(Ignore) { ZORVA_FONT_SELF; }
ZORVA_FONT_THUNK(GetName) {
    ZORVA_FONT_SELF;
    Put(result, self->face_name.empty() ? nullptr : self->face_name.c_str());
}
ZORVA_FONT_THUNK(SetName) {
    ZORVA_FONT_SELF;
    self->SetName(args.String());
}
ZORVA_FONT_THUNK(GetSize) {
    ZORVA_FONT_SELF;
    Put(result, self->size);
}
ZORVA_FONT_THUNK(SetSize) {
    ZORVA_FONT_SELF;
    self->SetSize(args.Double());
}
ZORVA_FONT_THUNK(GetWeight) {
    ZORVA_FONT_SELF;
    Put(result, self->weight);
}
ZORVA_FONT_THUNK(SetWeight) {
    ZORVA_FONT_SELF;
    int32_t w = args.Long();
    if (w < 0 || w > kFontMaxWeight)
        return raiseScriptError(ev, kErrAutomation, kAutomationText, false);
    if (w > kFontNormalWeight && w <= kWeightCountedNormal)
        w = kFontNormalWeight;
    self->SetBold(w > kFontNormalWeight);
}
ZORVA_FONT_THUNK(SetComponent) {
    ZORVA_FONT_SELF;
    self->component = args.Object();
}
// Moves the size one step along the offered list; false at either end.
bool SpinSize(StdFontObject *self, int32_t id, bool up) {
    if (id != kPropSize && id != kPropSizeSpin)
        return false;
    const int32_t current = static_cast<int32_t>(self->size + 0.5);
    auto it = std::find(kSizes.begin(), kSizes.end(), current);
    if (it == kSizes.end()) {
        // Not an offered size: the nearest offered one in the spin's direction.
        auto next = std::upper_bound(kSizes.begin(), kSizes.end(), current);
        int32_t pick = up ? (next == kSizes.end() ? kSizes.back() : *next)
                          : (next == kSizes.begin() ? kSizes.front() : *(next - 1));
        self->SetSize(pick);
        return true;
    }
    if (up ? it + 1 == kSizes.end() : it == kSizes.begin())
        return false;
    self->SetSize(up ? *(it + 1) : *(it - 1));
    return true;
}
ZORVA_FONT_THUNK(SpinUp) {
    ZORVA_FONT_SELF;
    (void)args.Object();
    Put<uint8_t>(result, SpinSize(self, args.Long(), true));
}
ZORVA_FONT_THUNK(SpinDown) {
    ZORVA_FONT_SELF;
    (void)args.Object();
    Put<uint8_t>(result, SpinSize(self, args.Long(), false));
}
ZORVA_FONT_THUNK(Save) {
    ZORVA_FONT_SELF;
    Put(result, SaveFont(self, args.Object(), ev));
}
ZORVA_FONT_THUNK(Load) {
    ZORVA_FONT_SELF;
    Put(result, LoadFont(self, args.Object(), ev));
}

const TypeCodeRec kStream{tk_objref, tk_null, "ZorvaStream"};

} // namespace stock_font_detail

StdFontObject::StdFontObject() { SetName(stock_font_detail::kDefaultName); }

void StdFontObject::SetName(const char *name) {
    using namespace stock_font_detail;
    requested_name = name ? name : "";
    face_name = requested_name;
    if (Matches(face_name, kDefaultName) || Matches(face_name, "MS Serif"))
        face_name = kDialogFace;
    set = true;
}

void StdFontObject::SetSize(double points) {
    using namespace stock_font_detail;
    if (std::isnan(points))
        points = kFontMinSize;
    size = std::clamp(points, kFontMinSize, kFontMaxSize);
    set = true;
}

void StdFontObject::SetBold(bool b) {
    using namespace stock_font_detail;
    bold = b;
    weight = b ? kFontBoldWeight : kFontNormalWeight;
    set = true;
}

const std::array<int32_t, 16> &FontSizeList() { return stock_font_detail::kSizes; }

SOMObject *NewStdFontObject() { return new StdFontObject; }

SOMObject *NewStockFont(SOMObject *component) {
    using namespace stock_font_detail;
    SOMObject *f = somNewObject(StdFontNewClass(1, 0));
    if (StdFontObject *font = AsFont(f))
        font->component = component;
    return f;
}

int32_t SaveFont(StdFontObject *font, SOMObject *stream, Environment *ev) {
    using namespace stock_font_detail;
    RecordIO io(stream, ev);
    if (!font->set) {
        io.Put(kMarkerUnset);
        return io.status();
    }
    io.Put(kMarkerSet);
    io.PutBytes(font->class_id.data(), font->class_id.size());
    io.PutBytes(font->carried.data(), font->carried.size());
    io.Put<uint8_t>((font->strikethrough ? kStyleStrike : 0) | (font->italic ? kStyleItalic : 0) |
                    (font->underline ? kStyleUnderline : 0));
    io.Put(static_cast<int16_t>(font->weight));
    io.Put(static_cast<uint32_t>(font->size * kFontSizeScale));
    io.PutText(kNameWidth, font->requested_name);
    return io.status();
}

// Loaded values pass the setters' limits: a size outside 2-128 is clamped,
// a weight outside 0-1000 counts as normal.
int32_t LoadFont(StdFontObject *font, SOMObject *stream, Environment *ev) {
    using namespace stock_font_detail;
    RecordIO io(stream, ev);
    uint8_t marker = 0;
    if (!io.Get(&marker) || marker != kMarkerSet)
        return io.status();
    if (!io.GetBytes(font->class_id.data(), font->class_id.size()))
        return io.status();
    font->set = true;
    uint8_t style = 0;
    int16_t weight = 0;
    uint32_t size = 0;
    if (io.GetBytes(font->carried.data(), font->carried.size()) && io.Get(&style)) {
        font->strikethrough = style & kStyleStrike;
        font->italic = style & kStyleItalic;
        font->underline = style & kStyleUnderline;
    }
    if (io.Get(&weight)) {
        font->weight = weight < 0 || weight > kFontMaxWeight ? kFontNormalWeight : weight;
        font->bold = font->weight > kFontNormalWeight;
    }
    if (io.Get(&size))
        font->SetSize(static_cast<double>(size) / kFontSizeScale);
    std::string name;
    if (io.GetText(kNameWidth, &name))
        font->SetName(name.c_str());
    return io.status();
}

void AddStockFontMethods(SOMClass *c) {
    using namespace stock_font_detail;
    const TypeCodeRec &b = TC_boolean_rec, &v = TC_void_rec, &l = TC_long_rec, &s = TC_string_rec, &o = TC_Object_rec;
    c->AddMethod("_get_Bold", &GetBold, b, {});
    c->AddMethod("_set_Bold", &SetBold, v, {b});
    c->AddMethod("_get_Charset", &GetCharset, l, {});
    c->AddMethod("_set_Charset", &Ignore, v, {l});
    c->AddMethod("_get_Italic", &GetItalic, b, {});
    c->AddMethod("_set_Italic", &SetItalic, v, {b});
    c->AddMethod("_get_Name", &GetName, s, {});
    c->AddMethod("_set_Name", &SetName, v, {s});
    c->AddMethod("_get_Size", &GetSize, TC_double_rec, {});
    c->AddMethod("_set_Size", &SetSize, v, {TC_double_rec});
    c->AddMethod("_get_Strikethrough", &GetStrikethrough, b, {});
    c->AddMethod("_set_Strikethrough", &SetStrikethrough, v, {b});
    c->AddMethod("_get_Underline", &GetUnderline, b, {});
    c->AddMethod("_set_Underline", &SetUnderline, v, {b});
    c->AddMethod("_get_Weight", &GetWeight, l, {});
    c->AddMethod("_set_Weight", &SetWeight, v, {l});
    c->AddMethod("setComponent", &SetComponent, v, {o});
    c->AddMethod("updateFont", &Ignore, v, {});
    c->AddMethod("OnSpinUp", &SpinUp, b, {o, l});
    c->AddMethod("OnSpinDown", &SpinDown, b, {o, l});
    c->AddMethod("Save", &Save, l, {kStream, b});
    c->AddMethod("Load", &Load, l, {kStream});
}

} // namespace zorva
