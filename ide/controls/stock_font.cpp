// StdFont: properties with their limits, the face asked of the platform for
// the old dialog faces, the realised font, the palette's font page (face,
// size and style with their option lists and the size spin) and the stored
// record.
#include "ide/controls/stock_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fnmatch.h>
#include <strings.h>

#include "ide/controls/classes.h"
#include "ide/controls/control.h"
#include "ide/controls/errors.h"
#include "ide/controls/record_io.h"
#include "platform/user/window.h"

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
constexpr int32_t kPropFace = 20017, kPropSize = 20019, kPropStyle = 20020, kPropSizeSpin = 11;
constexpr int32_t kStyleBitBold = 1, kStyleBitItalic = 2, kStyleBitUnderline = 4;
constexpr int32_t kErrFontSize = 13104;
constexpr int32_t kWeightClassMedium = 5;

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
    PutResult<uint8_t>(result, self->bold);
}
ZORVA_FONT_THUNK(SetBold) {
    ZORVA_FONT_SELF;
    self->SetBold(args.Boolean() != 0);
}
ZORVA_FONT_THUNK(GetItalic) {
    ZORVA_FONT_SELF;
    PutResult<uint8_t>(result, self->italic);
}
ZORVA_FONT_THUNK(SetItalic) {
    ZORVA_FONT_SELF;
    self->italic = args.Boolean() != 0;
    if (self->font)
        self->font->setItalic(self->italic);
    self->UpdateFont();
    self->set = true;
}
ZORVA_FONT_THUNK(GetUnderline) {
    ZORVA_FONT_SELF;
    PutResult<uint8_t>(result, self->underline);
}
ZORVA_FONT_THUNK(SetUnderline) {
    ZORVA_FONT_SELF;
    self->underline = args.Boolean() != 0;
    if (self->font)
        self->font->setUnderscore(self->underline);
    self->UpdateFont();
    self->set = true;
}
ZORVA_FONT_THUNK(GetStrikethrough) {
    ZORVA_FONT_SELF;
    PutResult<uint8_t>(result, self->strikethrough);
}
ZORVA_FONT_THUNK(SetStrikethrough) {
    ZORVA_FONT_SELF;
    self->strikethrough = args.Boolean() != 0;
    if (self->font)
        self->font->setStrikeout(self->strikethrough);
    self->UpdateFont();
    self->set = true;
}
ZORVA_FONT_THUNK(GetCharset) {
    ZORVA_FONT_SELF;
    PutResult(result, self->charset);
}
ZORVA_FONT_THUNK(Ignore) { ZORVA_FONT_SELF; }
ZORVA_FONT_THUNK(GetName) {
    ZORVA_FONT_SELF;
    PutResult(result, self->face_name.empty() ? nullptr : self->face_name.c_str());
}
ZORVA_FONT_THUNK(SetName) {
    ZORVA_FONT_SELF;
    self->SetName(args.String());
}
ZORVA_FONT_THUNK(GetSize) {
    ZORVA_FONT_SELF;
    PutResult(result, self->size);
}
ZORVA_FONT_THUNK(SetSize) {
    ZORVA_FONT_SELF;
    if (!self->SetSize(args.Double()))
        raiseScriptError(ev, kErrFontSize, nullptr, false);
}
ZORVA_FONT_THUNK(GetWeight) {
    ZORVA_FONT_SELF;
    PutResult(result, self->weight);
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
    self->UpdateFont();
}
ZORVA_FONT_THUNK(FontUpdateFont) {
    ZORVA_FONT_SELF;
    self->UpdateFont();
}
ZORVA_FONT_THUNK(FontGetIFont) {
    ZORVA_FONT_SELF;
    PutResult<void *>(result, &self->RealisedFont());
}
// Gives the realised font to a window; false when the library refuses.
ZORVA_FONT_THUNK(FontSetFont) {
    ZORVA_FONT_SELF;
    HWND window = HWND::FromValue(static_cast<uint32_t>(args.Long()));
    try {
        self->RealisedFont().applyTo(window);
        PutResult<uint8_t>(result, 1);
    } catch (const IException &) {
        PutResult<uint8_t>(result, 0);
    }
}

ZorvaQPProperty *FontPropertyOf(SomArgReader &args) { return static_cast<ZorvaQPProperty *>(args.Pointer()); }

std::vector<std::string> FontFaces() { return IFont::faceNames(); }

