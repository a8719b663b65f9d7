// The container's side of an embedded object: IAdviseSink (the object tells
// its container that its data or view changed, or that it was renamed, saved
// or closed) and IOleClientSite (the object asks its container to save it,
// show it, or for its moniker and container). Declarations with the
// published identifiers and method order; the types only passed through by
// pointer are left incomplete until a caller needs them.
#pragma once

#include "platform/ole/com.h"

struct tagFORMATETC;
typedef tagFORMATETC FORMATETC;
struct tagSTGMEDIUM;
typedef tagSTGMEDIUM STGMEDIUM;
struct IMoniker;
struct IOleContainer;

// {0000010F-0000-0000-C000-000000000046}
inline constexpr IID IID_IAdviseSink = {0x0000010F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000118-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleClientSite = {0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IAdviseSink : IUnknown {
    virtual void OnDataChange(FORMATETC *pFormatetc, STGMEDIUM *pStgmed) = 0;
    virtual void OnViewChange(DWORD dwAspect, LONG lindex) = 0;
    virtual void OnRename(IMoniker *pmk) = 0;
    virtual void OnSave() = 0;
    virtual void OnClose() = 0;

  protected:
    ~IAdviseSink() = default;
};

struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker **ppmk) = 0;
    virtual HRESULT GetContainer(IOleContainer **ppContainer) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;

  protected:
    ~IOleClientSite() = default;
};
