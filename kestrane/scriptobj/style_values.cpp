// The style value classes: Color, Background, Border, Font and LineStyle
// (script_values.h). An owned value keeps nothing between two accesses:
// every read asks the owner for the record, every write hands the changed
// record back, so two values on one owner always agree.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "kestrane/macro/scripthost/interpreter_host.h"
#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/member_rows.h"
#include "kestrane/scriptobj/script_cells.h"
#include "kestrane/scriptobj/script_values.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/fonts.h"

namespace {

constexpr int32_t kStyleErrorRange = 173;
constexpr int32_t kStyleErrorNoMethod = 11009;
constexpr int32_t kStyleErrorNoObject = 11036;
constexpr int32_t kStyleErrorTypeface = 11027;
constexpr int32_t kStyleMessageGone = 11008;
constexpr int16_t kStyleTrue = -1;
constexpr uint16_t kComponentMax = 255;

enum : int32_t {
    kColorBlack = 10000,
    kColorBlue = 10001,
    kColorCyan = 10002,
    kColorGreen = 10003,
    kColorIndex = 10004,
    kColorMagenta = 10005,
    kColorRed = 10006,
    kColorSource = 10007,
    kColorYellow = 10008,
    kColorTransparent = 10009,
    kBackgroundBackColor = 10500,
    kBackgroundColor = 10501,
    kBackgroundPattern = 10502,
    kBorderWidth = 11000,
    kBorderColor = 11001,
    kBorderPattern = 11002,
    kBorderLeft = 11003,
    kBorderRight = 11004,
    kBorderTop = 11005,
    kBorderBottom = 11006,
    kBorderBaseline = 11007,
    kBorderEncloseLabel = 11008,
    kBorderStyle = 11009,
    kFontBoldId = 11500,
    kFontColorId = 11502,
    kFontNameId = 11504,
    kFontItalicId = 11505,
    kFontSizeId = 11507,
    kFontStrikethroughId = 11509,
    kFontUnderlineId = 11513,
    kFontReliefId = 11516,
    kLineWidth = 12500,
    kLineColor = 12501,
    kLinePattern = 12502,
};
// Method ids (the property ids are fixed; these are this model's own).
enum : uint32_t {
    kColorNew = ZS_METHOD_FLAG | 10010,
    kColorSameColor = ZS_METHOD_FLAG | 10011,
    kColorGetRgb = ZS_METHOD_FLAG | 10012,
    kColorSetRgb = ZS_METHOD_FLAG | 10013,
    kBackgroundRevert = ZS_METHOD_FLAG | 10503,
    kBorderRevert = ZS_METHOD_FLAG | 11010,
    kFontRevertId = ZS_METHOD_FLAG | 11517,
    kLineRevert = ZS_METHOD_FLAG | 12503,
};

// Line widths and their constants, in step.
constexpr uint16_t kLineWidths[] = {76, 160, 320, 640, 960, 1920, 3840};
constexpr int32_t kWidthConstantFirst = 0x3F100170;

// Border patterns 0-8 and their constants.
constexpr int32_t kBorderPatternConstants[] = {0x3F000032, 0x3F000038, 0x3F000039, 0x3F000036, 0x3F000037,
                                               0x3F000033, 0x3F000034, 0x3F00003A, 0x3F000031};
constexpr int32_t kBorderPatternNone = 0x3F000031;   // pattern 8: no sides
constexpr int32_t kBorderPatternDouble = 0x3F000035; // written as pattern 3
constexpr uint16_t kBorderPatternNoSides = 8;
constexpr int32_t kBorderStyleConstant = 0x3F0000EC;

struct LinePattern {
    uint16_t stored;
    int32_t constant;
};
constexpr LinePattern kLinePatterns[] = {{0, 0x3F000097}, {3, 0x3F00009A}, {4, 0x3F000098},
                                         {5, 0x3F00009E}, {6, 0x3F00009F}, {7, 0x3F100050}};
constexpr int32_t kLineDashFirst = 0x3F000099; // 0x3F000099..0x3F00009D: pattern 3
constexpr int32_t kLineDashLast = 0x3F00009D;

constexpr int32_t kReliefNone = 0x3F100010;
constexpr int32_t kRelief1 = 0x3F100011;
constexpr int32_t kRelief2 = 0x3F100012;

int32_t WidthConstant(uint16_t width) {
    for (size_t i = 1; i < std::size(kLineWidths); ++i)
        if (kLineWidths[i] == width)
            return kWidthConstantFirst + int32_t(i);
    return kWidthConstantFirst;
}

bool WidthFromConstant(int32_t constant, uint16_t *width) {
    const int32_t i = constant - kWidthConstantFirst;
    if (i < 0 || size_t(i) >= std::size(kLineWidths))
        return false;
    *width = kLineWidths[i];
    return true;
}

int32_t BorderPatternConstant(uint16_t pattern) {
    // A stored pattern past the table reads as the plain line.
    return pattern < std::size(kBorderPatternConstants) ? kBorderPatternConstants[pattern] : kBorderPatternConstants[0];
}

bool BorderPatternFromConstant(int32_t constant, uint16_t *pattern) {
    if (constant == kBorderPatternDouble) {
        *pattern = 3;
        return true;
    }
    for (size_t i = 0; i < std::size(kBorderPatternConstants); ++i)
        if (kBorderPatternConstants[i] == constant) {
            *pattern = uint16_t(i);
            return true;
        }
    return false;
}

int32_t LinePatternConstant(uint16_t pattern) {
    // 1 and 2 have no constant of their own: they read as the plain line.
    for (const LinePattern &p : kLinePatterns)
        if (p.stored == pattern)
            return p.constant;
    return kLinePatterns[0].constant;
}

bool LinePatternFromConstant(int32_t constant, uint16_t *pattern) {
    if (constant >= kLineDashFirst && constant <= kLineDashLast) {
        *pattern = 3;
        return true;
    }
    for (const LinePattern &p : kLinePatterns)
        if (p.constant == constant) {
            *pattern = p.stored;
            return true;
        }
    return false;
}

void SetScriptFlag(ZsValue *cell, bool on) { SetScriptInteger(cell, on ? kStyleTrue : 0); }

void SetBit(uint16_t *word, uint16_t bit, bool on) { *word = on ? uint16_t(*word | bit) : uint16_t(*word & ~bit); }

// The colour object a write hands over; null (and error 11036) for anything
// else.
AColorValue *ColorArgument(const ZsValue *cell) {
    if (cell && (cell->type & ZS_TYPE_BYREF))
        cell = cell->value.target;
    if (cell && (cell->type & 0xFF) == ZS_TYPE_OBJECT && cell->value.object) {
        auto *node = static_cast<ScriptObjectNode *>(cell->value.object);
        if (node->GetClassNumber() == kScriptClassColor)
            return static_cast<AColorValue *>(node);
    }
    RaiseScriptError(kStyleErrorNoObject);
    return nullptr;
}

// Copies owner's colour code onto target's colour of the same code (the
// colours of backgrounds, borders and line styles); target's answer.
int32_t CopyOwnerColor(AScriptObject *owner, AScriptObject *target, uint16_t code) {
    if (!target)
        return 0;
    StyleColorRecord colour;
    if (owner && IsScriptObjectRegistered(owner))
        owner->GetStylePart(kStylePartColor | code, &colour);
    return target->SetStylePart(kStylePartColor | code, &colour);
}

// A new Color on owner's colour code, handed to the script.
void ReturnOwnedColor(ZsValue *cell, AScriptObject *owner, uint16_t code) {
    auto *colour = new AColorValue(owner, code);
    colour->StoreReference(cell);
}

// The methods of Border, Font and LineStyle: RevertToStyle does nothing.
void StyleMethod(AScriptObject *self, const ZsCallRecord *call, uint32_t revert) {
    if (!IsScriptObjectRegistered(self))
        ShowMessageById(kStyleMessageGone, 0);
    else if (call->method != revert)
        ShowMessageById(kStyleErrorNoMethod, 0);
}

// The engine messages every style value answers the same way: 258 lets
// the object go; 263 and 264 without a record answer nothing.
template <class Get, class Set, class Call>
bool RouteStyleMessage(AScriptObject *self, uint16_t message, void *record, Get get, Set set, Call call) {
    if (message == ZS_MSG_DELETE) {
        ReleaseScriptObject(self, 0);
        return true;
    }
    return RouteMemberMessage(message, record, get, set, call);
}

class ABackgroundValue : public AScriptValue {
  public:
    using AScriptValue::AScriptValue;
    uint16_t GetClassNumber() override { return kScriptClassBackground; }

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override {
        auto get = [this](int32_t id, ZsValue *out) {
            if (id == kBackgroundColor || id == kBackgroundBackColor)
                ReturnOwnedColor(out, owner, kStyleBackgroundColor);
            else if (id == kBackgroundPattern)
                SetScriptLong(out, 0);
        };
        auto set = [this](int32_t id, const ZsValue *value) {
            if (id != kBackgroundColor && id != kBackgroundBackColor)
                return; // Pattern is taken and kept nowhere
            if (AColorValue *colour = ColorArgument(value))
                colour->AssignTo(owner, kStyleBackgroundColor);
        };
        auto call = [this](ZsCallRecord *) {
            // Every method of a live background is taken without effect.
            if (!IsScriptObjectRegistered(this))
                ShowMessageById(kStyleMessageGone, 0);
            return true;
        };
        if (RouteStyleMessage(this, message, record, get, set, call))
            return 0;
        return AScriptValue::HandleEngineMessage(engine, message, cell, record);
    }

