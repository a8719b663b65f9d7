// The object model of the script dialog controls: class objects with their
// versions, parents and metaclasses, method tables found by name through the
// parents, dispatch over a packed argument list, persistent method ids,
// environments that carry exceptions, type codes, tracing and memory.
//
// Objects are C++ objects derived from SOMObject; a class object knows how
// to make its instances (its factory) and which methods it offers (name,
// thunk, argument and result kinds). Every live object has a 32-bit handle:
// argument lists carry objects and environments as handles (no pointer is
// ever kept in a 32-bit word), and somIsObj answers from the set of live
// objects without reading the memory behind a pointer.
//
// Threads: all of it is used on the user-interface thread only.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "platform/base/api.h"

// ---- Type codes ---------------------------------------------------------------------

enum TCKind : uint32_t {
    tk_null = 1,
    tk_void = 2,
    tk_short = 3,
    tk_long = 4,
    tk_ushort = 5,
    tk_ulong = 6,
    tk_float = 7,
    tk_double = 8,
    tk_boolean = 9,
    tk_char = 10,
    tk_octet = 11,
    tk_any = 12,
    tk_TypeCode = 13,
    tk_Principal = 14,
    tk_objref = 15,
    tk_struct = 16,
    tk_union = 17,
    tk_enum = 18,
    tk_string = 19,
    tk_sequence = 20,
    tk_array = 21,
    tk_pointer = 101,
    tk_self = 102,
    tk_foreign = 103,
};

// A type: its kind, for an object reference the interface (class) name, for
// a pointer the kind it points to.
struct TypeCodeRec {
    TCKind kind;
    TCKind target;         // tk_pointer: what it points to; else tk_null
    const char *interface; // tk_objref: the class name, or null for any object
};
typedef const TypeCodeRec *TypeCode;

// The scalar type codes, and object references of any class.
KST_API const TypeCodeRec TC_void_rec, TC_short_rec, TC_ushort_rec, TC_long_rec, TC_ulong_rec, TC_float_rec,
    TC_double_rec, TC_boolean_rec, TC_char_rec, TC_octet_rec, TC_string_rec, TC_enum_rec, TC_Object_rec;
KST_API TCKind TypeCode_kind(TypeCode tc);

// ---- Ids ----------------------------------------------------------------------------

// An id is an interned name: two ids of names that differ only in case are
// the same id. Ids live as long as the process.
struct SomIdRec;
typedef const SomIdRec *somId;
KST_API somId somIdFromString(const char *name);
KST_API const char *somStringFromId(somId id);
// Persistent ids, as class-init functions make them: between begin and end,
// somCheckId interns its name and answers the id.
KST_API void somBeginPersistentIds(void);
KST_API somId somCheckId(const char *name);
KST_API void somEndPersistentIds(void);

// ---- Memory -------------------------------------------------------------------------

KST_API void *SOMMalloc(size_t size);
KST_API void *SOMCalloc(size_t count, size_t size);
KST_API void *SOMRealloc(void *memory, size_t size);
KST_API void SOMFree(void *memory);

// ---- Environments and exceptions -------------------------------------------------------

enum exception_type : uint32_t {
    NO_EXCEPTION = 0,
    USER_EXCEPTION = 1,
    SYSTEM_EXCEPTION = 2,
};

struct KST_EXPORT Environment {
    exception_type major = NO_EXCEPTION;
    std::string exception_name; // an own copy of the name
    void *param = nullptr;      // from SOMMalloc, freed with the exception
    uint32_t handle = 0;        // what argument lists carry
};

// The process's global environment (never freed).
KST_API Environment *somGetGlobalEnvironment(void);
KST_API Environment *SOM_CreateLocalEnvironment(void);
// Frees the exception and the environment (not the global one).
KST_API void SOM_DestroyLocalEnvironment(Environment *ev);
// Sets the exception (an earlier one is freed first): major kind, name
// (copied; null: none), parameter (taken over; null: none).
KST_API void somSetException(Environment *ev, exception_type major, const char *name, void *param);
// The exception's name ("" when none) and parameter (null when none).
KST_API const char *somExceptionId(Environment *ev);
KST_API void *somExceptionValue(Environment *ev);
KST_API void somExceptionFree(Environment *ev);
// The environment whose handle that is, or null.
KST_API Environment *somEnvironmentFromHandle(uint32_t handle);

// ---- Objects and classes ----------------------------------------------------------------

class SOMClass;

class KST_EXPORT SOMObject {
  public:
    SOMObject();
    virtual ~SOMObject();
    SOMObject(const SOMObject &) = delete;
    SOMObject &operator=(const SOMObject &) = delete;

    SOMClass *somGetClass() const { return cls_; }
    uint32_t somHandle() const { return handle_; }

  private:
    friend struct SomKernelAccess;
    SOMClass *cls_ = nullptr;
    uint32_t handle_ = 0;
};

// Reads the packed arguments of a dispatch: each value takes somArgSize of
// its kind and is padded to a multiple of 4. Reading past the end gives
// zeros and marks the reader short.
class KST_EXPORT SomArgReader {
  public:
    SomArgReader(const uint8_t *bytes, uint32_t length) : bytes_(bytes), length_(length) {}
    // Copies the next value of kind into out (somArgSize(kind) bytes).
    void Next(TCKind kind, void *out);
    int16_t Short();
    int32_t Long();
    uint8_t Boolean();
    double Double();
    const char *String();
    void *Pointer();
    SOMObject *Object(); // a handle, turned back into a live object (null when none)
    bool Short_() const { return short_; }
    // The bytes not read yet.
    uint32_t Remaining() const { return at_ < length_ ? length_ - at_ : 0; }

  private:
    const uint8_t *bytes_;
    uint32_t length_;
    uint32_t at_ = 0;
    bool short_ = false;
};

