// ZVSOMO10, the scripting SOM adapter: it makes runtime classes of an
// extension's SOM classes, carries SOM objects in script cells, turns an
// environment's exception into a script error after every call, runs a
// script's event handlers for the objects it created, and lends the
// extension its memory, listener base class and collection class.
//
// Ordinals (the numbers the extension is written against): 50 register a
// class, 52 unregister it, 58 register an interface repository.
//
// Results of SOM methods as dispatch writes them: the value itself for
// scalars, a `const char *` for strings (owned by the object), a
// `SOMObject *` for object references. Threads: the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/som/som.h"
#include "zscript/extension.h"

// ---- Memory -------------------------------------------------------------------------

KST_API void *ZSSOMMalloc(size_t size);
KST_API void *ZSSOMCalloc(size_t count, size_t size);
KST_API void *ZSSOMRealloc(void *memory, size_t size);
KST_API void ZSSOMFree(void *memory);

// ---- Script errors ----------------------------------------------------------------------

// The parameter of every user exception an extension raises: 8 bytes from
// ZSSOMMalloc (freed with the exception).
struct ZSXErrorInfo {
    int32_t code;
    uint8_t isError; // 1 an error, 0 an informational report
    uint8_t reserved[3];
};
static_assert(sizeof(ZSXErrorInfo) == 8, "the error record is 8 bytes");

// ---- Classes ----------------------------------------------------------------------------

// 50: makes a runtime class of cls and registers it through the instance
// record: `_get_X`/`_set_X` become property X, capitalised methods become
// methods, types from the signatures; `New T(name[, parent])` runs the
// class's named initializer (withNameParent, withDialogName) when it has one,
// else setName and setParent. 0, or the instance's status.
KST_API int32_t ZSSOMRegisterClass(ZsxInstanceRecord *instance, SOMClass *cls, uint32_t flags);
// 52: drops the runtime class of cls again.
KST_API int32_t ZSSOMUnregisterClass(ZsxInstanceRecord *instance, SOMClass *cls);
// 58: records the interface repository of a class; 1 (0 for a null name).
KST_API int32_t ZSSOMRegisterRepository(const char *class_name, const char *file_name);
// The repository recorded for a class ("" when none).
KST_API const char *ZSSOMRepositoryOf(const char *class_name);
// A class by name, or by the class identifier its runtime class carries.
KST_API SOMClass *ZSSOMFindClass(const char *name);
KST_API SOMClass *ZSSOMFindClassById(const ZsClassId *class_id);

// ---- Objects and cells ---------------------------------------------------------------------

// A cell of type 32 holding object (of a registered class or a class derived
// from one); false when no registered class fits.
KST_API bool ZSSOMObjectToCell(SOMObject *object, ZsValue *cell);
// The live object a cell holds, or null.
KST_API SOMObject *ZSSOMCellToObject(const ZsValue *cell);
// A reference the extension keeps to an object a script made (a collection
// holding it), counted with the script's own: the object lives until the
// last is dropped. Objects no script made are not counted.
KST_API void ZSSOMAddReference(SOMObject *object);
KST_API void ZSSOMDropReference(SOMObject *object);
// The interpreter instance that created the object, or null.
KST_API void *GetZShINSTANCE(SOMObject *object);

// ---- Named members ----------------------------------------------------------------------

// A member the class tables do not list: an object whose class has the
// method getADTMember (name, answer out) -> boolean names its parts (a
// dialog its controls). The answer: the member's type code and the holder
// the member was written into, which the next lookup overwrites (the
// adapter copies the member out at once).
struct ZSADTMemberAnswer {
    TypeCodeRec type;
    SOMObject **holder;
};
// Member ids the adapter gives such members start here.
constexpr int32_t ZS_NAMED_MEMBER_FIRST = 0x4000;

// ---- Events -------------------------------------------------------------------------------

// The event-raising entry: the object announces a method (only "EnableEvents"
// is acted on: the adapter registers its script listener through every
// add...Listener method of the object).
typedef void (*ZSSOMEventFn)(void *instance, SOMObject *object, somId method, intptr_t a1, intptr_t a2, intptr_t a3,
                             intptr_t a4);
// The entry for an object the adapter knows, or null.
KST_API ZSSOMEventFn ZSSOMGetEventEntry(SOMObject *object);
// The object-destroyed entry: the adapter drops what it kept for the object
// (its script listener among it).
KST_API void ZSSOMObjectDestroyed(SOMObject *object);

// ---- The listener base class -----------------------------------------------------------------

// Methods in release order: `getListenerInfo`, `isMarkedForRemoval` (→
// boolean), `markForRemoval` (boolean). The removal mark is kept by the
// adapter per object, so the helpers below work for listeners of any class.
class KST_EXPORT ZSEventListener : public SOMObject {
  public:
    ~ZSEventListener() override;
};
KST_API SOMClass *ZSEventListenerNewClass(int32_t major, int32_t minor);
KST_API bool ZSSOMListenerMarked(const SOMObject *listener);
KST_API void ZSSOMMarkListener(const SOMObject *listener, bool mark);

// ---- Collections ---------------------------------------------------------------------------------

// `ZS_Collection` (metaclass `MZS_Collection`): methods `count` (→ long),
// `get` (long 0-based index → a value of the item kind), `set` (index,
// value), `tcItem` (→ the item kind as unsigned long). A script's For Each
// walks an object of a class derived from it.
KST_API SOMClass *ZS_CollectionNewClass(int32_t major, int32_t minor);

// ---- Text ----------------------------------------------------------------------------------------

// Conversions between UCS-2 and code page 1252; the result comes from
// ZSSOMMalloc (the caller frees it with ZSSOMFree), null for null.
KST_API char *ZSSOMUnicodeToAscii(const uint16_t *text);
KST_API uint16_t *ZSSOMAsciiToUnicode(const char *text);
