// Script objects that live by the scripts' references alone: AScriptValue
// registers itself when made and frees itself when the last script
// reference goes. The Color and BaseCollection objects the Application
// hands out are of this kind; their members come with their classes.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/scriptobj/script_object.h"
#include "zscript/host.h"

constexpr uint16_t kScriptClassColor = 30;
constexpr uint16_t kScriptClassBaseCollection = 35;

class AScriptValue : public AScriptObject {
  public:
    AScriptValue();
    ~AScriptValue() override;

    // 262 that takes the count to 0 frees the object.
    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    void *GetNativeObject() override { return this; }
    void Describe(ScriptObjectDescription *out) override;
};

// A colour: blue, green and red, a fourth component of 255 minus the
// largest of them, and an extra value.
class AColorValue : public AScriptValue {
  public:
    AColorValue(uint16_t blue, uint16_t green, uint16_t red, uint16_t extra);
    uint16_t GetClassNumber() override { return kScriptClassColor; }

    uint16_t blue, green, red, fourth, extra;
};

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
