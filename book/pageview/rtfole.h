// The book's side of a rich-edit control's OLE interfaces: a minimal
// rich-edit OLE interface of its own, and the callback through which the
// control asks its container for storage, in-place context, whether to take
// pasted or dropped data, the drop effect and a context menu. The callback
// also owns the field's root storage and the running number that names
// new object storages.
//
// No OLE object server exists on this system: data the control cannot
// insert itself (text, RTF, pictures) is refused, never made an object.
#pragma once

#include <cstdint>
#include <memory>

#include "pgriched/richedit.h"
#include "platform/ole/storage.h"
#include "platform/user/window.h"
#include "zvtsyo14/tessaly.h"

// What the wrapper keeps that its callback reads and sets.
struct RichOleOwner {
    int32_t inPlace = 1;         // in-place activation allowed
    int32_t linkOnDrop = 0;      // the last drop effect chosen was the link effect
    int32_t notify = 1;          // the field answers the control's notifications while set
    IRichEditOle *ole = nullptr; // the control's interface
};

// A rich-edit OLE interface that holds no object; it lives inside its
// wrapper, so a count of 0 never deletes it.
class CTsyIRichEditOle final : public IRichEditOle {
  public:
    CTsyIRichEditOle() = default;
    virtual ~CTsyIRichEditOle() = default;
    CTsyIRichEditOle(const CTsyIRichEditOle &) = delete;
    CTsyIRichEditOle &operator=(const CTsyIRichEditOle &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return refs_ ? --refs_ : 0; }
    HRESULT GetClientSite(IOleClientSite **site) override;
    LONG GetObjectCount() override { return objects_; }
    LONG GetLinkCount() override { return 0; }
    HRESULT GetObject(LONG, REOBJECT *, DWORD) override { return S_OK; }
    HRESULT InsertObject(REOBJECT *) override { return E_NOTIMPL; }
    HRESULT ConvertObject(LONG, REFCLSID, const char *) override { return E_NOTIMPL; }
    HRESULT SetHostNames(const char *, const char *) override { return S_OK; }
    HRESULT SetLinkAvailable(LONG, BOOL) override { return E_NOTIMPL; }
    HRESULT HandsOffStorage(LONG) override { return S_OK; }
    HRESULT InPlaceDeactivate() override { return S_OK; }

  private:
    ULONG refs_ = 0;
    LONG objects_ = 0;
};

// Data formats the control inserts itself; every other one is refused.
bool RTF_ControlTakesFormat(UINT format);

class CTsyIRichEditOleCallbackImpl final : public IRichEditOleCallback {
  public:
    CTsyIRichEditOleCallbackImpl(CTsyControl *control, RichOleOwner *owner) : control_(control), owner_(owner) {}
    virtual ~CTsyIRichEditOleCallbackImpl();
    CTsyIRichEditOleCallbackImpl(const CTsyIRichEditOleCallbackImpl &) = delete;
    CTsyIRichEditOleCallbackImpl &operator=(const CTsyIRichEditOleCallbackImpl &) = delete;

    // On the control window: a private root storage in memory.
    int32_t Setup(HWND window);
    // Lets the root storage go (private or outside).
    int32_t Shutdown(int force);
    void SetFrame(CTsyFrameWindow *frame, CTsyMenuBase *menu) {
        frame_ = frame;
        menu_ = menu;
    }
    // An outside storage (the record's) replaces the one held; null keeps it.
    int32_t SetRootStorage(IStorage *storage);
    CTsyStorage *Root() const { return root_.get(); }
    bool IsOutside() const { return root_ && root_->IsOutside(); }
    uint32_t running = 0; // the number of the last object storage named

    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return refs_ ? --refs_ : 0; }
    HRESULT GetNewStorage(IStorage **storage) override;
    HRESULT GetInPlaceContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                              OLEINPLACEFRAMEINFO *info) override;
    HRESULT ShowContainerUI(BOOL show) override;
    HRESULT QueryInsertObject(CLSID *, IStorage *, LONG) override { return S_OK; }
    HRESULT DeleteObject(IOleObject *) override { return S_OK; }
    HRESULT QueryAcceptData(IDataObject *data, UINT *format, DWORD reco, BOOL really, HGLOBAL metafile) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT GetClipboardData(CHARRANGE *range, DWORD reco, IDataObject **data) override;
    HRESULT GetDragDropEffect(BOOL drag, DWORD keys, DWORD *effect) override;
    HRESULT GetContextMenu(WORD seltype, IOleObject *object, CHARRANGE *range, HMENU *menu) override;

  private:
    CTsyControl *control_;
    RichOleOwner *owner_;
    ULONG refs_ = 0;
    HWND window_;
    CTsyFrameWindow *frame_ = nullptr;
    CTsyMenuBase *menu_ = nullptr;
    std::unique_ptr<CTsyStorage> root_;
};
