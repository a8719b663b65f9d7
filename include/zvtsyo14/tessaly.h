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

// The module's control object: one per module using the framework.
class TSY_API CTsyControl {
  public:
    explicit CTsyControl(HINSTANCE module) : module_(module) {}
    HINSTANCE Module() const { return module_; }

  private:
    HINSTANCE module_;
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
struct TsySharedMenu {
    uint16_t first[2] = {};
    uint8_t count[2] = {};
};

class TSY_API CTsyMenuBase : public CTsyBase {
  public:
    using CTsyBase::CTsyBase;
    virtual int32_t GetMenuInfo(HMENU *menu, int *groups, TsySharedMenu *shared) = 0;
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