    int32_t AssignTo(AScriptObject *target, uint16_t) override {
        // The background's colour has the same number on both owners.
        return CopyOwnerColor(owner, target, kStyleBackgroundColor);
    }
};

// Border, Font and LineStyle: their members through Get and Set, one
// method (RevertToStyle, which does nothing), and AssignTo copying a colour
// of the owner and then the value's record of kind Kind.
template <class Record, int32_t Kind> class AStyleRecordValue : public AScriptValue {
  public:
    // colourCode: the owner's colour that goes with the value; 0 for the
    // value's own code (a font's colour).
    AStyleRecordValue(AScriptObject *owner, uint16_t ownerCode, uint32_t revert, uint16_t colourCode)
        : AScriptValue(owner, ownerCode), revert_(revert), colourCode_(colourCode) {}

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override {
        auto get = [this](int32_t id, ZsValue *out) { Get(id, out); };
        auto set = [this](int32_t id, const ZsValue *value) { Set(id, value); };
        auto call = [this](ZsCallRecord *c) {
            StyleMethod(this, c, revert_);
            return true;
        };
        if (RouteStyleMessage(this, message, record, get, set, call))
            return 0;
        return AScriptValue::HandleEngineMessage(engine, message, cell, record);
    }

    int32_t AssignTo(AScriptObject *target, uint16_t targetCode) override {
        if (!target)
            return 0;
        if (colourCode_) {
            CopyOwnerColor(owner, target, colourCode_);
        } else {
            StyleColorRecord colour;
            ReadPart(kStylePartColor, &colour);
            target->SetStylePart(kStylePartColor | targetCode, &colour);
        }
        Record r;
        ReadPart(Kind, &r);
        return target->SetStylePart(Kind | targetCode, &r);
    }

  protected:
    virtual void Get(int32_t id, ZsValue *out) = 0;
    virtual void Set(int32_t id, const ZsValue *value) = 0;

  private:
    uint32_t revert_;
    uint16_t colourCode_;
};

class ABorderValue : public AStyleRecordValue<StyleBorderRecord, kStylePartBorder> {
  public:
    ABorderValue(AScriptObject *owner, uint16_t code)
        : AStyleRecordValue(owner, code, kBorderRevert, kStyleBorderColor) {}
    uint16_t GetClassNumber() override { return kScriptClassBorder; }

