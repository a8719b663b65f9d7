// The OleObject class's automation bridge: one small object through which
// the scripting runtime's OLE support reaches a loaded control's
// automation object, the runtime's site interface of the control, and the
// OleObject member dispatch of the script object.
//
// A loaded control answers object message 116 with its site
// (ScriptControlSite); an embedded object or a control that is not loaded
// answers 0. The two interface identifiers (the site interface, then the
// bridge) are ours; kestrane/scriptobj/README.md records them.
#pragma once

#include <cstdint>

#include "platform/ole/automation.h"
#include "zscript/host.h"

class ADesignScriptObject;

extern const IID kOleControlSiteIid;
extern const IID kOleObjectBridgeIid;

// Object message 116: the control site of a loaded OLE control, or 0.
constexpr uint16_t kObjMsgControlSite = 116;

// A loaded control's site as the script side sees it.
class ScriptControlSite {
  public:
    // The control's automation object, without a reference added; null
    // when it has none.
    virtual IDispatch *AutomationObject() = 0;
    // The runtime's site interface (kOleControlSiteIid), with a reference.
    virtual HRESULT QuerySiteInterface(REFIID iid, void **out) = 0;
    // Whether the site holds an adapter object, and the adapter's script
    // dispatch of a whole request (message, request, value).
    virtual bool HasAdapter() = 0;
    virtual int16_t AdapterDispatch(uint16_t message, void *request, void *value) = 0;
    // The adapter's type description: its class-identifier table, the
    // control's own class identifier first (null without an adapter).
    virtual const ZsClassId *AdapterClassIds() = 0;

  protected:
    ~ScriptControlSite() = default;
};

// The bridge's six operations, in order.
class OleObjectBridge {
  public:
    explicit OleObjectBridge(ADesignScriptObject *owner) : owner_(owner) {}
    virtual ~OleObjectBridge() = default;

    // The owner's interface query, reference counting and release.
    virtual HRESULT QueryInterface(REFIID iid, void **out);
    virtual ULONG AddRef();
    virtual ULONG Release();
    // The control site's automation object with a reference: S_OK;
    // E_INVALIDARG for a null out pointer, E_FAIL without one.
    virtual HRESULT GetDispatch(IDispatch **out);
    // The runtime's site interface from the control site: the site's
    // answer; E_INVALIDARG, E_FAIL as above.
    virtual HRESULT GetSiteInterface(void **out);
    // Runs the OleObject member dispatch with the engine request and the
    // caller's handled flag; the 16-bit answer goes to *answer. S_OK, or
    // E_INVALIDARG when the cell, record, answer slot or flag is missing.
    virtual HRESULT Invoke(uint16_t message, ZsValue *cell, void *record, int32_t *handled, int16_t *answer);

  private:
    ScriptControlSite *Site();
    ADesignScriptObject *owner_;
};
