// ZVTSYO14, the OLE-container framework of the book: the base of its
// objects (two-step life: construct, Setup, Shutdown, destroy), the
// module's control object, storages and streams over the platform's
// compound files, format sets, and the window-level container objects
// (container menu, border space, container accelerators, frame window).
//
// On this system no OLE object server exists: no insertable object class
// is offered and the window-level objects keep their state only, so that
// a container built on them works with text and the stored object lists
// it finds, and activates nothing.
//
// Result words: an OLE status with a small detail number from bit 20 up;
// negative is a failure; what leaves through a published interface is
// masked with kTsyPublishedMask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ole/com.h"
#include "platform/ole/storage.h"

#define TSY_API KST_EXPORT

constexpr int32_t TsyResult(HRESULT status, uint32_t detail) {
    return static_cast<int32_t>(static_cast<uint32_t>(status) | detail << 20);
}
constexpr uint32_t kTsyPublishedMask = 0x800FFFFF;
constexpr HRESULT kTsyBusy = static_cast<HRESULT>(0x80090004);
// No object server for the class (REGDB_E_CLASSNOTREG).
constexpr HRESULT kTsyNoServer = static_cast<HRESULT>(0x80040154);

// The module's control object: one per module using the framework. Once
// its OLE-container support ended, no object on it sets up until it starts
// again.
class TSY_API CTsyControl {
  public:
    explicit CTsyControl(HINSTANCE module) : module_(module) {}
    HINSTANCE Module() const { return module_; }
    void Start() { ended_ = false; }
    void End() { ended_ = true; }
    bool Ended() const { return ended_; }

  private:
    HINSTANCE module_;
    bool ended_ = false;
};

class TSY_API CTsyBase {
  public:
    explicit CTsyBase(CTsyControl *control) : control_(control) {}
    virtual ~CTsyBase();
    CTsyBase(const CTsyBase &) = delete;
    CTsyBase &operator=(const CTsyBase &) = delete;

    // Refused (kTsyBusy, detail 2) while the object is busy, or, unless
    // force, while MayShutDownNow says no.
    virtual int32_t Shutdown(int force);
    virtual BOOL MayShutDownNow() { return TRUE; }
    // Refused (E_UNEXPECTED, detail 2) while the control's support ended.
    int32_t Setup();
    bool IsSetUp() const { return setUp_; }
    CTsyControl *Control() const { return control_; }

  protected:
    // Marks the object busy for the length of an operation.
    struct Busy {
        explicit Busy(CTsyBase *o) : object(o) { object->busy_++; }
        ~Busy() { object->busy_--; }
        CTsyBase *object;
    };
    bool IsBusy() const { return busy_ > 0; }

  private:
    CTsyControl *control_;
    bool setUp_ = false;
    int busy_ = 0;
};

// A storage: an outside one (the record store's, never released here) or
// one of the framework's own.
class TSY_API CTsyStorage : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    ~CTsyStorage() override;
    int32_t Setup(IStorage *storage, bool outside);
    int32_t Shutdown(int force) override;
    IStorage *Get() const { return storage_; }
    bool IsOutside() const { return outside_; }
    void SetOutside(bool outside) { outside_ = outside; }
    // Removes an element; S_OK also when there is none.
    int32_t Discard(const OLECHAR *name);

  private:
    IStorage *storage_ = nullptr;
    bool outside_ = false;
};

// One stream of a storage, read whole or written whole.
class TSY_API CTsyStream : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    ~CTsyStream() override;
    // Opens (STG_E_FILENOTFOUND when missing) or creates, replacing.
    int32_t Open(CTsyStorage *storage, const OLECHAR *name, DWORD mode);
    int32_t Create(CTsyStorage *storage, const OLECHAR *name, DWORD mode);
    // The whole stream; STG_E_READFAULT when it is longer than limit.
    int32_t ReadAll(std::vector<uint8_t> *bytes, size_t limit);
    int32_t Write(const void *data, size_t size);
    int32_t Commit();
    int32_t Shutdown(int force) override;

  private:
    IStream *stream_ = nullptr;
};

// One entry of a paste or drop format set: the 36-byte paste entry of the
// OLE user-interface library (format, aspect, index, medium, name, result
// text, flags).
struct TsyPasteEntry {
    UINT format = 0;
    DWORD aspect = 1;
    LONG index = -1;
    DWORD medium = 1;
    std::string name;
    std::string result;
    DWORD flags = 0;
};

class TSY_API CTsyTargetFormatSet : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Add(const TsyPasteEntry &entry);
    int32_t AddLinkFormat(UINT format);
    const std::vector<TsyPasteEntry> &Entries() const { return entries_; }
    const std::vector<UINT> &LinkFormats() const { return links_; }
    // The first entry that takes format, or null.
    const TsyPasteEntry *Find(UINT format) const;

  private:
    std::vector<TsyPasteEntry> entries_;
    std::vector<UINT> links_;
};

// The shared-menu record a container menu fills: two groups, each a first
// position and a count.
struct tagTSYSHAREDMENU {
    uint16_t first[2] = {};
    uint8_t count[2] = {};
};

class TSY_API CTsyMenuBase : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    virtual int32_t GetMenuInfo(HMENU *menu, int *groups, tagTSYSHAREDMENU *shared) = 0;
    virtual HMENU GetRegularMenu() = 0;
};

class TSY_API CTsySpaceBase : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    // The base's answers: no border and any border request granted.
    virtual int32_t GetBorder(RECT *border);
    virtual int32_t RequestBorderSpace(const RECT *widths);
    virtual int32_t SetBorderSpace(const RECT *widths) = 0;
    // A size change of the window (kind 0).
    int32_t Resize(int kind);
};

