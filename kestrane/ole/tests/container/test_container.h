// A container for the server's tests: a window with a client site, an
// in-place site, a frame and a document window (all one object), storages
// on global memory, and a border-space grant set by the test. It writes
// down what the server tells it.
#pragma once

#include <string>
#include <vector>

#include "platform/ole/server_support.h"

namespace container_test {

class TestContainer final : public IOleClientSite, public IAdviseSink, public IOleInPlaceSite, public IOleInPlaceFrame {
  public:
    TestContainer();
    ~TestContainer();

    // IUnknown: the container lives as long as the test keeps it.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    // IOleClientSite
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD, DWORD, IMoniker **out) override;
    HRESULT GetContainer(IOleContainer **out) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL show) override;
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IAdviseSink
    void OnDataChange(FORMATETC *, STGMEDIUM *) override { log.push_back("data"); }
    void OnViewChange(DWORD, LONG) override { log.push_back("view"); }
    void OnRename(IMoniker *) override { log.push_back("rename"); }
    void OnSave() override { log.push_back("saved"); }
    void OnClose() override { log.push_back("closed"); }

    // IOleWindow (the site's, the frame's and the document window's)
    HRESULT GetWindow(HWND *out) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceSite
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override;
    HRESULT GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document, LPRECT position, LPRECT clip,
                             LPOLEINPLACEFRAMEINFO info) override;
    HRESULT Scroll(SIZE) override { return S_OK; }
    HRESULT OnUIDeactivate(BOOL) override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DiscardUndoState() override { return S_OK; }
    HRESULT DeactivateAndUndo() override { return S_OK; }
    HRESULT OnPosRectChange(LPCRECT rect) override;

    // IOleInPlaceUIWindow and IOleInPlaceFrame
    HRESULT GetBorder(LPRECT out) override;
    HRESULT RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetBorderSpace(LPCBORDERWIDTHS widths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject *object, LPCOLESTR) override;
    HRESULT InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    HRESULT SetMenu(HMENU shared, HOLEMENU, HWND) override;
    HRESULT RemoveMenus(HMENU shared) override;
    HRESULT SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }
    HRESULT TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // A new storage on global memory (released by the caller).
    static IStorage *NewStorage();

    IOleClientSite *Site() { return static_cast<IOleClientSite *>(this); }
    IAdviseSink *Sink() { return static_cast<IAdviseSink *>(this); }
    int Count(const std::string &entry) const;

    HWND window{};
    RECT position{100, 100, 300, 200};
    RECT clip{0, 0, 1000, 1000};
    // Border space is granted on these sides (left, top, right, bottom).
    bool grant[4] = {true, true, true, true};
    BORDERWIDTHS lastBorder{};
    HMENU menuSet{};
    int containerMenus = 0; // the container's own popups in the shared menu
    IOleInPlaceActiveObject *active = nullptr;
    std::vector<RECT> posRectChanges;
    std::vector<std::string> log;
    ULONG refs = 1;
};

} // namespace container_test
