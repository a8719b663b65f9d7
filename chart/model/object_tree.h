// The script object tree: every addressable object of a chart as a node
// with its class, the property by which its parent reaches it, and the
// designator template it names; designators of children stepped to by
// property or by Item, and back to the parent.
#pragma once

#include <cstdint>

struct ChtObjectNode {
    uint8_t class_number; // the class table's number
    uint16_t reach_id;    // the parent's property reaching this node; 0: Item of a collection
    int16_t parent;       // -1: the chart
    // The designator template; index and item codes 250 and 251 take the
    // parent's field, 252 the Item argument minus one, 253 the argument.
    uint8_t type, index;
    uint16_t item;
    uint8_t facet;
    uint32_t mask; // designator bits the template does not fix
    const char *path;
};

constexpr int32_t CHT_NO_NODE = -1;
// Item arguments: collections of series and indexes up to 30, items up to
// 16000 (but only as far as the 13-bit item field holds one: 8190 zero-based).
constexpr int32_t CHT_ITEM_ARG_INDEX_MAX = 30;
constexpr int32_t CHT_ITEM_ARG_ITEM_MAX = 16000;

int32_t chObjectNodeCount(void);
const ChtObjectNode *chObjectNodeAt(int32_t node);
// The node a designator names (0 reads as the chart, 0x1FFFFF00), or -1.
int32_t chObjectNodeOf(uint32_t designator);
// The child of a node reached by a property id (0: by Item), or -1.
int32_t chObjectChild(int32_t node, uint16_t reach_id);
// The designator of child node for its parent's designator; argument is the
// Item argument for nodes reached by Item. 255 when it is out of range.
uint32_t chChildDesignator(int32_t child, uint32_t parent_designator, int32_t argument);
// The parent's designator of the node a designator names, and the Item
// arguments that lead from it back (two when both the node and its parent
// are reached by Item: the grandparent's designator is then returned).
// Returns the parent's (or grandparent's) node, -1 when there is none.
int32_t chParentDesignator(uint32_t designator, uint32_t *parent, int32_t arguments[2], int32_t *argument_count);
