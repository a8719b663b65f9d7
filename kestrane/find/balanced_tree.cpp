// The balanced search tree (see balanced_tree.h).
#include "kestrane/find/balanced_tree.h"

#include <utility>

namespace {

// After the left subtree shrank: 1 when this subtree's height went down.
int LeftShrank(TreeNode **slot) {
    TreeNode *n = *slot;
    switch (n->balance) {
    case kTreeLeftHigher:
        n->balance = kTreeBalanced;
        return 1;
    case kTreeBalanced:
        n->balance = kTreeRightHigher;
        return 0;
    default:
        return TreeRebalanceRight(slot);
    }
}

int RightShrank(TreeNode **slot) {
    TreeNode *n = *slot;
    switch (n->balance) {
    case kTreeRightHigher:
        n->balance = kTreeBalanced;
        return 1;
    case kTreeBalanced:
        n->balance = kTreeLeftHigher;
        return 0;
    default:
        return TreeRebalanceLeft(slot);
    }
}

// Puts n's in-order predecessor in n's place and n where the predecessor
// was (links and balances exchanged); n then has no right child.
void SwapWithPredecessor(TreeNode **slot) {
    TreeNode *n = *slot;
    TreeNode **pslot = &n->left;
    while ((*pslot)->right)
        pslot = &(*pslot)->right;
    TreeNode *p = *pslot;
    std::swap(n->balance, p->balance);
    if (pslot == &n->left) {
        p->right = n->right;
        n->left = p->left;
        n->right = nullptr;
        p->left = n;
    } else {
        TreeNode *below = p->left;
        p->left = n->left;
        p->right = n->right;
        *pslot = n;
        n->left = below;
        n->right = nullptr;
    }
    *slot = p;
}

} // namespace

TreeNode *TreeFind(TreeNode *root, TreeCompare compare, const void *key) {
    while (root) {
        const int c = compare(key, root);
        if (c == 0)
            return root;
        root = c < 0 ? root->left : root->right;
    }
    return nullptr;
}

int TreeInsert(TreeNode **slot, TreeNode *node, TreeCompare compare, const void *key) {
    TreeNode *n = *slot;
    if (!n) {
        node->left = node->right = nullptr;
        node->balance = kTreeBalanced;
        *slot = node;
        return 1;
    }
    const int c = compare(key, n);
    if (c == 0)
        return 0;
    if (c < 0) {
        if (!TreeInsert(&n->left, node, compare, key))
            return 0;
        switch (n->balance) {
        case kTreeRightHigher:
            n->balance = kTreeBalanced;
            return 0;
        case kTreeBalanced:
            n->balance = kTreeLeftHigher;
            return 1;
        default:
            TreeRebalanceLeft(slot);
            return 0;
        }
    }
    if (!TreeInsert(&n->right, node, compare, key))
        return 0;
    switch (n->balance) {
    case kTreeLeftHigher:
        n->balance = kTreeBalanced;
        return 0;
    case kTreeBalanced:
        n->balance = kTreeRightHigher;
        return 1;
    default:
        TreeRebalanceRight(slot);
        return 0;
    }
}

int TreeRemove(TreeNode **slot, TreeCompare compare, const void *key) {
    TreeNode *n = *slot;
    if (!n)
        return 0;
    const int c = compare(key, n);
    if (c < 0)
        return TreeRemove(&n->left, compare, key) ? LeftShrank(slot) : 0;
    if (c > 0)
        return TreeRemove(&n->right, compare, key) ? RightShrank(slot) : 0;
    if (!n->left) {
        *slot = n->right;
        return 1;
    }
    if (!n->right) {
        *slot = n->left;
        return 1;
    }
    // Two children: the node moves down to its predecessor's place, where
    // it has at most a left child, and is removed from there (every other
    // node of the left subtree sorts before the key).
    SwapWithPredecessor(slot);
    return TreeRemove(&(*slot)->left, compare, key) ? LeftShrank(slot) : 0;
}

int TreeWalkPostOrder(TreeNode *root, TreeVisit visit, void *context) {
    if (!root)
        return 0;
    if (int r = TreeWalkPostOrder(root->left, visit, context))
        return r;
    if (int r = TreeWalkPostOrder(root->right, visit, context))
        return r;
    return visit(root, context);
}

void TreeRotateRight(TreeNode **slot) {
    TreeNode *n = *slot;
    TreeNode *l = n->left;
    n->left = l->right;
    l->right = n;
    *slot = l;
}

void TreeRotateLeft(TreeNode **slot) {
    TreeNode *n = *slot;
    TreeNode *r = n->right;
    n->right = r->left;
    r->left = n;
    *slot = r;
}

int TreeRebalanceRight(TreeNode **slot) {
    TreeNode *root = *slot;
    TreeNode *r = root->right;
    if (r->balance == kTreeRightHigher) {
        TreeRotateLeft(slot);
        root->balance = r->balance = kTreeBalanced;
        return 1;
    }
    if (r->balance == kTreeBalanced) { // only after a removal
        TreeRotateLeft(slot);
        root->balance = kTreeRightHigher;
        r->balance = kTreeLeftHigher;
        return 0;
    }
    TreeNode *c = r->left;
    TreeRotateRight(&root->right);
    TreeRotateLeft(slot);
    root->balance = c->balance == kTreeRightHigher ? kTreeLeftHigher : kTreeBalanced;
    r->balance = c->balance == kTreeLeftHigher ? kTreeRightHigher : kTreeBalanced;
    c->balance = kTreeBalanced;
    return 1;
}

int TreeRebalanceLeft(TreeNode **slot) {
    TreeNode *root = *slot;
    TreeNode *l = root->left;
    if (l->balance == kTreeLeftHigher) {
        TreeRotateRight(slot);
        root->balance = l->balance = kTreeBalanced;
        return 1;
    }
    if (l->balance == kTreeBalanced) {
        TreeRotateRight(slot);
        root->balance = kTreeLeftHigher;
        l->balance = kTreeRightHigher;
        return 0;
    }
    TreeNode *c = l->right;
    TreeRotateLeft(&root->left);
    TreeRotateRight(slot);
    root->balance = c->balance == kTreeLeftHigher ? kTreeRightHigher : kTreeBalanced;
    l->balance = c->balance == kTreeRightHigher ? kTreeLeftHigher : kTreeBalanced;
    c->balance = kTreeBalanced;
    return 1;
}
