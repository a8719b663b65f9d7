// Storing the find assistant's find: the target (the find being edited, the
// named find the assistant was opened for, or a new one), its previous
// contents kept aside until the new ones proved good, the name and its use,
// performing the find at once, and what "nothing found" leaves behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kestrane/find/stored_finds.h"

// Messages of the finish.
enum : int32_t {
    kFindNeedsNameMessage = 55684,
    kFindNotMadeMessage = 55685, // a formula or SQL text that cannot become a find
    kNoRecordsFoundStatus = 33008,
    kNamedFindNotKeptMessage = 33022,
};
// How 33008 asks whether to change the find: a yes/no question, No the
// default.
constexpr uint32_t kNoRecordsFoundStyle = 292;

// The macro recorder's event for a find performed: the event, its command
// and then the find's number.
inline constexpr uint32_t kMacroEventFindStep = 9, kMacroFindStepCommand = 500;

// What the finish stores.
struct FindStoreRequest {
    bool performAtOnce = false;
    bool allRecords = false; // perform the find of all records: no builder runs
    std::string openedName;  // the stored find the assistant was opened for ("" none)
    std::string name;        // the name to store the find under ("" none)
    // The key kinds (duplicates, one of each, top or lowest) apply to the
    // records an edited find's conditions found: its conditions stay.
    bool keepConditions = false;
    // Fills the cleared target (its use count kept): false when the find
    // cannot be made (the builder has told the user why).
    std::function<bool(AJoin *join, StoredFind *target)> build;
};

enum FindStoreResult : int32_t {
    kFindStoreStay = 0,      // the sheet stays open
    kFindStoreClose = 1,     // the sheet ends with code 1
    kFindStoreNameTaken = 2, // stays open with its name page selected
};

// What the finish asks of the document (empty slots: the current find
// state's find being edited; PerformFind with no sort and mode 0).
struct FindStoreHooks {
    uint16_t (*findBeingEdited)(AJoin *join); // filled by nobody yet
    int32_t (*performFind)(uint16_t n);       // filled by nobody yet
};
FindStoreHooks &FindStoreServices();

// Stores (and performs) the find of the current join; *stored (when given)
// receives the stored find's number, 0 when none was kept.
FindStoreResult StoreAssistantFind(const FindStoreRequest &request, uint16_t *stored = nullptr);

// Fills a top or lowest find: the choice of the count page (0 lowest
// count, 1 lowest percentage, 2 highest count, 3 highest percentage), the
// field and the amount (a percentage is kept within 0-100, a count at
// least 1). False when the key cannot be made.
bool FillFindFromTopLowest(AJoin *join, StoredFind *find, int32_t choice, FieldID field, int32_t amount);

// Fills a find by a formula over table: the formula compiled into the
// find's compiled find. A formula that does not compile shows 55685 and
// answers false (the find is left as it was).
bool FillFindFromFormula(AJoin *join, StoredFind *find, const std::string &formula, TableID table);
