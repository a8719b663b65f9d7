// Component libraries: a module loaded from the program directory with its
// 22 "Lib" entries bound by name (twelve required, ten optional).
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_object.h"
#include "platform/base/types.h"
#include "zvcher22/chart_component.h"

// The library-name markers resolved through the host (requests 65399 and
// 65398).
constexpr char AFID_SHARED_DIR_MARKER[] = ":SHAREDDIR:";
constexpr char AFID_APP_DIR_MARKER[] = ":APPDIR:";
constexpr size_t AFID_LIBRARY_PATH_BYTES = 261;

// A loaded module; freed with the object.
class AfidModule : public AfidObject {
  public:
    explicit AfidModule(AfidSession *session) : AfidObject(session) {}
    ~AfidModule() override;
    HMODULE handle() const { return module_; }

  protected:
    HMODULE module_{};
};

class AfidComponentLibrary : public AfidModule {
  public:
    // Resolves and loads `library_name` and binds the entries: error 12 for
    // an unresolvable name or a missing required entry (the module is freed
    // first), 16 for a module that cannot be loaded or a name that would
    // load from outside the program directory.
    AfidComponentLibrary(AfidSession *session, const char *library_name);

    LibCreateFn LibCreate = nullptr;
    LibDestroyFn LibDestroy = nullptr;
    LibActivateFn LibActivate = nullptr;
    LibSizeFn LibSize = nullptr;
    LibFullSizeFn LibFullSize = nullptr;
    LibPaintFn LibPaint = nullptr;
    LibDuplicateFn LibDuplicate = nullptr;
    LibOpenFn LibOpen = nullptr;
    LibMessageFn LibMessage = nullptr;
    LibCloseFn LibClose = nullptr;
    LibTerminateFn LibTerminate = nullptr;
    LibPropertyFn LibProperty = nullptr;
    LibPropertySetFn LibPropertySet = nullptr;
    LibGenPurposeFn LibGenPurpose = nullptr;
    LibClassGenPurposeFn LibClassGenPurpose = nullptr;
    LibDataFn LibData = nullptr;
    LibUndoFn LibUndo = nullptr;
    LibFreeUndoFn LibFreeUndo = nullptr;
    LibPropertyTypeFn LibPropertyType = nullptr;
    LibPropertyOptionsFn LibPropertyOptions = nullptr;
    LibParamPropertyFn LibParamProperty = nullptr;
    LibParamPropertySetFn LibParamPropertySet = nullptr;

  private:
    void Bind();
};

// The path a library name loads from: a marker is replaced by the host's
// directory (error 12 when the host does not answer). A name holding "/",
// "\" or "..", an empty name, or a resolved path outside the program
// directory is refused with error 16. Returns the path in `path`
// (AFID_LIBRARY_PATH_BYTES).
void AfidResolveLibraryPath(AfidSession *session, const char *library_name, char *path);
