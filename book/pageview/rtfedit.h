// The page view's rich-edit wrapper: one control window of "RICHEDIT" (the
// rich-edit library, loaded by the rich-text fields), its state and the
// stored object list of its field. The wrapper neither draws nor edits:
// the control does, driven by messages (rtffield.cpp, rtfformat.cpp).
#pragma once

#include <cstdint>

#include <memory>
#include <string>

#include "alm32b/book.h"
#include "book/pageview/rtfobjlist.h"
#include "book/pageview/rtfole.h"
#include "pgriched/richedit.h"
#include "platform/ole/storage.h"
#include "platform/user/window.h"

// Error numbers of the rich-text field's message table that more than one
// of its files reports.
namespace rtferr {
inline constexpr uint32_t kGlobal = 4, kGatherLinks = 108;
} // namespace rtferr
#include "zvtsyo14/tessaly.h"

// The book module's control object of the OLE-container framework: the
// record store's, taken at the start of the book's instance and let go
// (its support ended) at the instance's end.
CTsyControl *BookTsyControl();
BOOK_API CTsyControl *Tessaly_Control();
// The book window's frame window and container menu (null while the
// container objects are not installed).
BOOK_API CTsyFrameWindow *Tessaly_FrameWindow();
BOOK_API CTsyMenuBase *Tessaly_ContainerMenu();
// The book window's drop target (null while not installed).
BOOK_API CTsyDropTarget *Tessaly_DropTarget();

// Releases the interfaces an object record holds (object, storage, site).
void RTF_ReleaseObjectInterfaces(REOBJECT *object);

// A text of the language module (a missing one reports error 41 and is empty).
std::string RtfLoadText(UINT id);

// A character format of a stock font of the book window: face, character
// set, pitch and family, height in twips at the vertical resolution of
// screen's display context, bold above the weight given, italic and
// underline; no mask. False when the font cannot be read.
bool RTF_StockFontFormat(HWND window, HWND screen, int32_t font, LONG boldAbove, CHARFORMATA *f);

class CTsyRichEdit;

// Streams a field's value of size bytes into a control: as RTF when it
// begins with "{\\rtf", else as text.
void RTF_StreamInValue(HWND control, const void *value, size_t size);

// The field's paste target: text and the formats the control takes go
// straight into the control; anything else would become an object, and no
// object server exists here to make one.
class KST_EXPORT CTsyRichEditPasteTarget final : public CTsyPasteTarget {
  public:
    CTsyRichEditPasteTarget(CTsyControl *control, CTsyRichEdit *owner) : CTsyPasteTarget(control), owner_(owner) {}
    int ObjectPasted(const TsyFormat &format, int link, int asIcon) override;

  private:
    CTsyRichEdit *owner_;
};

class KST_EXPORT CTsyRichEdit : public RichOleOwner {
  public:
    CTsyRichEdit() : callback_(BookTsyControl(), this), pasteTarget_(BookTsyControl(), this) {}
    ~CTsyRichEdit();
    CTsyRichEdit(const CTsyRichEdit &) = delete;
    CTsyRichEdit &operator=(const CTsyRichEdit &) = delete;

    // The create routine: a hidden "RICHEDIT" child of parent with the
    // style bits 0x30A1C4 taken out of style and handed to the control in
    // the creation block (the bits, then the rectangle). The window or 0.
    HWND Create(HWND parent, const RECT *rect, UINT id, DWORD style, HINSTANCE instance);
    // Set-up on the control window (0: the one Create made): the callback
    // (with a private storage) given to the control, the control's OLE
    // interface fetched; with a frame window, a link container, a document
    // site, the frame and container menu for the callback and the paste
    // target on formats. A failure shuts the wrapper down.
    int32_t Setup(CTsyFrameWindow *frame, CTsyMenuBase *menu, CTsyTargetFormatSet *formats, HWND window);
    // Refused (kTsyBusy, detail 2) while the hold count is above 0.
    int32_t Shutdown(int force);

    HWND Window() const { return window_; }
    void DestroyControlWindow();
    // Moves the window to rect and sets the formatting rectangle with
    // margins that shrink with small windows.
    void Move(const RECT *rect);
    // False whenever the field holds objects, else the control's answer.
    BOOL CanUndo();
    void SetNotify(unsigned on) { notify = on ? 1 : 0; }
    // The book's own rich-edit OLE interface (it holds no object), for a
    // framework holder to take.
    CTsyIRichEditOle &OwnOle() { return ownOle_; }
    CTsyTargetFormatSet *PasteFormats() const { return formats_; }
    CTsyRichEditPasteTarget &PasteTarget() { return pasteTarget_; }
    CTsyDocumentSite *DocumentSite() const { return site_.get(); }
    CTsyUILinkContainer *LinkContainer() const { return links_.get(); }
    CTsyContainedObject *ContainedObject() const { return contained_.get(); }
    // Word wrap: 1 on, 0 off; the control is told only of a change.
    void SetWordWrap(int on);

    // The field's storage (the record's; the record store owns it). The
    // callback's private storage is never handed out.
    int32_t SetRootStorage(IStorage *storage);
    IStorage *GetRootStorage() const { return callback_.IsOutside() ? callback_.Root()->Get() : nullptr; }
    int32_t LoadStoredObjects();
    int32_t SaveStoredObjects();
    int32_t DeleteUnusedStorages() { return S_OK; }
    // Every object of the control closed before a save or the end (the
    // control holds none; stored objects stay as they are).
    void ShutdownActiveObjects() {}
    // An object being made, named in the field's storage (null name: the
    // next "Obj#%lx" of the running number); it goes again unless a
    // transfer gives it to the control, which needs its OLE object: no
    // object server exists here, so a transfer is refused (E_NOINTERFACE).
    int32_t InitializeContainedObject(const OLECHAR *name);
    void UninitializeContainedObject();
    int32_t TransferContainedObject(DWORD aspect, int show);
    // The control's linked objects listed in the link container for its
    // dialogs, one CTsyRichEditUIOleLink each (count: how many).
    int32_t InitializeLinks(unsigned *count, int update, int unused);
    void UninitializeLinks();
    // The links brought up to date, asking first (errors 108 and 109); the
    // focus goes back where it was.
    int32_t UpdateObjects(HWND owner, const char *caption);

    // The objects kept from the field's list, and the running number.
    const richtext::ObjectList &StoredObjects() const { return stored_; }
    // The field's storage took a new object list since it was given: what
    // closing the storage has to keep.
    bool StorageChanged() const { return storageChanged_; }
    size_t ObjectCount() const;

    int32_t hold = 1;     // raised when another page object shows the same record
    int32_t wordWrap = 2; // 2: not known yet
    DWORD optionBits = 0; // the style bits handed to the control
    DWORD style = 0;      // the window's style without them

  private:
    HWND window_;
    bool ownsWindow_ = false;
    CTsyIRichEditOle ownOle_;
    CTsyIRichEditOleCallbackImpl callback_;
    CTsyTargetFormatSet *formats_ = nullptr;
    CTsyRichEditPasteTarget pasteTarget_;
    std::unique_ptr<CTsyUILinkContainer> links_;
    std::unique_ptr<CTsyDocumentSite> site_;
    std::unique_ptr<CTsyContainedObject> contained_;
    richtext::ObjectList stored_;
    bool storageChanged_ = false;
};
