// The routing record: the message record that the team-mail runtime fills
// in its send dialog and sends, and that the program keeps with each
// document as its routing list (recipients, originator, texts, attachments,
// routing flags).
//
// Both sides are built here, so the record is a typed structure: lists and
// arrays own their elements, a text is present or absent (std::optional).
// Its stored form (196-byte image, then the lists and texts) is the
// program's, written and read field by field (kestrane/services).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using RoutingText = std::optional<std::string>;

// Size of a date text buffer that the runtime's mailSetDate fills (32
// characters and the terminator).
constexpr size_t kRoutingDateBuffer = 33;

// One recipient or originator.
struct RoutingEntry {
    uint32_t present = 0; // 1 for an entry in use
    RoutingText name;
    RoutingText address; // mail address
    RoutingText third;
    RoutingText date;      // date text the runtime fills
    uint16_t value = 0;    // the runtime's own
    uint8_t bytes[6] = {}; // the runtime's own
};

// A list of entries. The entries exist (the stored "pointer" is non-zero)
// when the vector is not empty; the count is its own word, as stored.
struct RoutingList {
    uint32_t present = 0;
    uint16_t count = 0;
    uint16_t current = 0; // for recipients: the one who holds the document
    std::vector<RoutingEntry> entries;
};

// An array of texts whose existence is stored apart from its elements.
struct RoutingTextArray {
    bool present = false;
    std::vector<RoutingText> items;
};

// Values of the runtime at offsets 116 to 144 of the stored image.
enum : size_t {
    kRoutingMailValueNewMessage = 4, // offset 132: low 16 bits set to 1 for a new message
    kRoutingMailValueRouted = 7,     // offset 144: set to 1 by the Route command
    kRoutingMailValueCount = 8,
};
constexpr size_t kRoutingTailSize = 48;

struct RoutingRecord {
    uint32_t passedOn = 0; // set whenever the program passes the list on
    RoutingList recipients;
    RoutingList originators;
    uint32_t unused28 = 0;
    RoutingText storedText; // the one text of the record that is stored
    RoutingText sendText;   // set while sending; never stored
    RoutingText otherText;  // never stored
    // The text list.
    uint32_t textListPresent = 0;
    uint16_t textListCount = 0;
    uint16_t textListUnused = 0;
    RoutingTextArray textList;
    uint32_t viewInMessage = 0; // the view itself goes with the message
    uint32_t attachPresent = 0;
    uint16_t attachCount = 0;
    uint16_t attachUnused = 0;
    RoutingTextArray attachPaths; // full path of each attached file
    RoutingTextArray attachTexts; // the file name for a new message
    RoutingTextArray attachNames; // file-name part
    uint32_t oneAfterAnother = 0;
    uint32_t returnToOriginator = 0;
    uint32_t mail88 = 0;
    uint32_t unused92 = 0;
    RoutingList secondRecipients;
    uint32_t unused108 = 0;
    uint32_t routeBlocked = 0; // non-zero: the Route command is not offered
    uint32_t mailValues[kRoutingMailValueCount] = {};
    uint8_t tail[kRoutingTailSize] = {}; // kept unchanged
};
