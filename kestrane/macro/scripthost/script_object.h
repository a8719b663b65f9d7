// The part of a script object the script host works with: its place in the
// object tree, its name map, its two words (script references, flags) and
// the operations the object registry calls. The script object model
// (kestrane/scriptobj/) derives every script class from it; the host, which
// sits below that model, sees its objects only through this base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "zscript/value.h"

class ScriptObjectNode;

// Names of children, upper-cased and cut to kScriptNameMax characters
// (LookupUpperName and its kin put them in that form).
constexpr size_t kScriptNameMax = 78;
using ScriptNameMap = std::unordered_map<std::string, ScriptObjectNode *>;

// Bit 0 of the flags word: the native side is gone while a script still
// holds the object.
constexpr uint32_t kScriptObjectDetached = 0x1;

// A GetName buffer holds at most 25 characters and the terminator.
constexpr size_t kScriptObjectNameBuffer = 26;

// What Describe fills: the object, its join (the runtime key of its
// document), its class identifier (all zero for no registered class), a
// kind word, a 0 word and its name.
struct ScriptObjectDescription {
    ScriptObjectNode *object;
    void *join;
    ZsClassId classId;
    uint32_t kind;
    uint32_t zero;
    char name[kScriptObjectNameBuffer];
};

class ScriptObjectNode {
  public:
    virtual ~ScriptObjectNode() = default;

    // Fills buffer (kScriptObjectNameBuffer bytes) with the name; its length.
    virtual int32_t GetName(char *buffer) = 0;
    // The native key under which the runtime files the object.
    virtual void *GetRuntimeKey() = 0;
    // The native object the registry keys the object by.
    virtual void *GetNativeObject() = 0;
    virtual void Describe(ScriptObjectDescription *out) = 0;
    virtual ScriptObjectNode *GetParent() = 0;
    virtual uint16_t GetClassNumber() = 0;
    // Links the object into its parent's child chain and name map.
    virtual int32_t AttachToParent() = 0;
    virtual int32_t Rename(char *name, uint16_t flag) = 0;
    // The key that names the object's scripts in its document's script
    // storage (by default its name); its length.
    virtual int32_t GetStorageKey(std::string *key) {
        char name[kScriptObjectNameBuffer] = {};
        int32_t length = GetName(name);
        *key = name;
        return length;
    }
    // Unlinks the object from its parent's child chain and name map.
    virtual void Detach() = 0;
    // A view's object table moved from oldBlock to newBlock (size bytes):
    // pointers into it are moved along; the answer is passed on.
    virtual void *RebaseObjectPointers(void *oldBlock, void *newBlock, uint32_t size) = 0;

    // The child-name map, made on demand (null until then).
    ScriptNameMap *NameMap() const { return names_.get(); }
    ScriptNameMap &EnsureNameMap() {
        if (!names_)
            names_ = std::make_unique<ScriptNameMap>();
        return *names_;
    }
    void DropNameMap() { names_.reset(); }

    ScriptObjectNode *nextSibling = nullptr;
    ScriptObjectNode *previousSibling = nullptr;
    ScriptObjectNode *firstChild = nullptr;
    ScriptObjectNode *lastChild = nullptr;
    ScriptObjectNode *parent = nullptr;
    int32_t scriptRefs = 0; // references the scripts hold
    uint32_t flags = 0;     // kScriptObjectDetached

  private:
    std::unique_ptr<ScriptNameMap> names_;
};
