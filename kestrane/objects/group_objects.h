// Group objects (kinds 102 and 103): a design object that owns other
// objects of the same table, its members, and acts for them.
//
// kindData holds the first member's index in its low 16 bits and the last
// member's in its high 16 bits (0: an empty group). flags bit 0x0001 marks a
// closed group (the members are chained only among themselves); bits 0x0006
// the check-group variant (2 check boxes, 6 radio buttons).
#pragma once

#include <cstdint>
#include <vector>

#include "kestrane/objects/object.h"

constexpr uint16_t kGroupClosed = 0x0001;
constexpr uint16_t kGroupVariantBits = 0x0006;
constexpr uint16_t kGroupCheckBoxes = 0x0002;
constexpr uint16_t kGroupRadioButtons = 0x0006;
// Message 14's flags: rearrange the members into the new frame; lay them
// out in a grid of 3000 x 4000-unit cells; the old frame is the form view's
// tracking rectangle.
constexpr uint32_t kGroupRearrange = 0x0100;
constexpr uint32_t kGroupGrid = 0x0008;
constexpr int32_t kGroupCellWidth = 3000;
constexpr int32_t kGroupCellHeight = 4000;

ObjectResult GroupObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// The members from the first to the last (a chain that breaks or loops ends
// the list: no member is listed twice).
struct GroupMember {
    uint16_t index;
    DesignObject *object;
};
std::vector<GroupMember> GroupMembers(const DesignObject *group);
// The members' variant when they form a check group (kGroupCheckBoxes or
// kGroupRadioButtons), else 0: every member a check box (kind 14) bound to
// one field in one area, all check boxes or all radio buttons.
uint16_t CheckGroupVariant(const DesignObject *group);
