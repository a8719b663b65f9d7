// The OleObject class's automation bridge (see ole_object_bridge.h).
#include "kestrane/scriptobj/ole_object_bridge.h"

#include "kestrane/objects/object.h"
#include "kestrane/scriptobj/design_classes.h"

// Ours, consecutive: the site interface, then the bridge.
const IID kOleControlSiteIid = {0x6B3E2A10, 0x4C1D, 0x4E7F, {0x9A, 0x21, 0x5D, 0x0C, 0x7E, 0x31, 0x84, 0x01}};
const IID kOleObjectBridgeIid = {0x6B3E2A11, 0x4C1D, 0x4E7F, {0x9A, 0x21, 0x5D, 0x0C, 0x7E, 0x31, 0x84, 0x01}};

ScriptControlSite *OleObjectBridge::Site() {
    DesignObject *o = owner_ ? owner_->Record() : nullptr;
    return o ? reinterpret_cast<ScriptControlSite *>(SendObjectMessage(o, kObjMsgControlSite, kMsgQuery, 0)) : nullptr;
}

HRESULT OleObjectBridge::QueryInterface(REFIID iid, void **out) {
    if (!owner_) {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    return owner_->QueryInterface(iid, out);
}

ULONG OleObjectBridge::AddRef() { return owner_ ? owner_->AddRef() : 0; }

ULONG OleObjectBridge::Release() { return owner_ ? owner_->Release() : 0; }

HRESULT OleObjectBridge::GetDispatch(IDispatch **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    ScriptControlSite *site = Site();
    IDispatch *dispatch = site ? site->AutomationObject() : nullptr;
    if (!dispatch)
        return E_FAIL;
    dispatch->AddRef();
    *out = dispatch;
    return S_OK;
}

HRESULT OleObjectBridge::GetSiteInterface(void **out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    ScriptControlSite *site = Site();
    if (!site)
        return E_FAIL;
    return site->QuerySiteInterface(kOleControlSiteIid, out);
}

HRESULT OleObjectBridge::Invoke(uint16_t message, ZsValue *cell, void *record, int32_t *handled, int16_t *answer) {
    if (!cell || !record || !handled || !answer)
        return E_INVALIDARG;
    *answer = owner_ ? owner_->HandleEngineMessage(nullptr, message, cell, record) : 0;
    *handled = 1;
    return S_OK;
}
