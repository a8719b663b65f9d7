// The root object class and runtime-class records.
//
// Every class of the framework and of the program that wants run-time type
// queries derives from FwObject and describes itself with an FwRuntimeClass
// record: its name, object size, schema number, base class record and a
// create function (null for classes that cannot be made by name). The
// records are filled by static initialisers and linked into one list, so a
// class can be found by name once the program's libraries are loaded.
//
//   class AThing : public FwObject {
//       FW_DECLARE_RUNTIME_CLASS(AThing)
//   };
//   FW_IMPLEMENT_RUNTIME_CLASS(AThing, FwObject, 1, FW_CREATABLE(AThing))
#pragma once

#include <cstdint>

#include "platform/base/api.h"

class FwObject;

struct KST_EXPORT FwRuntimeClass {
    const char *className;
    int32_t objectSize;
    uint32_t schema;
    FwObject *(*create)();      // null: not creatable by name
    const FwRuntimeClass *base; // null only for FwObject
    const FwRuntimeClass *next; // the list of registered records

    // True when this class is `other` or derives from it.
    bool IsDerivedFrom(const FwRuntimeClass *other) const;
    // A new object of the class, or null when the class is not creatable.
    FwObject *CreateObject() const;

    // The registered record of that name (case-sensitive), or null.
    static const FwRuntimeClass *FromName(const char *name);
};

// Links a record into the list of registered classes (static initialisers).
struct KST_EXPORT FwClassRegistration {
    explicit FwClassRegistration(FwRuntimeClass *record);
};

class FwString;

// The virtual table of every framework object starts with the same five
// slots: the destructor, the runtime-class query, and three operations the
// framework keeps to itself (they are final: no class overrides them, so
// code that calls them through any object meets the framework's own).
// Classes add their own virtual operations behind these.
class KST_EXPORT FwObject {
  public:
    static FwRuntimeClass classFwObject;

    virtual ~FwObject();
    virtual const FwRuntimeClass *GetRuntimeClass() const;
    // True when objects of the class are written by the framework's own
    // storage (a schema number other than 0xFFFF). The program stores its
    // objects in its own stream format, so nothing asks more of it.
    virtual bool IsStorable() const final;
    // Checks the object's invariants in checking builds; nothing otherwise.
    virtual void CheckValid() const final;
    // Appends "ClassName at 0x..." to the text, for traces.
    virtual void DescribeTo(FwString &out) const final;

    bool IsKindOf(const FwRuntimeClass *cls) const;

  protected:
    FwObject() = default;
};

#define FW_RUNTIME_CLASS(cls) (&cls::class##cls)

#define FW_DECLARE_RUNTIME_CLASS(cls)                                                                                  \
  public:                                                                                                              \
    static FwRuntimeClass class##cls;                                                                                  \
    const FwRuntimeClass *GetRuntimeClass() const override;

#define FW_CREATABLE(cls) (+[]() -> FwObject * { return new cls; })
#define FW_NOT_CREATABLE nullptr

#define FW_IMPLEMENT_RUNTIME_CLASS(cls, base_cls, schema_no, create_fn)                                                \
    FwRuntimeClass cls::class##cls = {#cls,      static_cast<int32_t>(sizeof(cls)), schema_no,                         \
                                      create_fn, FW_RUNTIME_CLASS(base_cls),        nullptr};                          \
    const FwRuntimeClass *cls::GetRuntimeClass() const { return &cls::class##cls; }                                    \
    static FwClassRegistration fw_registration_##cls(&cls::class##cls);

// Destroys an object through its virtual destructor; nothing for null.
inline void FwDeleteObject(FwObject *object) { delete object; }
