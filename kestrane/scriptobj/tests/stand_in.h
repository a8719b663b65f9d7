// Objects of the classes whose script objects come later (documents, views,
// fields), as far as these tests need them: a class number, a key, a name, a
// join and an owner. Bound documents get one through BindWithDocumentObject.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/script_object.h"
#include "kestrane/winmgr/winhooks.h"

namespace scripthost_test {

class StandIn : public AScriptObject {
  public:
    StandIn(uint16_t number, void *key, std::string name, void *join, AScriptObject *owner = nullptr)
        : number_(number), key_(key), name_(std::move(name)), join_(join), owner_(owner) {
        parent = owner;
    }
    int32_t GetName(char *buffer) override {
        std::snprintf(buffer, kScriptObjectNameBuffer, "%s", name_.c_str());
        return static_cast<int32_t>(name_.size());
    }
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override { return key_; }
    ScriptObjectNode *GetParent() override { return owner_; }
    uint16_t GetClassNumber() override { return number_; }
    void Describe(ScriptObjectDescription *out) override {
        AScriptObject::Describe(out);
        out->classId = ScriptClassIds()[number_];
    }

  private:
    uint16_t number_;
    void *key_;
    std::string name_;
    void *join_;
    AScriptObject *owner_;
};

// The document objects made while a test runs (one per bound document).
inline std::vector<StandIn *> &DocumentStandIns() {
    static std::vector<StandIn *> documents;
    return documents;
}

// The program's own binder, which BindWithDocumentObject calls first.
inline void (*g_bind)(AJoin *, HWND, HGLOBAL, HGLOBAL) = nullptr;

// Installed as the window hooks' document binder: documents get a document
// object as the object model will give them.
inline void BindWithDocumentObject(AJoin *join, HWND window, HGLOBAL view, HGLOBAL data) {
    g_bind(join, window, view, data);
    auto *document = new StandIn(kScriptClassDocument, join, "Doc", join);
    RegisterScriptObject(document, 0);
    DocumentStandIns().push_back(document);
}

} // namespace scripthost_test
