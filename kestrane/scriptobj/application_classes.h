// The program itself as scripts see it: the Application object (class 26),
// the main window as an ApplicationWindow (class 3) and the Window class
// (class 1), the parent class of ApplicationWindow and DocWindow.
//
// A Window object answers class number 0 although its class registers as
// 1: scripts reach Window members through the classes built on it, never
// through a plain Window object of their own.
#pragma once

#include <cstdint>

#include "kestrane/macro/scripthost/object_registry.h"
#include "kestrane/scriptobj/script_object.h"
#include "platform/base/types.h"

constexpr uint16_t kScriptClassWindow = 1;
constexpr int32_t kScriptErrorOpenFailed = 11023;
constexpr int32_t kScriptErrorNotAView = 11035;
constexpr int32_t kScriptErrorNoDocWindow = 11036;
constexpr int32_t kScriptErrorFileNotFound = 53;
// The command that DoMenuCommand sends in the view context restored first.
constexpr UINT kScriptCommandInViewContext = 10000;

class AWindowScriptObject : public AScriptObject {
  public:
    explicit AWindowScriptObject(HWND window) : window_(window) {}

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetDocumentName(char *buffer) override;
    void *GetJoin() override;
    void *GetNativeObject() override { return ScriptHandleKey(window_.Value()); }
    void Describe(ScriptObjectDescription *out) override;
    uint16_t GetClassNumber() override { return 0; }

    HWND Window() const { return window_; }
    // The window that Close, Maximize, Minimize, Restore and GetHandle act on.
    virtual HWND MethodWindow() { return window_; }

  protected:
    HWND window_;
};

class AApplicationScriptObject;

class AApplicationWindowScriptObject : public AWindowScriptObject {
  public:
    // frame: the main frame; application: the parent; document: the
    // automation document record (null for the script host's object).
    AApplicationWindowScriptObject(HWND frame, AScriptObject *application, void *document = nullptr);

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetName(char *buffer) override;
    void *GetNativeObject() override { return this; }
    void Describe(ScriptObjectDescription *out) override;
    ScriptObjectNode *GetParent() override { return application_; }
    uint16_t GetClassNumber() override { return kScriptClassApplicationWindow; }
    void *AutomationDocument() const { return document_; }

  private:
    int16_t CallMethod(void *engine, uint16_t message, ZsValue *cell, ZsCallRecord *call);

    AScriptObject *application_;
    void *document_;
};

class AApplicationScriptObject : public AScriptObject {
  public:
    // native: the application object (null: the object stands for itself);
    // join: the document it belongs to (null for the script host's).
    AApplicationScriptObject(void *native, void *join);

    int16_t HandleEngineMessage(void *engine, uint16_t message, ZsValue *cell, void *record) override;
    int32_t GetName(char *buffer) override;
    int32_t GetDocumentName(char *buffer) override;
    void *GetJoin() override { return join_; }
    void *GetNativeObject() override { return native_; }
    // The storage key, whatever the name.
    int32_t GetQualifiedName(std::string *names) override;
    void Describe(ScriptObjectDescription *out) override;
    uint16_t GetClassNumber() override { return kScriptClassApplication; }

  private:
    void GetProperty(int32_t id, ZsValue *result);
    void SetProperty(int32_t id, const ZsValue *value);
    void CallMethod(ZsCallRecord *call);
    void OpenDocument(ZsCallRecord *call);
    void RunProcedure(ZsCallRecord *call);
    void Quit();

    void *native_;
    void *join_;
};

// Set by Quit and CloseWindow when the automation registrations could not
// all be let go at once: the last script reference to the Application then
// closes the main frame.
bool ScriptQuitPending();

// A view object given to an ActiveView property: its document's window is
// made current and switched to the view; anything else raises 11035.
void SetActiveViewFromScript(const ZsValue *value);
// The document window (an MDI child) of join, or null.
HWND DocumentWindowOf(void *join);

// Sends command (with the child window of that id) to window.
void SendMenuCommand(HWND window, UINT command);
// Sends command to the main frame when its checked state is not state.
void SetCommandChecked(UINT command, bool state);

// The descriptors' member rows of classes 1, 3 and 26 (descriptors by
// class number - 1).
void FillApplicationClassMembers(ZsClassDescriptor *descriptors);
// Gives the script host its makers of the two Application objects and the
// end of them.
void InstallApplicationClasses();

// What the Application class reaches of later subsystems (each may be null).
struct ApplicationClassHooks {
    // Lets go of the automation registrations; false when some stay.
    bool (*revokeAutomation)(); // filled by nobody yet
};
ApplicationClassHooks &ApplicationHooks();
