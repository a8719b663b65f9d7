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

class MemStream;
struct DocStream;
struct ObjectLoadContext;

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
// Message 32's flags: close the group (its members leave the drawing order
// and chain only among themselves).
constexpr uint32_t kGroupClose = 0x08;
// Message 2's flags: the members are not taken out of the tab order.
constexpr uint32_t kGroupKeepTabOrder = 0x1000;

ObjectResult GroupObjectProc(DesignObject *object, uint16_t message, uint32_t flags, uintptr_t data);

// The members from the first to the last (a chain that breaks or loops ends
// the list: no member is listed twice).
struct GroupMember {
    uint16_t index;
    DesignObject *object;
};
std::vector<GroupMember> GroupMembers(const DesignObject *group);
// The selected objects of the current view's drawing order, back to front
// (a chain that loops ends the list).
std::vector<uint16_t> SelectedViewObjects();
// The members' variant when they form a check group (kGroupCheckBoxes or
// kGroupRadioButtons), else 0: every member a check box (kind 14) bound to
// one field in one area, all check boxes or all radio buttons.
uint16_t CheckGroupVariant(const DesignObject *group);

// The member list behind the group's common part. The stored form (message
// 26 reads it into the slots after the loader's running slot; 27 writes it;
// GroupStoredSize is message 28's answer): a count, then per member an
// 8-byte header (kind, tab position, container word, area code; 4 bytes,
// kind and tab position, in documents before kFormatLongObjectHeader) and
// its own record. The transfer form (34, 35): a count, the join's identity,
// per member kind, index and the four links, then its own transfer form.
// Read members are chained, marked selected and without handles; the group
// is closed. The readers answer 0 at the first failure with the members read
// so far in the group.
ObjectResult ReadGroupMembers(DesignObject *group, const ObjectLoadContext *ctx);
ObjectResult SaveGroupMembers(DesignObject *group, DocStream *ds);
ObjectResult GroupStoredSize(DesignObject *group);
ObjectResult WriteGroupTransfer(DesignObject *group, MemStream *s);
// mode 2 puts every member back into the slot the copy names (which must
// be free), other modes take free slots. The members' rectangles are kept
// absolute, in no area, until the group is placed (message 29 without a
// rectangle).
ObjectResult ReadGroupTransfer(DesignObject *group, MemStream *s, uint32_t mode);
// Clears the record of a stored object whose read failed; a group takes the
// members it read along.
void DiscardLoadedObject(uint16_t index);
// The current join's identity as copies record it (only ever compared).
uint32_t CurrentJoinIdentity();

// Maps every selected object of the current view proportionally from one
// frame into another (document units; the mapping runs in device units),
// each object taking the area its new rectangle stands in.
void ScaleSelectedObjects(const RECT &oldRect, const RECT &newRect);
// The outline of rect (document units) in pure blue, one pixel wide, into
// the drawing DC; the move tracking's drawing callback (context, the
// tracker's record, is not read).
void DrawBlueTrackingFrame(void *context, const RECT &rect);
