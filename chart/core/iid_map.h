// The interface map of the engine's OLE objects: an object that implements
// several interfaces (the client site of an embedded object: IAdviseSink and
// IOleClientSite) derives from CTessalyIIDMAP, which gives it one reference
// count and QueryInterface, AddRef and Release for the object and for every
// interface part.
//
// Each class keeps one static table that maps interface ids to the offset
// of the interface part from the object. The first object of the class
// fills it as its parts register; constructing the second object closes it,
// and every later object finds its parts at the same offsets from its own
// address.
//
// The count starts at 0 and is raised by the first QueryInterface or AddRef;
// the Release that brings it to 0 calls FinalRelease, where the derived class
// destroys the object. Counting is unguarded: the objects live on the host's
// thread.
#pragma once

#include <cstdint>

#include "platform/ole/com.h"

// An interface id and where its part lies: the part's address minus the
// object's.
struct IIDMapEntry {
    IID iid;
    int32_t offset;
};

// A class's table. count is -n while the first object registers its n
// interfaces and +n once a later object has been constructed (closed).
struct IIDMapTable {
    IIDMapEntry *entries;
    uint8_t *hash_bytes; // one per entry, compared before the 16 bytes
    uint32_t capacity;   // the class's interface limit
    int32_t count;
};

// A class's static table with room for Capacity interfaces.
template <uint32_t Capacity> class IIDMapClassTable {
  public:
    IIDMapClassTable() = default;
    IIDMapClassTable(const IIDMapClassTable &) = delete;
    IIDMapClassTable &operator=(const IIDMapClassTable &) = delete;
    IIDMapTable &table() { return table_; }

  private:
    IIDMapEntry entries_[Capacity] = {};
    uint8_t hash_bytes_[Capacity] = {};
    IIDMapTable table_{entries_, hash_bytes_, Capacity, 0};
};

// The hash byte of an interface id, read as four 32-bit little-endian words.
uint8_t chIIDHash(REFIID iid);

// A diagnostic writer: Message formats a text into the writer's buffer and
// writes it to the debug output.
class CTessalyIOHelper {
  public:
    void Message(const char *format, ...) __attribute__((format(printf, 2, 3)));
    const char *Text() const { return buffer_; }

  private:
    char buffer_[512] = "";
};

// The module's two diagnostic writers.
struct ChtDiagnosticWriters {
    CTessalyIOHelper *first;
    CTessalyIOHelper *second;
};
const ChtDiagnosticWriters &chDiagnosticWriters();

class CTessalyIIDMAP {
  public:
    CTessalyIIDMAP(const CTessalyIIDMAP &) = delete;
    CTessalyIIDMAP &operator=(const CTessalyIIDMAP &) = delete;

    virtual CTessalyIOHelper *FirstWriter();
    virtual CTessalyIOHelper *SecondWriter();
    // Called by the Release that brings the count to 0; does nothing here.
    virtual void FinalRelease();

    // Records the part of the interface iid while the class's table is open.
    // More interfaces than the table holds: a diagnostic and a quit request
    // (exit code 128); nothing is stored.
    void AddEntry(REFIID iid, void *part);
    // The part of interface iid, or null. IUnknown answers the first
    // registered part, the object's identity.
    void *Lookup(REFIID iid);

    HRESULT QueryInterface(REFIID iid, void **out);
    ULONG AddRef();
    ULONG Release();

    // The object's own IUnknown part.
    IUnknown *Unknown() { return &unknown_; }
    LONG RefCount() const { return refs_; }

  protected:
    explicit CTessalyIIDMAP(IIDMapTable &table);
    virtual ~CTessalyIIDMAP() = default;

  private:
    class UnknownPart final : public IUnknown {
      public:
        explicit UnknownPart(CTessalyIIDMAP *object) : object_(object) {}
        HRESULT QueryInterface(REFIID iid, void **out) override { return object_->QueryInterface(iid, out); }
        ULONG AddRef() override { return object_->AddRef(); }
        ULONG Release() override { return object_->Release(); }

      private:
        CTessalyIIDMAP *object_;
    };

    IIDMapTable *table_;
    UnknownPart unknown_{this};
    LONG refs_ = 0;
};

// An interface part: a member of the object that implements Interface. Its
// QueryInterface, AddRef and Release go to the whole object; the derived
// class implements the interface's own methods.
template <class Interface> class IIDMapPart : public Interface {
  public:
    // Called from the object's constructor, once per part.
    void Register(CTessalyIIDMAP *object, REFIID iid) {
        object_ = object;
        object->AddEntry(iid, static_cast<Interface *>(this));
    }
    CTessalyIIDMAP *Object() const { return object_; }

    HRESULT QueryInterface(REFIID iid, void **out) final { return object_->QueryInterface(iid, out); }
    ULONG AddRef() final { return object_->AddRef(); }
    ULONG Release() final { return object_->Release(); }

  protected:
    IIDMapPart() = default;
    ~IIDMapPart() = default;

  private:
    CTessalyIIDMAP *object_ = nullptr;
};
