// One linked object of a rich-text field for the framework's link dialogs:
// its source, update option and state read and changed through the
// object's IOleLink. Results are the framework's result words (an OLE
// status, detail 1 for success and 2 for failure).
#pragma once

#include "book/pageview/rtfedit.h"
#include "platform/ole/moniker.h"

// The object record's flag of a link whose source is available.
inline constexpr DWORD kReoLinkAvailable = 0x00800000;

class KST_EXPORT CTsyRichEditUIOleLink : public CTsyBase {
  public:
    // Copies the record and holds its object, storage and site.
    CTsyRichEditUIOleLink(CTsyControl *control, CTsyRichEdit *owner, const REOBJECT &object);
    ~CTsyRichEditUIOleLink() override;

    int32_t Setup(CTsyUILinkContainer *links);
    int32_t Shutdown(int force) override;
    IOleLink *GetIOleLinkInterface();

    virtual int32_t SetLinkUpdateOptions(DWORD option);
    virtual int32_t GetLinkUpdateOptions(DWORD *option);
    // A new source: display name whose first fileLength characters are the
    // file; validated (bound) or not (S_FALSE, the link left unavailable).
    virtual int32_t SetLinkSource(LPOLESTR display, ULONG fileLength, ULONG *eaten, BOOL validate);
    virtual int32_t OpenLinkSource();
    virtual int32_t UpdateLink(BOOL redraw, BOOL unused);
    // The linked object turned into an unlinked copy in its place.
    virtual int32_t CancelLink();
    virtual int32_t GetLinkSourceEx(LPOLESTR *storage, LPOLESTR *display, ULONG *fileLength, LPOLESTR *fullType,
                                    LPOLESTR *shortType, BOOL *available, BOOL *selected, DWORD *wordA, DWORD *wordB);

    // Every string handed out comes from the task allocator; the caller frees
    // those it asked for.
    int32_t GetLinkInfo(LPOLESTR *display, ULONG *fileLength, LPOLESTR *fullType, LPOLESTR *shortType, BOOL *available,
                        BOOL *selected);
    int32_t GetLinkSource(LPOLESTR *display, ULONG *fileLength, LPOLESTR *fullType, LPOLESTR *shortType,
                          BOOL *available, BOOL *selected);
    int ValidateLinkSource(LPOLESTR display, ULONG *eaten, IMoniker **moniker, CLSID *clsid);
    int CreateNewSourceMoniker(LPOLESTR display, ULONG fileLength, IMoniker **moniker);
    int32_t GetStorageName(OLECHAR *buffer, ULONG size);

    const REOBJECT &Object() const { return object_; }

  private:
    CTsyRichEdit *owner_;
    REOBJECT object_;
    CTsyUILinkContainer *links_ = nullptr;
    int setUp_ = 0;
    OLECHAR storageName_[33] = {};
    IOleLink *link_ = nullptr;
};