  private:
    void Get(int32_t id, ZsValue *out) override {
        if (id == kBorderColor) {
            ReturnOwnedColor(out, owner, kStyleBorderColor);
            return;
        }
        StyleBorderRecord b;
        ReadPart(kStylePartBorder, &b);
        switch (id) {
        case kBorderWidth:
            SetScriptConstant(out, WidthConstant(b.width));
            break;
        case kBorderPattern:
            SetScriptConstant(out, BorderPatternConstant(b.pattern));
            break;
        case kBorderStyle:
            SetScriptConstant(out, kBorderStyleConstant);
            break;
        case kBorderLeft:
            SetScriptFlag(out, b.sides & kStyleSideLeft);
            break;
        case kBorderRight:
            SetScriptFlag(out, b.sides & kStyleSideRight);
            break;
        case kBorderTop:
            SetScriptFlag(out, b.sides & kStyleSideTop);
            break;
        case kBorderBottom:
            SetScriptFlag(out, b.sides & kStyleSideBottom);
            break;
        case kBorderBaseline:
            SetScriptFlag(out, b.sides & kStyleSideBaseline);
            break;
        case kBorderEncloseLabel:
            SetScriptFlag(out, b.encloseLabel != 0);
            break;
        default:
            break;
        }
    }

    void Set(int32_t id, const ZsValue *value) override {
        if (id == kBorderColor) {
            if (AColorValue *colour = ColorArgument(value))
                colour->AssignTo(owner, kStyleBorderColor);
            return;
        }
        StyleBorderRecord b;
        ReadPart(kStylePartBorder, &b);
        const int32_t number = ScriptCellNumber(value);
        switch (id) {
        case kBorderWidth:
            if (!WidthFromConstant(number, &b.width)) {
                RaiseScriptError(kStyleErrorRange);
                return;
            }
            break;
        case kBorderPattern: {
            uint16_t pattern = 0;
            if (!BorderPatternFromConstant(number, &pattern)) {
                RaiseScriptError(kStyleErrorRange);
                return;
            }
            // A border without sides gets all four before its pattern.
            if (b.sides == 0)
                b.sides = kStyleFourSides;
            b.pattern = pattern;
            if (pattern == kBorderPatternNoSides)
                b.sides &= uint16_t(~kStyleFourSides);
            break;
        }
        case kBorderLeft:
            SetBit(&b.sides, kStyleSideLeft, number != 0);
            break;
        case kBorderRight:
            SetBit(&b.sides, kStyleSideRight, number != 0);
            break;
        case kBorderTop:
            SetBit(&b.sides, kStyleSideTop, number != 0);
            break;
        case kBorderBottom:
            SetBit(&b.sides, kStyleSideBottom, number != 0);
            break;
        case kBorderBaseline:
            SetBit(&b.sides, kStyleSideBaseline, number != 0);
            break;
        case kBorderEncloseLabel:
            b.encloseLabel = int16_t(number);
            break;
        case kBorderStyle:
            b.pattern = uint16_t(number);
            break;
        default:
            return;
        }
        WritePart(kStylePartBorder, &b);
    }
};

class ALineStyleValue : public AStyleRecordValue<StyleLineRecord, kStylePartLine> {
  public:
    ALineStyleValue(AScriptObject *owner, uint16_t code)
        : AStyleRecordValue(owner, code, kLineRevert, kStyleLineColor) {}
    uint16_t GetClassNumber() override { return kScriptClassLineStyle; }