// A method's body as dispatch calls it: the target, the caller's
// environment, the arguments after the target and environment, and where
// the result goes (sized by the result kind; may be null).
typedef void (*somMethodThunk)(SOMObject *self, Environment *ev, SomArgReader &args, void *result);

struct SomMethodEntry {
    std::string name;
    somId id = nullptr;
    somMethodThunk thunk = nullptr;
    TypeCodeRec result{tk_void, tk_null, nullptr};
    std::vector<TypeCodeRec> args; // after the target and the environment
    // What a caller that leaves an argument out passes instead, by
    // argument; none: the kind's zero.
    std::vector<std::optional<int32_t>> omitted;
};

// An any as it travels (its address is the argument): its type and where the
// value lies; no any at all is a null address.
struct SomAny {
    TypeCode type;
    void *value;
};

// What a class answers for methods its tables do not list (a listener that
// takes any name); true when it handled the call.
typedef bool (*somDispatchHook)(SOMObject *self, Environment *ev, somId method, SomArgReader &args, void *result);

// What somBuildClass needs; parents are class objects already built.
struct SomClassSpec {
    const char *name;
    int32_t major;
    int32_t minor;
    std::vector<SOMClass *> parents;
    SOMClass *metaclass = nullptr;         // null: SOMClass
    SOMObject *(*factory)(void) = nullptr; // null: the first parent's
    void (*init)(SOMClass *cls) = nullptr; // the class-init function, run once
};

class KST_EXPORT SOMClass : public SOMObject {
  public:
    const std::string &name() const { return name_; }
    int32_t major() const { return major_; }
    int32_t minor() const { return minor_; }
    const std::vector<SOMClass *> &parents() const { return parents_; }
    SOMClass *metaclass() const { return metaclass_; }

    // Adds (or replaces) a method of this class.
    void AddMethod(const char *name, somMethodThunk thunk, TypeCodeRec result, std::vector<TypeCodeRec> args);
    // The method of that name (any case), here or in a parent (depth first,
    // in parent order); null when none.
    const SomMethodEntry *FindMethod(somId id) const;
    // The value an omitted argument (0-based, after the target and the
    // environment) of this class's own method takes; false when there is no
    // such method or argument.
    bool SetOmittedArgument(const char *method, size_t arg, int32_t value);
    const SomMethodEntry *FindMethod(const char *name) const { return FindMethod(somIdFromString(name)); }
    // This class's own methods in the order they were added.
    const std::vector<SomMethodEntry> &OwnMethods() const { return methods_; }
    void SetDispatchHook(somDispatchHook hook) { hook_ = hook; }
    somDispatchHook DispatchHook() const;
    // True when this class is cls or derives from it.
    bool DerivesFrom(const SOMClass *cls) const;
    // Class-wide data a class-init function keeps (method ids and the like).
    std::vector<somId> ids;

  private:
    friend struct SomKernelAccess;
    std::string name_;
    int32_t major_ = 0, minor_ = 0;
    std::vector<SOMClass *> parents_;
    SOMClass *metaclass_ = nullptr;
    SOMObject *(*factory_)(void) = nullptr;
    std::vector<SomMethodEntry> methods_;
    somDispatchHook hook_ = nullptr;
};

// SOMObject's class and SOMClass's, built on first use.
KST_API SOMClass *SOMObjectClass(void);
KST_API SOMClass *SOMClassClass(void);

// Builds a class once: a second call with the same name answers the class
// built first (the second description is ignored). The init function runs
// once, after the class is registered.
KST_API SOMClass *somBuildClass(const SomClassSpec &spec);
// The class of that name (any case), or null.
KST_API SOMClass *somFindClass(const char *name);
// A new instance of cls made by its factory, registered as live; null when
// the class has no factory or is null.
KST_API SOMObject *somNewObject(SOMClass *cls);
// Destroys a live object (its destructor runs); anything else is ignored.
KST_API void somFree(SOMObject *object);
// True while object is a live object (never reads through the pointer).
KST_API bool somIsObj(const void *object);
KST_API SOMObject *somObjectFromHandle(uint32_t handle);
KST_API bool somIsA(const SOMObject *object, const SOMClass *cls);
// The version of an object's class, major and minor.
KST_API void somGetVersionNumbers(const SOMObject *object, int32_t *major, int32_t *minor);

// ---- Dispatch ---------------------------------------------------------------------------

// The packed size of a value of kind: 2 for short and unsigned short, 8 for
// double, 1 for boolean, char and octet, the native pointer width for
// strings and pointers (so that no address is cut to 32 bits), 4 for the
// rest (object references and environments travel as 32-bit handles).
KST_API uint32_t somArgSize(TCKind kind);
// Calls method on target with a packed argument list whose first two 4-byte
// entries are the target's handle and the environment's handle (0: none).
// The method is found by id through the target's class and its parents,
// else the class's dispatch hook is asked. False when nothing answered.
KST_API bool somDispatch(SOMObject *target, somId method, void *result, const void *args, uint32_t length);

// A small builder of packed argument lists (tests and simple callers).
class KST_EXPORT SomArgWriter {
  public:
    void Append(TCKind kind, const void *value);
    void AppendTargetAndEnvironment(const SOMObject *target, const Environment *ev);
    const uint8_t *data() const { return bytes_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

  private:
    std::vector<uint8_t> bytes_;
};

// ---- Tracing ------------------------------------------------------------------------------

// 0 off; 1 and above: methods that trace write their entry lines.
KST_API int32_t SOM_TraceLevel;
// Writes to the trace sink (standard error unless a test set one).
KST_API int32_t somPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
KST_API void somSetTraceSink(void (*sink)(const char *line, void *context), void *context);
