// Script objects that live by the scripts' references alone: AScriptValue
// registers itself when made and frees itself when the last script
// reference goes. The style values (Color, Background, Border, Font,
// LineStyle) and the collections are of this kind.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/scriptobj/script_object.h"
#include "zscript/host.h"

constexpr uint16_t kScriptClassColor = 30;
constexpr uint16_t kScriptClassBackground = 31;
constexpr uint16_t kScriptClassBorder = 32;
constexpr uint16_t kScriptClassFont = 33;
constexpr uint16_t kScriptClassLineStyle = 34;
constexpr uint16_t kScriptClassBaseCollection = 35;

// The kind flags of the codes a style value hands its owner's
// GetStylePart and SetStylePart, or'ed with the owner's number for the
// aspect; the record they point at is named beside each.
constexpr int32_t kStylePartColor = 0x100;  // StyleColorRecord
constexpr int32_t kStylePartBorder = 0x400; // StyleBorderRecord
constexpr int32_t kStylePartFont = 0x800;   // StyleFontRecord
constexpr int32_t kStylePartLine = 0x1000;  // StyleLineRecord
// The colour numbers of a background, a border and a line style.
constexpr uint16_t kStyleBackgroundColor = 2;
constexpr uint16_t kStyleBorderColor = 4;
constexpr uint16_t kStyleLineColor = 8;

struct StyleColorRecord {
    uint16_t red = 0, green = 0, blue = 0;
    uint16_t black = 0; // 255 minus the largest of the three
    uint16_t transparent = 0;
};

// Font attribute bits and the weight (in hundreds) in bits 7-10.
constexpr uint16_t kStyleItalic = 0x0002;
constexpr uint16_t kStyleUnderline = 0x0004;
constexpr uint16_t kStyleStrikethrough = 0x0008;
constexpr int kStyleWeightShift = 7;
constexpr uint16_t kStyleWeightBits = 0x0F << kStyleWeightShift;
constexpr uint16_t kStyleRelief1 = 0x4000;
constexpr uint16_t kStyleRelief2 = 0x8000;
// Change-mask bits of the font record (italic, underline, strikethrough
// and the relief bits mark themselves with their attribute bits).
constexpr uint16_t kStyleChangedWeight = 0x0001;

struct StyleFontRecord {
    int32_t size = 0; // twentieths of a point
    int16_t typeface = 0;
    uint16_t attributes = 0;
    // What one write changed: cleared before every write.
    int32_t newSize = 0;
    int16_t newTypeface = 0;
    uint16_t changeMask = 0;
};

// Border sides: top, bottom, left, right, baseline.
constexpr uint16_t kStyleSideTop = 0x01;
constexpr uint16_t kStyleSideBottom = 0x02;
constexpr uint16_t kStyleSideLeft = 0x04;
constexpr uint16_t kStyleSideRight = 0x08;
constexpr uint16_t kStyleSideBaseline = 0x10;
constexpr uint16_t kStyleFourSides = 0x0F;

struct StyleBorderRecord {
    uint16_t width = 0; // 76, 160, 320, 640, 960, 1920 or 3840
    uint16_t sides = 0;
    uint16_t pattern = 0; // 0-8
    int32_t encloseLabel = 0;
};

struct StyleLineRecord {
    uint16_t width = 0;
    uint16_t pattern = 0; // 0, 3, 4, 5, 6 or 7
};

class AScriptValue : public AScriptObject {
  public:
    // owner null: a value of its own (only a Color is made so).
    explicit AScriptValue(AScriptObject *owner = nullptr, uint16_t ownerCode = 0);
    ~AScriptValue() override;

    // 262 that takes the count to 0 frees the object.
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    void *GetNativeObject() override { return this; }
    void Describe(ScriptObjectDescription *out) override;
    // Copies this value's state onto target's aspect targetCode; the
    // target's SetStylePart answer.
    virtual int32_t AssignTo(AScriptObject *target, uint16_t targetCode);

    uint16_t ownerCode;
    AScriptObject *owner;

