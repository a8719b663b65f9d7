// Script objects that live by the scripts' references alone: AScriptValue
// registers itself when made and frees itself when the last script
// reference goes. The Color and BaseCollection objects the Application
// hands out are of this kind; their members come with their classes.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/scriptobj/script_object.h"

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

// A collection of objects, in the order they were added.
class ABaseCollection : public AScriptValue {
  public:
    uint16_t GetClassNumber() override { return kScriptClassBaseCollection; }
    void Add(ScriptObjectNode *object) { items.push_back(object); }

    std::vector<ScriptObjectNode *> items;
};