class TSY_API CTsyContAccel : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t SetAccelerators(HACCEL table, int count);
    HACCEL Table() const { return table_; }

  private:
    HACCEL table_;
    int count_ = 0;
};

class TSY_API CTsyFrameWindow : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Setup(CTsyMenuBase *menu, CTsySpaceBase *space, CTsyContAccel *accel);
    // The container's own user interface back on screen (show non-zero).
    virtual void AddUI(int show) = 0;
    CTsyMenuBase *Menu() const { return menu_; }
    CTsySpaceBase *Space() const { return space_; }
    // The border-space word (cleared when the border space goes).
    void ClearSpace() { space_ = nullptr; }

  private:
    CTsyMenuBase *menu_ = nullptr;
    CTsySpaceBase *space_ = nullptr;
    CTsyContAccel *accel_ = nullptr;
};

// ---- what containers' windows hold ----

// The pasted data's description: clipboard format, aspect, index, medium.
struct TsyFormat {
    UINT format = 0;
    DWORD aspect = 1;
    LONG index = -1;
    DWORD medium = 1;
};

// What a paste target offers while the clipboard holds what it does.
constexpr DWORD kTsyPastePlain = 1, kTsyPasteSpecial = 2;

// A window's paste target: the formats it takes from the clipboard, and
// the paste itself handed to the derived class's ObjectPasted.
class TSY_API CTsyPasteTarget : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Setup(CTsyTargetFormatSet *formats, HWND window);
    int32_t Shutdown(int force) override;
    // kTsyPastePlain and kTsyPasteSpecial when the clipboard holds a format
    // of the set; kTsyPasteSpecial alone when it holds only a link format.
    DWORD GetState() const;
    // Paste Special: the dialog of this system offers the set's formats the
    // clipboard holds, the first of them chosen (no object server exists
    // to offer an object's own formats). S_FALSE when nothing fits.
    int32_t PasteSpecial(HWND owner);
    // A link to the clipboard's data: refused, no object server exists
    // here to make one (E_NOTIMPL, detail 2).
    int32_t PasteLink(HWND owner);
    virtual int ObjectPasted(const TsyFormat &format, int link, int asIcon) = 0;
    HWND Window() const { return window_; }

  private:
    CTsyTargetFormatSet *formats_ = nullptr;
    HWND window_;
};

class TSY_API CTsyUILinkContainer : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t AddLink(CTsyBase *link);
    // The first link listed, taken out of the list; null when none is left.
    CTsyBase *TakeLink();
    size_t LinkCount() const { return links_.size(); }
    // The update-links dialog over count links: nothing shown for 0. With
    // links to update it fails (E_NOTIMPL, detail 2): no object server
    // exists here to bring a link up to date.
    int32_t UpdateLinks(HWND owner, const char *caption, unsigned count);

  private:
    std::vector<CTsyBase *> links_;
};

// The document site of a container window's objects: the link container
// its dialogs work on and the container's name the objects are told.
class TSY_API CTsyDocumentSite : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Setup(CTsyUILinkContainer *links);
    int32_t Shutdown(int force) override;
    void SetContainerName(const std::string &name) { name_ = name; }
    const std::string &ContainerName() const { return name_; }
    CTsyUILinkContainer *Links() const { return links_; }
    // The links dialog: S_OK at once when the container lists no link; with
    // links it fails as UpdateLinks does.
    int32_t RunLinksDialog(HWND owner, const char *caption);

  private:
    CTsyUILinkContainer *links_ = nullptr;
    std::string name_;
};

// An object being made for a container, named in the container's root
// storage. No object server exists on this system: it can neither create
// itself from data nor load itself from its storage
// (kTsyNoServer, detail 2), and it never has an OLE object.
class TSY_API CTsyContainedObject : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Setup(CTsyDocumentSite *site, CTsyStorage *root, const OLECHAR *name);
    int32_t CreateFromData(void *data, int mode, UINT format, int asIcon);
    int32_t LoadFromStorage();
    IUnknown *OleObject() const { return nullptr; }
    const std::basic_string<OLECHAR> &Name() const { return name_; }

  private:
    CTsyDocumentSite *site_ = nullptr;
    CTsyStorage *root_ = nullptr;
    std::basic_string<OLECHAR> name_;
};

// A window's drop target: the framework calls DragEnter, DragOver for every
// move, DetermineEffect, then ObjectDropped or DragLeave.
class TSY_API CTsyDropTarget : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    int32_t Setup(HWND window, void *dragSource, CTsyTargetFormatSet *formats);
    CTsyTargetFormatSet *Formats() const { return formats_; }
    virtual int ObjectDropped(POINT point, const TsyFormat &format, DWORD flags, int value) = 0;
    virtual HRESULT DragEnter(POINT point) = 0;
    virtual HRESULT DragOver(POINT screen) = 0;
    virtual HRESULT DetermineEffect(DWORD keys, DWORD flags, DWORD *effect) = 0;
    virtual void DragLeave(POINT point) = 0;

  private:
    CTsyTargetFormatSet *formats_ = nullptr;
};

// The insert-object dialog's request (size, flags, owner, class, file name,
// classes left out) and its answer.
struct TsyInsertObjectRequest {
    DWORD size = 172;
    DWORD flags = 0;
    HWND owner;
    CLSID clsid{};
    char file[260] = "";
    UINT excludeCount = 0;
    const CLSID *exclude = nullptr;
};
constexpr UINT kTsyDialogOk = 1, kTsyDialogCancel = 2, kTsyDialogNoClasses = 100;
// No insertable object class exists on this system: the dialog has
// nothing to offer and answers kTsyDialogNoClasses without opening.
TSY_API UINT TsyInsertObjectDialog(TsyInsertObjectRequest *request);