  private:
    void Get(int32_t id, ZsValue *out) override {
        if (id == kLineColor) {
            ReturnOwnedColor(out, owner, kStyleLineColor);
            return;
        }
        StyleLineRecord l;
        ReadPart(kStylePartLine, &l);
        if (id == kLineWidth)
            SetScriptConstant(out, WidthConstant(l.width));
        else if (id == kLinePattern)
            SetScriptConstant(out, LinePatternConstant(l.pattern));
    }

    void Set(int32_t id, const ZsValue *value) override {
        if (id == kLineColor) {
            if (AColorValue *colour = ColorArgument(value))
                colour->AssignTo(owner, kStyleLineColor);
            return;
        }
        StyleLineRecord l;
        ReadPart(kStylePartLine, &l);
        const int32_t number = ScriptCellNumber(value);
        bool known = true;
        if (id == kLineWidth)
            known = WidthFromConstant(number, &l.width);
        else if (id == kLinePattern)
            known = LinePatternFromConstant(number, &l.pattern);
        else
            return;
        if (!known)
            RaiseScriptError(kStyleErrorRange);
        else
            WritePart(kStylePartLine, &l);
    }
};

class AFontValue : public AStyleRecordValue<StyleFontRecord, kStylePartFont> {
  public:
    AFontValue(AScriptObject *owner, uint16_t code) : AStyleRecordValue(owner, code, kFontRevertId, 0) {}
    uint16_t GetClassNumber() override { return kScriptClassFont; }

