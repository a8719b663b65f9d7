// The component class registry: the classes listed in the tools INI file's
// "<prefix> Servers" section, and the registry cache file that saves loading
// every component library at each start.
#pragma once

#include <cstdint>

#include "kestrane/ole/afid/afid_object.h"

class AfidInstance;
class AfidComponentLibrary;
struct AfidPropertyEntry;

// The cache file: format number, the INI stamp, byte 1 + a record per
// class, byte 3.
constexpr uint32_t AFID_CACHE_FORMAT = 520;
constexpr uint8_t AFID_CACHE_CLASS = 1;
constexpr uint8_t AFID_CACHE_END = 3;

// The tools INI file, read through the platform's profile calls.
class AfidProfile : public AfidObject {
  public:
    // Asks the host for the INI path ("XXBADXX.INI" when it does not answer);
    // a missing file leaves the profile unopened.
    explicit AfidProfile(AfidSession *session);
    // The value's length, or -1 with `fallback` copied in when the profile is
    // not open or the key is missing. A null key lists the section's keys.
    int32_t ReadString(const char *section, const char *key, const char *fallback, char *buffer, uint32_t size);
    // The INI file's modification time folded to 32 bits; error 7 when it
    // cannot be read.
    uint32_t Stamp();
    bool opened() const { return opened_; }
    const char *file_name() const { return file_.c_str(); }

  private:
    AfidString file_;
    bool opened_ = false;
};

// The capability word's bits (from the class properties, AfidQueryCapabilities).
constexpr uint32_t AFID_CAP_CREATE_NEW = 1u << 3;
constexpr uint32_t AFID_CAP_UNDO = 1u << 7;

constexpr size_t AFID_FORMAT_NAME_BYTES = 256;

// The registry record of one component class.
class AfidComponentClass : public AfidListNode {
  public:
    explicit AfidComponentClass(AfidSession *session);
    ~AfidComponentClass() override;

    AfidString name;              // the class name
    AfidString context_format;    // "U" when the INI gives none
    AfidString data_formats;      // comma-separated
    uint32_t capabilities = 0;    // built from the class properties
    AfidString library_name;      // as the INI gives it
    AfidString clipboard_formats; // comma-separated clipboard read formats

    // Accepts-format mode: bit 0 of the mode.
    bool AcceptsMode(int32_t mode) const { return (mode & 1) != 0; }
    // Whether `format` is one of the data formats (case-blind) under `mode`.
    bool HasDataFormat(const char *format, int32_t mode) const;
    bool HasCapability(uint32_t mask) const { return (capabilities & mask) != 0; }
    // Whether `name` is one of the clipboard read formats (case-blind).
    bool ReadsClipboardFormat(const char *name) const;
    // With a name: it is a read format and on the clipboard; without: the
    // first read format on the clipboard. Its name goes into `result` when
    // given (AFID_FORMAT_NAME_BYTES).
    bool FindClipboardFormat(const char *name, char *result) const;

    // The class's library, loaded on first use; a failed load is remembered
    // and raised again at once on every later call.
    AfidComponentLibrary *Library();
    // LibProperty with no instance.
    void ClassProperty(AfidPropertyEntry *list);
    // LibClassGenPurpose (error for code 14 when the library has none).
    intptr_t ClassGenPurpose(int32_t request, const intptr_t values[5]);
    // Asks the class properties and rebuilds the capability word.
    void QueryCapabilities();
    // Makes the component side of `instance` for this class.
    void CreateInstanceSide(AfidInstance *instance);

    // The cache record (five strings, then the capability word).
    void ReadRecord(AfidStream *stream);
    void WriteRecord(AfidStream *stream) const;

  private:
    AfidComponentLibrary *library_ = nullptr;
    int32_t load_error_ = 0;
};

// Walks a comma-separated list: with `item` empty the first item, else the
// item after the first one equal to it (whole items), else empty. Returns
// false when the walk ends.
bool AfidNextListItem(const char *list, char *item, size_t size);

// Fills the session's class list from the cache or, when the cache is
// missing, stale or malformed, from the INI (rewriting the cache).
void AfidLoadRegistry(AfidSession *session, const char *prefix);
// The parts of the load, for tests and fuzzing.
bool AfidReadRegistryCache(AfidSession *session, AfidProfile *profile, const char *path);
void AfidReadRegistryIni(AfidSession *session, AfidProfile *profile, const char *prefix);
void AfidWriteRegistryCache(AfidSession *session, AfidProfile *profile, const char *path);
