// A small intrusive height-balanced (AVL) search tree. The tree keeps no
// keys: every operation takes a comparison of the caller's key with a node,
// and a node is a record of the caller that begins with TreeNode. Keys are
// unique: inserting a key that is present changes nothing.
#pragma once

#include <cstdint>

// Balance of a node: which subtree is one level higher.
enum : uint8_t {
    kTreeLeftHigher = 1,
    kTreeBalanced = 2,
    kTreeRightHigher = 3,
};

struct TreeNode {
    TreeNode *left;
    TreeNode *right;
    uint8_t balance;
};

// Negative when key sorts before node, 0 when equal, positive after.
using TreeCompare = int (*)(const void *key, const TreeNode *node);
// A visit of the post-order walk; a nonzero answer stops the walk.
using TreeVisit = int (*)(TreeNode *node, void *context);

// The node equal to key, or null.
TreeNode *TreeFind(TreeNode *root, TreeCompare compare, const void *key);
// Hangs node in under key (its links cleared, balance 2). 1 when the
// subtree grew in height. An existing key leaves node unlinked.
int TreeInsert(TreeNode **slot, TreeNode *node, TreeCompare compare, const void *key);
// Unlinks the node equal to key (the caller frees it). 1 when the subtree
// shrank in height.
int TreeRemove(TreeNode **slot, TreeCompare compare, const void *key);
// Left subtree, right subtree, node; the first nonzero visit, or 0.
int TreeWalkPostOrder(TreeNode *root, TreeVisit visit, void *context);

// Single rotations at a slot, and the rebalancing after the right (left)
// subtree became two levels higher: 1 when the height went down.
void TreeRotateRight(TreeNode **slot);
void TreeRotateLeft(TreeNode **slot);
int TreeRebalanceRight(TreeNode **slot);
int TreeRebalanceLeft(TreeNode **slot);
