// The conversion of older-generation books: the conversion state every
// converter is handed, the older record as the converters read it, and
// the rules all converters share.
//
// Every read of an older record is bounded by the record: the block the
// reader gave, cut to the length the record's header states when that is
// shorter. A value past the end reads as absent (a number as 0, a text as
// none); a text must end (NUL) inside the record to be read at all.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace convert {

// Section types of an older book's tab list.
constexpr uint16_t kOldCalendar = 1, kOldPlanner = 2, kOldAnniversary = 3, kOldAddress = 4, kOldNotepad = 5,
                   kOldTodo = 6, kOldCalls = 8;

// Bytes of the older record header.
constexpr uint32_t kOldLength = 1, kOldFlags = 5, kOldId = 6;
constexpr uint8_t kOldHasLinks = 0x20, kOldPublic = 0x40;
constexpr uint32_t kMaxText = 29999; // characters a converted text keeps at most
constexpr uint32_t kNameSize = 128;  // a table or tab name's buffer (127 characters)

// Error codes of the conversion (the portability layer's byte).
constexpr uint32_t kErrFailed = PL_ERROR_INTERNAL, kErrMemory = PL_ERROR_NO_GLOBAL, kErrCancel = PL_ERROR_CANCELLED;
constexpr uint32_t kErrDialog = 0x35;
// The book window's event when memory runs low: the file being written is
// flushed (upgrade) or compacted (conversion).
constexpr UINT kLowMemory = 0x41;

// One older record.
class OldRecord {
  public:
    explicit OldRecord(const READBLOCK *block);
    uint32_t Size() const { return size_; }
    const uint8_t *Data() const { return data_; }
    uint8_t U8(uint32_t at) const;
    uint16_t U16(uint32_t at) const;
    int16_t I16(uint32_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint32_t at) const;
    // The text whose 16-bit offset is at byte at: false when there is none
    // (offset 0, past the record, or not ended inside it).
    bool Text(uint32_t at, std::string *text) const;
    // The text that starts at byte offset (false as above).
    bool TextAt(uint32_t offset, std::string *text) const;
    // A date and time: a 16-bit year at byte at, then month, day, hour and
    // minute (seconds and hundredths 0).
    DATETIME Date(uint32_t at) const;
    uint32_t Id() const { return U32(kOldId); }
    bool HasLinks() const { return (U8(kOldFlags) & kOldHasLinks) != 0; }
    bool Confidential() const { return (U8(kOldFlags) & kOldPublic) == 0; }

  private:
    const uint8_t *data_ = nullptr;
    uint32_t size_ = 0;
};

// A link waiting for its partner entry (HandleLinks).
struct PendingLink {
    std::string table;       // the new table of the entry already converted
    std::vector<uint8_t> id; // that entry's field 0
    uint32_t partner = 0;    // the partner entry's identifier in the older book
};
struct LinkGroup {
    uint32_t section = 0; // the partner's older section identifier
    std::list<PendingLink> links;
};

// The section-types library's creators.
using SectionCreator = BOOL (*)(HWND, MEMFILE *, MEMTABLE *, LPCSTR, int32_t *);
using PlannerCreator = BOOL (*)(HWND, MEMFILE *, MEMTABLE *, LPCSTR, int32_t *, uint32_t *);
struct Creators {
    SectionCreator address = nullptr, calendar = nullptr, anniversary = nullptr, todo = nullptr, notepad = nullptr,
                   calls = nullptr;
    PlannerCreator planner = nullptr;
};

// A tab of the older tab list.
struct OldTab {
    uint16_t type = 0;
    std::string name;
    bool included = false;
    std::string includedFile;
};