// The palette's font page: the face by its place in the face list, the
// size in whole points, the style as bits.
ZORVA_FONT_THUNK(FontOnGetProperty) {
    ZORVA_FONT_SELF;
    ZorvaQPProperty *p = FontPropertyOf(args);
    if (!p)
        return PutResult<uint8_t>(result, 0);
    switch (p->propertyId()) {
    case kPropFace:
        p->setLongValue(self->face_index);
        break;
    case kPropSize:
        p->setLongValue(self->WholePoints());
        break;
    case kPropStyle:
        p->setLongValue((self->bold ? kStyleBitBold : 0) | (self->italic ? kStyleBitItalic : 0) |
                        (self->underline ? kStyleBitUnderline : 0));
        break;
    default:
        return PutResult<uint8_t>(result, 0);
    }
    PutResult<uint8_t>(result, 1);
}

void FontCallFlag(StdFontObject *self, Environment *ev, const char *method, bool on) {
    ArgumentList a;
    a.appendTargetAndEnvironment(self, ev);
    uint8_t v = on;
    a.append(&v, tk_boolean);
    uint32_t length = a.used();
    somDispatch(self, Id(method), nullptr, a.close(), length);
}

ZORVA_FONT_THUNK(FontOnSetProperty) {
    ZORVA_FONT_SELF;
    ZorvaQPProperty *p = FontPropertyOf(args);
    if (!p)
        return PutResult<uint8_t>(result, 0);
    const int32_t value = p->longValue();
    switch (p->propertyId()) {
    case kPropFace: {
        std::vector<std::string> faces = FontFaces();
        if (value < 0 || static_cast<size_t>(value) >= faces.size())
            return PutResult<uint8_t>(result, 0);
        self->SetName(faces[static_cast<size_t>(value)].c_str());
        self->face_index = value;
        break;
    }
    case kPropSize:
        if (!self->SetSize(value))
            raiseScriptError(ev, kErrFontSize, nullptr, false);
        break;
    case kPropStyle:
        FontCallFlag(self, ev, "_set_Bold", value & kStyleBitBold);
        FontCallFlag(self, ev, "_set_Italic", value & kStyleBitItalic);
        FontCallFlag(self, ev, "_set_Underline", value & kStyleBitUnderline);
        break;
    default:
        return PutResult<uint8_t>(result, 0);
    }
    PutResult<uint8_t>(result, 1);
}

// An option list: nine words (0, the selection, the count, 1, four zeros,
// the count), then per option its text with a zero, its value and four
// zero words.
std::string FontOptionList(int32_t selection, const std::vector<std::pair<std::string, int32_t>> &options) {
    std::string bytes;
    auto word = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    };
    const int32_t count = static_cast<int32_t>(options.size());
    for (int32_t v : {0, selection, count, 1, 0, 0, 0, 0, count})
        word(v);
    for (const auto &[text, value] : options) {
        bytes.append(text);
        bytes.push_back('\0');
        word(value);
        for (int i = 0; i < 4; ++i)
            word(0);
    }
    return bytes;
}

// Options (connection, value) for the face and the size. The list goes into
// the value object's buffer; without one (or while the palette only asks
// the size) the size it needs is set and the answer is false.
ZORVA_FONT_THUNK(FontGetPropertyOptions) {
    ZORVA_FONT_SELF;
    (void)args.Object();
    ZorvaQPProperty *p = FontPropertyOf(args);
    if (!p)
        return PutResult<uint8_t>(result, 0);
    std::vector<std::pair<std::string, int32_t>> options;
    int32_t selection = 0;
    if (p->propertyId() == kPropFace) {
        std::vector<std::string> faces = FontFaces();
        for (size_t i = 0; i < faces.size(); ++i) {
            options.emplace_back(faces[i], static_cast<int32_t>(i));
            if (strcasecmp(faces[i].c_str(), self->face_name.c_str()) == 0)
                self->face_index = static_cast<int32_t>(i);
        }
        selection = self->face_index;
    } else if (p->propertyId() == kPropSize) {
        for (int32_t points : FontSizeList(self->face_name))
            options.emplace_back(std::to_string(points), points);
        selection = self->WholePoints();
    } else {
        return PutResult<uint8_t>(result, 0);
    }
    std::string list = FontOptionList(selection, options);
    char *buffer = p->textBuffer();
    if (!buffer) {
        p->setTextLength(static_cast<uint32_t>(list.size()));
        return PutResult<uint8_t>(result, 0);
    }
    std::memcpy(buffer, list.data(), list.size());
    PutResult<uint8_t>(result, 1);
}

