// Objects that live by script references (script_values.h).
#include "kestrane/scriptobj/script_values.h"

#include <algorithm>

#include "kestrane/macro/scripthost/object_registry.h"

namespace {

constexpr uint16_t kFullComponent = 255;

} // namespace

AScriptValue::AScriptValue() { RegisterScriptObject(this, 1); }

AScriptValue::~AScriptValue() { UnregisterScriptObject(this, 1); }

int16_t AScriptValue::HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) {
    bool detached = flags & kScriptObjectDetached;
    int16_t answer = AScriptObject::HandleEngineMessage(engine, message, cell, record);
    // A detached object is freed by the base already.
    if (message == ZS_MSG_DROP_REF && !detached && scriptRefs == 0)
        delete this;
    return answer;
}

void AScriptValue::Describe(ScriptObjectDescription *out) { DescribeAs(out, GetClassNumber()); }

AColorValue::AColorValue(uint16_t blue, uint16_t green, uint16_t red, uint16_t extra)
    : blue(blue), green(green), red(red), fourth(uint16_t(kFullComponent - std::max({blue, green, red}))),
      extra(extra) {}