  protected:
    // The owner's GetStylePart / SetStylePart of kind | ownerCode; false
    // (nothing read or written) without a live owner.
    bool ReadPart(int32_t kind, void *record);
    bool WritePart(int32_t kind, void *record);
};

// A colour: red, green and blue, black (255 minus the largest of them)
// and the transparent flag. With an owner it is read from and written to
// the owner's colour ownerCode; without one it keeps its values.
class AColorValue : public AScriptValue {
  public:
    AColorValue(uint16_t red, uint16_t green, uint16_t blue, uint16_t transparent);
    AColorValue(AScriptObject *owner, uint16_t ownerCode) : AScriptValue(owner, ownerCode) {}
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    uint16_t GetClassNumber() override { return kScriptClassColor; }
    int32_t AssignTo(AScriptObject *target, uint16_t targetCode) override;
    // Reads the owner's colour into the record (nothing without one).
    void Refresh();
    // (transparent << 24) | (red << 16) | (green << 8) | blue.
    uint32_t PackedRgb() const;
    // Takes a packed colour as PackedRgb makes it; black recomputed.
    void SetPackedRgb(uint32_t rgb);

    StyleColorRecord record;
};

// 255 minus the largest of red, green and blue.
uint16_t StyleBlackOf(const StyleColorRecord &colour);
// An owner's packed colour (red in bits 0-7, green 8-15, blue 16-23, the
// transparent flag 24-31) as a colour record, black computed, and back.
StyleColorRecord UnpackStyleColor(uint32_t packed);
uint32_t PackStyleColor(const StyleColorRecord &colour);
// A Color of its own from the script's NEW arguments (each 0-255; more,
// or a negative number, is 255); the caller stores the reference.
AColorValue *NewColorFromScript(const ZsCallRecord *call);
// A new value object of class number on owner's aspect code.
AScriptValue *NewStyleValue(uint16_t number, AScriptObject *owner, uint16_t code);
// A member set to a value object: the value (a by-reference cell's target)
// must be an object of class number, else error 11036 and nothing
// changes; it is assigned to target's aspect code.
void AssignStyleValueFromCell(const ZsValue *value, uint16_t number, AScriptObject *target, uint16_t code);
// The member rows of classes 30 to 34 (descriptors by class number - 1).
void FillStyleClassMembers(ZsClassDescriptor *descriptors);

// A collection of objects, in the order they were added; positions are
// 0-based. The program's own fillers append with Add, which takes no
// reference; members a script put in (Collection's Add, SetAt, Merge) hold
// one the collection gives back when they leave or when it dies, so a
// member is never released more often than the collection referenced it.
class ABaseCollection : public AScriptValue {
  public:
    ~ABaseCollection() override;
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    uint16_t GetClassNumber() override { return kScriptClassBaseCollection; }
    void Add(ScriptObjectNode *object) { items.push_back(object); }

    std::vector<ScriptObjectNode *> items;

  protected:
    // Appends object with a reference of the collection's own.
    void AddHeld(ScriptObjectNode *object);
    // Takes the member at position out; it is handed back to the caller
    // (its reference still counted) when someone else holds it too.
    ScriptObjectNode *TakeAt(size_t position, bool *shared);
    // Gives back the collection's reference of object, if it holds one.
    void Unhold(ScriptObjectNode *object);
    // Every member leaves (each held reference given back once).
    void Empty();

  private:
    // References the collection holds, per member.
    std::vector<std::pair<ScriptObjectNode *, int32_t>> held_;
    size_t position_ = 0; // the iteration's next position
};

constexpr uint16_t kScriptClassCollection = 28;

// The collection scripts make with NEW and edit.
class ACollection : public ABaseCollection {
  public:
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    uint16_t GetClassNumber() override { return kScriptClassCollection; }

  private:
    void Call(ZsCallRecord *call);
};

// A new empty Collection (registered; it lives by script references).
ACollection *CreateCollection();
// Appends object without a reference; the new count.
int32_t AddToCollection(ABaseCollection *collection, ScriptObjectNode *object);
// The member rows of classes 35 and 28 (descriptors by class number - 1).
void FillCollectionClassMembers(ZsClassDescriptor *descriptors);