  private:
    void Get(int32_t id, ZsValue *out) override {
        if (id == kFontColorId) {
            ReturnOwnedColor(out, owner, ownerCode);
            return;
        }
        StyleFontRecord f;
        ReadPart(kStylePartFont, &f);
        switch (id) {
        case kFontBoldId:
            SetScriptFlag(out, (f.attributes & kStyleWeightBits) >> kStyleWeightShift == 7);
            break;
        case kFontItalicId:
            SetScriptFlag(out, f.attributes & kStyleItalic);
            break;
        case kFontUnderlineId:
            SetScriptFlag(out, f.attributes & kStyleUnderline);
            break;
        case kFontStrikethroughId:
            SetScriptFlag(out, f.attributes & kStyleStrikethrough);
            break;
        case kFontSizeId:
            SetScriptSingle(out, float(f.size) / 20.0f);
            break;
        case kFontNameId: {
            const char *face = GetFaceName(f.typeface);
            SetScriptText(out, face ? face : "");
            break;
        }
        case kFontReliefId:
            SetScriptConstant(out, f.attributes & kStyleRelief1   ? kRelief1
                                   : f.attributes & kStyleRelief2 ? kRelief2
                                                                  : kReliefNone);
            break;
        default:
            // The hidden members read as false.
            SetScriptInteger(out, 0);
            break;
        }
    }

    void Set(int32_t id, const ZsValue *value) override {
        if (id == kFontColorId) {
            if (AColorValue *colour = ColorArgument(value))
                colour->AssignTo(owner, ownerCode);
            return;
        }
        StyleFontRecord f;
        ReadPart(kStylePartFont, &f);
        f.newSize = 0;
        f.newTypeface = 0;
        f.changeMask = 0;
        switch (id) {
        case kFontBoldId: {
            const uint16_t weight = ScriptCellNumber(value) != 0 ? 7 : 4;
            f.attributes = uint16_t((f.attributes & ~kStyleWeightBits) | weight << kStyleWeightShift);
            f.changeMask = kStyleChangedWeight;
            break;
        }
        case kFontItalicId:
        case kFontUnderlineId:
        case kFontStrikethroughId: {
            const uint16_t bit = id == kFontItalicId      ? kStyleItalic
                                 : id == kFontUnderlineId ? kStyleUnderline
                                                          : kStyleStrikethrough;
            SetBit(&f.attributes, bit, ScriptCellNumber(value) != 0);
            f.changeMask = bit;
            break;
        }
        case kFontSizeId: {
            // Twentieths of a point, cut toward zero; sizes past what the
            // record holds are refused.
            const double twentieths = std::trunc(ScriptCellReal(value) * 20.0);
            if (!(twentieths >= 0 && twentieths <= double(INT32_MAX))) {
                RaiseScriptError(kStyleErrorRange);
                return;
            }
            f.size = f.newSize = int32_t(twentieths);
            break;
        }
        case kFontNameId: {
            const int32_t face = FindFaceName(ScriptCellText(value).c_str());
            if (face < 0 || face > INT16_MAX) {
                // The record goes back with nothing marked as changed.
                RaiseScriptError(kStyleErrorTypeface);
                break;
            }
            f.typeface = f.newTypeface = int16_t(face);
            break;
        }
        case kFontReliefId: {
            const int32_t relief = ScriptCellNumber(value);
            if (relief != kReliefNone && relief != kRelief1 && relief != kRelief2) {
                RaiseScriptError(kStyleErrorRange);
                return;
            }
            f.attributes &= uint16_t(~(kStyleRelief1 | kStyleRelief2));
            f.attributes |= relief == kRelief1 ? kStyleRelief1 : relief == kRelief2 ? kStyleRelief2 : 0;
            f.changeMask = relief == kRelief1   ? kStyleRelief1
                           : relief == kRelief2 ? kStyleRelief2
                                                : uint16_t(kStyleRelief1 | kStyleRelief2);
            break;
        }
        default:
            return; // the hidden members keep nothing
        }
        WritePart(kStylePartFont, &f);
    }
};

} // namespace