// The connection refreshes the font page's three properties for the
// control that shows the font.
ZORVA_FONT_THUNK(FontRefreshProperties) {
    ZORVA_FONT_SELF;
    SOMObject *connection = args.Object();
    if (!connection)
        return;
    for (int32_t id : {kPropFace, kPropSize, kPropStyle}) {
        ArgumentList a;
        a.appendTargetAndEnvironment(connection, ev);
        uint32_t site = self->component ? self->component->somHandle() : 0;
        a.append(&site, tk_objref);
        a.append(&id, tk_long);
        uint32_t length = a.used();
        somDispatch(connection, Id("RefreshProperty"), nullptr, a.close(), length);
    }
}
// Moves the size one step along the offered list; false at either end.
bool SpinSize(StdFontObject *self, int32_t id, bool up) {
    if (id != kPropSize && id != kPropSizeSpin)
        return false;
    const std::vector<int32_t> kSizes = FontSizeList(self->face_name);
    if (kSizes.size() <= 1)
        return false;
    const int32_t current = self->WholePoints();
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
    PutResult<uint8_t>(result, SpinSize(self, args.Long(), true));
}
ZORVA_FONT_THUNK(SpinDown) {
    ZORVA_FONT_SELF;
    (void)args.Object();
    PutResult<uint8_t>(result, SpinSize(self, args.Long(), false));
}
ZORVA_FONT_THUNK(Save) {
    ZORVA_FONT_SELF;
    PutResult(result, SaveFont(self, args.Object(), ev));
}
ZORVA_FONT_THUNK(Load) {
    ZORVA_FONT_SELF;
    PutResult(result, LoadFont(self, args.Object(), ev));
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
    font.reset(); // realised anew on next use
    UpdateFont();
    set = true;
}

bool StdFontObject::SetSize(double points) {
    using namespace stock_font_detail;
    if (std::isnan(points))
        points = kFontMinSize;
    const double previous = size;
    size = std::clamp(points, kFontMinSize, kFontMaxSize);
    if (font) {
        try {
            font->setPointSize(WholePoints());
        } catch (const IException &) {
            size = previous;
            return false;
        }
    }
    UpdateFont();
    set = true;
    return true;
}

void StdFontObject::SetBold(bool b) {
    using namespace stock_font_detail;
    bold = b;
    weight = b ? kFontBoldWeight : kFontNormalWeight;
    if (font)
        font->setBold(b);
    UpdateFont();
    set = true;
}

IFont &StdFontObject::RealisedFont() {
    using namespace stock_font_detail;
    if (font)
        return *font;
    // Controls draw on the screen's presentation space until the window
    // layer gives them windows of their own.
    font = std::make_unique<IFont>(face_name.c_str(), std::max(1, WholePoints()));
    font->setBold(bold);
    font->setItalic(italic);
    font->setUnderscore(underline);
    font->setStrikeout(strikethrough);
    weight = font->weightClass() == kWeightClassMedium ? kFontNormalWeight : font->weightClass() * 100;
    if (bold && weight <= kWeightCountedNormal)
        weight = kFontBoldWeight;
    charset = font->matchNumber();
    return *font;
}

void StdFontObject::UpdateFont() {
    ZorvaControlObject *control = LiveControl(component);
    if (!control || !control->window_handle)
        return;
    HWND window = HWND::FromValue(control->window_handle);
    if (!IsWindow(window))
        return;
    try {
        RealisedFont().applyTo(window);
    } catch (const IException &) {
        // the window went meanwhile: nothing to show the font in
    }
}

std::vector<int32_t> FontSizeList(const std::string &face) { return IFont::pointSizes(face.c_str()); }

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
    c->AddMethod("getIFont", &FontGetIFont, TypeCodeRec{tk_pointer, tk_null, nullptr}, {});
    c->AddMethod("setFont", &FontSetFont, b, {TC_ulong_rec});
    c->AddMethod("setComponent", &SetComponent, v, {o});
    c->AddMethod("updateFont", &FontUpdateFont, v, {});
    c->AddMethod("OnSetProperty", &FontOnSetProperty, b, {TypeCodeRec{tk_pointer, tk_null, nullptr}});
    c->AddMethod("OnGetProperty", &FontOnGetProperty, b, {TypeCodeRec{tk_pointer, tk_null, nullptr}});
    c->AddMethod("GetPropertyOptions", &FontGetPropertyOptions, b, {o, TypeCodeRec{tk_pointer, tk_null, nullptr}});
    c->AddMethod("OnSpinUp", &SpinUp, b, {o, l});
    c->AddMethod("OnSpinDown", &SpinDown, b, {o, l});
    c->AddMethod("RefreshProperties", &FontRefreshProperties, v, {o});
    c->AddMethod("Save", &Save, l, {kStream, b});
    c->AddMethod("Load", &Load, l, {kStream});
}

} // namespace zorva