// The conversion state, one per run.
struct ConvertInfo {
    HWND window{};
    HPLPROGRESS progress = 0;
    SESSION *session = nullptr;
    DIRCACHE *cache = nullptr;
    MEMFILE *target = nullptr;
    MEMTABLE *sections = nullptr;
    std::list<LinkGroup> pending;
    OLDFILE *older = nullptr;
    int32_t position = 1;
    int32_t total = 0, done = 0;
    OLDTABLE *options = nullptr, *links = nullptr;
    const VIRTUALFILE *targetFile = nullptr, *sourceFile = nullptr;
    std::string sourcePath;
    bool schedulingPrepared = false;
    bool named = false;
    MEMTABLE *scheduling[2] = {};
    std::string defaultTune, callKinds[4], callsName, excludedCategory;
    bool addressPresent = false;
    std::vector<std::string> countries, states; // upper-cased
    std::vector<OldTab> tabs;
    uint32_t section = 0; // the older section identifier being converted
    Creators creators;
};

// The tabs of an older tab-list record (oldrecord.cpp).
std::vector<OldTab> ReadTabs(const OldRecord &list);

// ---- Shared rules (cvstate.cpp) --------------------------------------------------

// Keeps the reports of the given errors quiet while it lives.
class QuietErrors {
  public:
    explicit QuietErrors(std::initializer_list<uint32_t> codes);
    ~QuietErrors();
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;

  private:
    std::vector<std::pair<uint32_t, int32_t>> saved_;
};

// A string of the book's language module; false with error 0x29.
bool LoadText(UINT id, std::string *text);
// The creators of the section-types library; false with error 38.
bool LoadCreators(Creators *creators);
// Whether the table defines the field.
bool HasField(MEMTABLE *table, uint32_t field);
// Field 1 of a new entry: 1 for a confidential older entry (when the table
// keeps the field).
bool SetConfidential(MEMREC *entry, const OldRecord &old);
// The string-field rule: the older text at the offset at byte at into
// field (cut to 29999 characters); nothing to copy succeeds.
bool Alm10_to_Alm20_StringField(MEMREC *entry, uint32_t field, const OldRecord &old, uint32_t at);
// The same, uncut, writing defaultText when the older text is empty.
bool Alm10_to_Alm20_StringFieldEx(MEMREC *entry, uint32_t field, const OldRecord &old, uint32_t at,
                                  const std::string &defaultText);
bool RegisterCategory(ConvertInfo &state, const std::string &text);
bool RegisterString(ConvertInfo &state, LPCSTR table, uint32_t field, const std::string &text);
bool ConverterCommitRecord(ConvertInfo &state, MEMREC *entry);
bool ConvertFlushFile(MEMFILE *file);
// The section's option record; null when none, RS_FAILED_READ on an error.
READBLOCK *GetOptionsRecord(ConvertInfo &state, OLDTABLE *table);
// One progress step; false with error 13 when the user cancelled.
bool ProgressStep(ConvertInfo &state);
// Opens a new section's table by name (false with the error pending).
MEMTABLE *OpenNewTable(ConvertInfo &state, const char *name);
// Converts one entry, once more after a memory shortage (the file written
// first) when retry is set.
template <typename F> bool WithRetry(ConvertInfo &state, bool retry, F convert) {
    {
        QuietErrors quiet({kErrMemory});
        if (convert())
            return true;
    }
    if (!retry || PlGetPendingError() != kErrMemory)
        return false;
    PlClearError();
    ConvertFlushFile(state.target);
    return convert();
}
// The section loop: every record of the older table from the first, each
// handed to convert (with the memory retry when retry is set).
using EntryConverter = bool (*)(ConvertInfo &, MEMTABLE *, const OldRecord &);
bool SectionLoop(ConvertInfo &state, OLDTABLE *older, MEMTABLE *table, EntryConverter convert, bool retry);

// ---- Links (cvlinks.cpp) --------------------------------------------------------------

bool HandleLinks(ConvertInfo &state, const OldRecord &old, MEMREC *entry);
bool ClearUnusedLinks(ConvertInfo &state);

// ---- The converters ---------------------------------------------------------------

bool ConvertAddressSection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertCalendarSection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertAnniversarySection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertTodoSection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertPlannerSection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertNotepadSection(ConvertInfo &state, const char *name, OLDTABLE *older);
bool ConvertCallsSection(ConvertInfo &state, const char *name, OLDTABLE *older);

// The date-time an older record holds at byte at, moved by minutes.
DATETIME AddMinutes(DATETIME date, int32_t minutes);

} // namespace convert