// ---- Color ------------------------------------------------------------------

void AColorValue::Refresh() { ReadPart(kStylePartColor, &record); }

uint32_t AColorValue::PackedRgb() const {
    return uint32_t(record.transparent & 0xFF) << 24 | uint32_t(record.red & 0xFF) << 16 |
           uint32_t(record.green & 0xFF) << 8 | uint32_t(record.blue & 0xFF);
}

void AColorValue::SetPackedRgb(uint32_t rgb) {
    record.red = uint16_t(rgb >> 16 & 0xFF);
    record.green = uint16_t(rgb >> 8 & 0xFF);
    record.blue = uint16_t(rgb & 0xFF);
    record.transparent = uint16_t(rgb >> 24 & 0xFF);
    record.black = StyleBlackOf(record);
}

int32_t AColorValue::AssignTo(AScriptObject *target, uint16_t targetCode) {
    Refresh();
    return target ? target->SetStylePart(kStylePartColor | targetCode, &record) : 0;
}

int16_t AColorValue::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record_) {
    auto get = [this](int32_t id, ZsValue *out) {
        Refresh();
        const StyleColorRecord &c = record;
        auto component = [](int v) { return int16_t(v); };
        switch (id) {
        case kColorRed:
            SetScriptInteger(out, component(c.red));
            break;
        case kColorGreen:
            SetScriptInteger(out, component(c.green));
            break;
        case kColorBlue:
            SetScriptInteger(out, component(c.blue));
            break;
        case kColorBlack:
            SetScriptInteger(out, component(c.black));
            break;
        case kColorTransparent:
            SetScriptInteger(out, component(c.transparent));
            break;
        case kColorCyan:
            SetScriptInteger(out, component(kComponentMax - c.red - c.black));
            break;
        case kColorMagenta:
            SetScriptInteger(out, component(kComponentMax - c.green - c.black));
            break;
        case kColorYellow:
            SetScriptInteger(out, component(kComponentMax - c.blue - c.black));
            break;
        case kColorIndex:
        case kColorSource:
            SetScriptInteger(out, 0);
            break;
        default:
            break;
        }
    };
    auto set = [](int32_t, const ZsValue *) {}; // a colour has nothing to write
    auto call = [this](ZsCallRecord *c) {
        ZsValue *result = ScriptResultCell(c);
        switch (c->method) {
        case kColorSameColor: {
            AColorValue *other = ColorArgument(ScriptArgument(c, 1));
            if (!other)
                return true;
            Refresh();
            other->Refresh();
            const bool same = record.red == other->record.red && record.green == other->record.green &&
                              record.blue == other->record.blue;
            SetScriptFlag(result, same);
            return true;
        }
        case kColorGetRgb:
            Refresh();
            SetScriptLong(result, int32_t(PackedRgb()));
            return true;
        case kColorSetRgb:
            SetPackedRgb(uint32_t(ScriptCellNumber(ScriptArgument(c, 1))));
            WritePart(kStylePartColor, &record);
            SetScriptInteger(result, kStyleTrue);
            return true;
        default:
            RaiseScriptError(kStyleErrorNoMethod);
            return true;
        }
    };
    if (RouteStyleMessage(this, message, record_, get, set, call))
        return 0;
    return AScriptValue::HandleEngineMessage(engine, message, cell, record_);
}

AColorValue *NewColorFromScript(const ZsCallRecord *call) {
    uint16_t parts[4] = {};
    for (int n = 1; n <= 4; ++n)
        if (ScriptArgumentGiven(call, n))
            parts[n - 1] = std::min(kComponentMax, uint16_t(ScriptCellNumber(ScriptArgument(call, n))));
    return new AColorValue(parts[0], parts[1], parts[2], parts[3]);
}

AScriptValue *NewStyleValue(uint16_t number, AScriptObject *owner, uint16_t code) {
    switch (number) {
    case kScriptClassColor:
        return new AColorValue(owner, code);
    case kScriptClassBackground:
        return new ABackgroundValue(owner, code);
    case kScriptClassBorder:
        return new ABorderValue(owner, code);
    case kScriptClassFont:
        return new AFontValue(owner, code);
    case kScriptClassLineStyle:
        return new ALineStyleValue(owner, code);
    default:
        return nullptr;
    }
}

