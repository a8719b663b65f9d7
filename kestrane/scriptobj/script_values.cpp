// Objects that live by script references (script_values.h).
#include "kestrane/scriptobj/script_values.h"

#include <algorithm>

#include "kestrane/macro/scripthost/object_registry.h"

namespace {

constexpr uint16_t kFullComponent = 255;

} // namespace

AScriptValue::AScriptValue(AScriptObject *owner, uint16_t ownerCode) : ownerCode(ownerCode), owner(owner) {
    RegisterScriptObject(this, 1);
}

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

int32_t AScriptValue::AssignTo(AScriptObject *, uint16_t) { return 0; }

// An owner that has left the registry is gone: its values reach nothing.
bool AScriptValue::ReadPart(int32_t kind, void *record) {
    if (!owner || !IsScriptObjectRegistered(owner))
        return false;
    owner->GetStylePart(kind | ownerCode, record);
    return true;
}

bool AScriptValue::WritePart(int32_t kind, void *record) {
    if (!owner || !IsScriptObjectRegistered(owner))
        return false;
    owner->SetStylePart(kind | ownerCode, record);
    return true;
}

uint16_t StyleBlackOf(const StyleColorRecord &c) {
    return uint16_t(kFullComponent - std::min<uint16_t>(kFullComponent, std::max({c.red, c.green, c.blue})));
}

StyleColorRecord UnpackStyleColor(uint32_t packed) {
    StyleColorRecord c;
    c.red = uint16_t(packed & 0xFF);
    c.green = uint16_t(packed >> 8 & 0xFF);
    c.blue = uint16_t(packed >> 16 & 0xFF);
    c.transparent = uint16_t(packed >> 24 & 0xFF);
    c.black = StyleBlackOf(c);
    return c;
}

uint32_t PackStyleColor(const StyleColorRecord &c) {
    return uint32_t(c.red & 0xFF) | uint32_t(c.green & 0xFF) << 8 | uint32_t(c.blue & 0xFF) << 16 |
           uint32_t(c.transparent & 0xFF) << 24;
}

AColorValue::AColorValue(uint16_t red, uint16_t green, uint16_t blue, uint16_t transparent) {
    record.red = red;
    record.green = green;
    record.blue = blue;
    record.transparent = transparent;
    record.black = StyleBlackOf(record);
}
