// AScriptObject: the base of every object a script (or an automation
// client) can hold. It is the script host's ScriptObjectNode (its tree
// links, child-name map, script reference count and detached flag) with the
// base operations of the script object model:
//
//   host's name (script_object.h)   here
//   GetRuntimeKey                    the object's join (GetJoin)
//   AttachToParent                   LinkToOwner
//   Detach                           UnlinkFromOwner
//   RebaseObjectPointers             Relocate (nothing by default)
//   parent (field)                   the owner field; GetOwner when it is null
//
// The engine reaches an object only through its class's control procedure,
// which checks the message and passes it to HandleEngineMessage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kestrane/macro/scripthost/script_object.h"
#include "platform/ole/com.h"
// The window layer spells GetClassName as a macro; every source that sees
// this class sees it too, so the operation's name is the same in all of them.
#include "platform/user/window.h"
#include "zscript/host.h"

// The published identifier of the automation interface.
extern const IID kScriptDispatchIid;

constexpr int32_t kScriptErrorMethod = 11009;  // no such method
constexpr int32_t kScriptErrorMessage = 11010; // a message the object refuses
constexpr int32_t kScriptErrorMember = 11026;  // no member of that name
// Member ids above this name registry objects: id 800 + n is object n.
constexpr int32_t kScriptRegistryMemberBase = 800;
constexpr int32_t IDS_SCRIPT_BASE_CLASS = 322;
// The OLE reference count of an object whose last OLE reference went.
constexpr int32_t kOleDyingCount = -2000;

// The OLE reference count of an object OLE clients can hold: the first
// reference is its maker's; the last one to go leaves it dying.
class OleReferenceCount {
  public:
    int32_t Count() const { return count_; }
    ULONG Add() {
        if (count_ >= 0)
            ++count_;
        return ULONG(count_);
    }
    // The references left; true in *last when this one was the last (the
    // count is kOleDyingCount from then on).
    ULONG Drop(bool *last) {
        *last = false;
        if (count_ <= 0)
            return 0;
        if (--count_ > 0)
            return ULONG(count_);
        count_ = kOleDyingCount;
        *last = true;
        return 0;
    }

  private:
    int32_t count_ = 1;
};
constexpr size_t kScriptClassNameMax = 39;

class AScriptObject;

// The OLE server side of an object other programs can embed (a document or
// a view): made by kestrane/ole on the first request through the hooks
// below, owned by the object and gone with it.
class ScriptOleServerSlot {
  public:
    virtual ~ScriptOleServerSlot() = default;
};

// Filled by kestrane/ole; every member may be null (no OLE server then).
struct ScriptOleServerHooks {
    // The server interfaces of a servable object (IPersist, IDataObject,
    // IOleObject ...), its server side made when absent: an OLE status.
    HRESULT (*queryInterface)(AScriptObject *object, REFIID iid, void **out);
    // Makes the server side when absent: 1 when it exists afterwards.
    int32_t (*ensureState)(AScriptObject *object);
    // The object's view went: its server side sends no more notifications.
    void (*closeServer)(AScriptObject *object);
    // Whether a class factory made the object (the server side holds it).
    bool (*madeByFactory)(AScriptObject *object);
    // The count of live served objects that ends a program started for
    // embedding: one more, and one fewer (which may close the program).
    void (*serverObjectMade)();
    void (*serverObjectGone)();
};
ScriptOleServerHooks &ScriptOleServer();

class AScriptObject : public ScriptObjectNode {
  public:
    AScriptObject() = default;
    // Leaves the owner (derived destructors do that first too).
    ~AScriptObject() override;
    AScriptObject(const AScriptObject &) = delete;
    AScriptObject &operator=(const AScriptObject &) = delete;

    // ---- OLE head
    virtual HRESULT QueryInterface(REFIID iid, void **out);
    virtual ULONG AddRef() { return 0; }
    virtual ULONG Release() { return 0; }

    // The engine's messages 257-279 (instance cell, argument record); 0.
    virtual int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record);

    // This object or the nearest up the GetParent chain whose class name is
    // name (any case); null when none.
    AScriptObject *FindKindOf(const char *name);
    // The class's name (text GetClassNameId, at most 39 characters) and the
    // base class's (text 322).
    virtual std::string GetClassName();
    std::string GetBaseClassName();
    virtual int32_t GetClassNameId() { return 0; }
    virtual int32_t IsOleServable() { return 0; }
    // Through ScriptOleServer() for a servable object; 0 otherwise.
    virtual int32_t EnsureOleServerState();
    // The name through GetName; GetName's answer.
    int32_t GetNameString(std::string *out);
    virtual int32_t GetDocumentName(char *) { return 0; }
    virtual void *GetJoin() { return nullptr; }
    // The first element: the name; GetNameString's answer.
    virtual int32_t GetQualifiedName(std::string *names);
    virtual AScriptObject *GetOwner() { return static_cast<AScriptObject *>(parent); }
    // The object as a member of its owner (message 270's reply).
    virtual int32_t DescribeAsMember(ZsMemberRecord *reply);
    // A reference to this object into cell (nothing for a null cell); 0.
    virtual int32_t StoreReference(ZsValue *cell);
    virtual int32_t GetStylePart(int32_t, void *) { return 0; }
    virtual int32_t SetStylePart(int32_t, void *) { return 0; }

    // ---- The host's operations
    int32_t GetName(char *) override { return 0; }
    void *GetRuntimeKey() override { return GetJoin(); }
    void *GetNativeObject() override { return nullptr; }
    void Describe(ScriptObjectDescription *out) override;
    ScriptObjectNode *GetParent() override { return nullptr; }
    uint16_t GetClassNumber() override { return 0; }
    // LinkToOwner: 1 when linked, 0 without an owner.
    int32_t AttachToParent() override;
    int32_t Rename(char *, uint16_t) override { return 1; }
    // The storage key is the qualified name's first element.
    int32_t GetStorageKey(std::string *key) override { return GetQualifiedName(key); }
    // UnlinkFromOwner: the children stay, without owner.
    void Detach() override;
    void *RebaseObjectPointers(void *oldBlock, void *, uint32_t) override { return oldBlock; }

    // Around a change of name: the current name leaves the owner's map
    // (1 when the map held this object under it), and enters it again (0,
    // or 1 without an owner).
    int32_t RemoveNameFromOwner();
    int32_t AddNameToOwner();
    // A script's rename of the object whose native side is native: an
    // empty name is 11038; a name another child of the owner has (any
    // case) is 11039 before the registry looks at the storage keys, and so
    // is the rename's answer 3.
    void RenameFromScript(void *native, const std::string &name);

    // The OLE server side (ScriptOleServerSlot); null until first needed.
    std::unique_ptr<ScriptOleServerSlot> oleServer;

  protected:
    // The server interfaces of a servable object through
    // ScriptOleServer(); E_NOINTERFACE without them.
    HRESULT AnswerServerInterface(REFIID iid, void **out);
    // QueryInterface of an object whose only interface is IUnknown: the
    // object itself, with a reference added (E_INVALIDARG without out).
    HRESULT AnswerUnknownOnly(REFIID iid, void **out);
    // The last OLE reference went: the object is released from the
    // registry (freed, or detached while a script holds it), or freed when
    // it was released already and no script holds it.
    void EndDying();
    // Describe, with the identifier of class number (a registered class's).
    void DescribeAs(ScriptObjectDescription *out, uint16_t number);
    // The owner: the field, else GetOwner.
    AScriptObject *OwnerObject();
    std::string OwnName();
};