void AssignStyleValueFromCell(const ZsValue *value, uint16_t number, AScriptObject *target, uint16_t code) {
    const ZsValue *cell = value && (value->type & ZS_TYPE_BYREF) ? value->value.target : value;
    auto *given =
        cell && (cell->type & 0xFF) == ZS_TYPE_OBJECT ? static_cast<ScriptObjectNode *>(cell->value.object) : nullptr;
    if (!given || given->GetClassNumber() != number) {
        RaiseScriptError(kStyleErrorNoObject);
        return;
    }
    static_cast<AScriptValue *>(given)->AssignTo(target, code);
}

// ---- Member rows ------------------------------------------------------------

namespace style_rows {

using namespace member_rows;

constexpr uint32_t kReadOnlyRow = Flags(kReadOnly, 0);
constexpr uint32_t kHiddenRow = Flags(kHidden, 0);
constexpr uint32_t kHiddenReadOnly = Flags(kHidden | kReadOnly, 0);
constexpr uint32_t kColorObject = Object(kScriptClassColor);

const ZsPropertyEntry kColorProperties[] = {
    {"Black", kColorBlack, ZS_DT_INTEGER, kReadOnlyRow},
    {"Blue", kColorBlue, ZS_DT_INTEGER, kReadOnlyRow},
    {"Cyan", kColorCyan, ZS_DT_INTEGER, kReadOnlyRow},
    {"Green", kColorGreen, ZS_DT_INTEGER, kReadOnlyRow},
    {"Index", kColorIndex, ZS_DT_INTEGER, kHiddenReadOnly},
    {"Magenta", kColorMagenta, ZS_DT_INTEGER, kReadOnlyRow},
    {"Red", kColorRed, ZS_DT_INTEGER, kReadOnlyRow},
    {"Source", kColorSource, ZS_DT_INTEGER, kHiddenReadOnly},
    {"Yellow", kColorYellow, ZS_DT_INTEGER, kReadOnlyRow},
    {"Transparent", kColorTransparent, ZS_DT_INTEGER, kReadOnlyRow},
};
const uint32_t kColorNewTypes[] = {kColorObject,
                                   kSelf,
                                   ZS_DT_INTEGER | kVal | kOpt,
                                   ZS_DT_INTEGER | kVal | kOpt,
                                   ZS_DT_INTEGER | kVal | kOpt,
                                   ZS_DT_INTEGER | kVal | kOpt};
const char *const kColorNewNames[] = {"Red", "Green", "Blue", "Transparent"};
const uint32_t kSameColorTypes[] = {ZS_DT_INTEGER, kSelf, kColorObject | kVal};
const char *const kSameColorNames[] = {"OtherColor"};
const uint32_t kGetRgbTypes[] = {ZS_DT_LONG, kSelf};
const uint32_t kSetRgbTypes[] = {ZS_DT_INTEGER, kSelf, ZS_DT_LONG | kVal};
const char *const kSetRgbNames[] = {"RGBValue"};
const ZsMethodEntry kColorMethods[] = {
    {"NEW", kColorNew, kColorNewTypes, kColorNewNames, Counts(5, ZS_METHOD_NEW), 0},
    {"SameColor", kColorSameColor, kSameColorTypes, kSameColorNames, Counts(2), 0},
    {"GetRGB", kColorGetRgb, kGetRgbTypes, nullptr, Counts(1), 0},
    {"SetRGB", kColorSetRgb, kSetRgbTypes, kSetRgbNames, Counts(2), 0},
};

// RevertToStyle: hidden, and marked like the program's other
// result-less methods.
constexpr uint32_t kRevertFlags = 0x8000;
const uint32_t kRevertTypes[] = {ZS_DT_NONE, kSelf};

const ZsPropertyEntry kBackgroundProperties[] = {
    {"BackColor", kBackgroundBackColor, kColorObject, kHiddenRow},
    {"Color", kBackgroundColor, kColorObject, 0},
    {"Pattern", kBackgroundPattern, ZS_DT_LONG, kHiddenRow},
};
const ZsMethodEntry kBackgroundMethods[] = {
    {"RevertToStyle", kBackgroundRevert, kRevertTypes, nullptr, Counts(1, kRevertFlags), 0},
};

const ZsPropertyEntry kBorderProperties[] = {
    {"Width", kBorderWidth, ZS_DT_LONG, 0},
    {"Color", kBorderColor, kColorObject, 0},
    {"Pattern", kBorderPattern, ZS_DT_LONG, 0},
    {"Left", kBorderLeft, ZS_DT_INTEGER, 0},
    {"Right", kBorderRight, ZS_DT_INTEGER, 0},
    {"Top", kBorderTop, ZS_DT_INTEGER, 0},
    {"Bottom", kBorderBottom, ZS_DT_INTEGER, 0},
    {"Baseline", kBorderBaseline, ZS_DT_INTEGER, 0},
    {"EncloseLabel", kBorderEncloseLabel, ZS_DT_INTEGER, 0},
    {"Style", kBorderStyle, ZS_DT_LONG, kHiddenRow},
};
const ZsMethodEntry kBorderMethods[] = {
    {"RevertToStyle", kBorderRevert, kRevertTypes, nullptr, Counts(1, kRevertFlags), 0},
};

const ZsPropertyEntry kFontProperties[] = {
    {"Bold", kFontBoldId, ZS_DT_INTEGER, 0},
    {"Case", 11501, ZS_DT_INTEGER, kHiddenRow},
    {"Color", kFontColorId, kColorObject, 0},
    {"DoubleUnderline", 11503, ZS_DT_INTEGER, kHiddenRow},
    {"FontName", kFontNameId, ZS_DT_STRING, 0},
    {"Italic", kFontItalicId, ZS_DT_INTEGER, 0},
    {"Overstrike", 11506, ZS_DT_INTEGER, kHiddenRow},
    {"Size", kFontSizeId, ZS_DT_SINGLE, 0},
    {"SmallCaps", 11508, ZS_DT_INTEGER, kHiddenRow},
    {"Strikethrough", kFontStrikethroughId, ZS_DT_INTEGER, 0},
    {"Subscript", 11510, ZS_DT_INTEGER, kHiddenRow},
    {"Superscript", 11511, ZS_DT_INTEGER, kHiddenRow},
    {"TextTightness", 11512, ZS_DT_INTEGER, kHiddenRow},
    {"Underline", kFontUnderlineId, ZS_DT_INTEGER, 0},
    {"WordDoubleUnderline", 11514, ZS_DT_INTEGER, kHiddenRow},
    {"WordUnderline", 11515, ZS_DT_INTEGER, kHiddenRow},
    {"Relief", kFontReliefId, ZS_DT_LONG, 0},
};
const ZsMethodEntry kFontMethods[] = {
    {"RevertToStyle", kFontRevertId, kRevertTypes, nullptr, Counts(1, kRevertFlags), 0},
};

const ZsPropertyEntry kLineProperties[] = {
    {"Width", kLineWidth, ZS_DT_LONG, 0},
    {"Color", kLineColor, kColorObject, 0},
    {"Pattern", kLinePattern, ZS_DT_LONG, 0},
};
const ZsMethodEntry kLineMethods[] = {
    {"RevertToStyle", kLineRevert, kRevertTypes, nullptr, Counts(1, kRevertFlags), 0},
};

} // namespace style_rows

void FillStyleClassMembers(ZsClassDescriptor *descriptors) {
    using namespace style_rows;
    ZsClassDescriptor &colour = descriptors[kScriptClassColor - 1];
    SetProperties(colour, kColorProperties);
    SetMethods(colour, kColorMethods);
    SetProperties(descriptors[kScriptClassBackground - 1], kBackgroundProperties);
    SetMethods(descriptors[kScriptClassBackground - 1], kBackgroundMethods);
    SetProperties(descriptors[kScriptClassBorder - 1], kBorderProperties);
    SetMethods(descriptors[kScriptClassBorder - 1], kBorderMethods);
    SetProperties(descriptors[kScriptClassFont - 1], kFontProperties);
    SetMethods(descriptors[kScriptClassFont - 1], kFontMethods);
    SetProperties(descriptors[kScriptClassLineStyle - 1], kLineProperties);
    SetMethods(descriptors[kScriptClassLineStyle - 1], kLineMethods);
}
