// The balanced search tree: shape after inserts, unique keys, removal of
// nodes with two children, walks that stop, and a long random run checked
// against std::set.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "kestrane/find/balanced_tree.h"

namespace {

struct IntNode {
    TreeNode links;
    int key;
};

int Compare(const void *key, const TreeNode *node) {
    const int k = *static_cast<const int *>(key);
    const int n = reinterpret_cast<const IntNode *>(node)->key;
    return k < n ? -1 : k > n ? 1 : 0;
}

int KeyOf(const TreeNode *n) { return reinterpret_cast<const IntNode *>(n)->key; }

// The height, or -1 when a balance byte or the order is wrong.
int CheckedHeight(const TreeNode *n, long low, long high) {
    if (!n)
        return 0;
    if (KeyOf(n) <= low || KeyOf(n) >= high)
        return -1;
    const int l = CheckedHeight(n->left, low, KeyOf(n)), r = CheckedHeight(n->right, KeyOf(n), high);
    if (l < 0 || r < 0)
        return -1;
    const uint8_t want = l > r ? kTreeLeftHigher : l < r ? kTreeRightHigher : kTreeBalanced;
    if (std::abs(l - r) > 1 || n->balance != want)
        return -1;
    return std::max(l, r) + 1;
}
int Height(const TreeNode *root) { return CheckedHeight(root, -1000000, 1000000); }

void InOrder(const TreeNode *n, std::vector<int> *out) {
    if (!n)
        return;
    InOrder(n->left, out);
    out->push_back(KeyOf(n));
    InOrder(n->right, out);
}

TEST(BalancedTree, AscendingInsertsGiveAPerfectTreeAndDuplicatesStayOut) {
    std::vector<IntNode> nodes(8);
    TreeNode *root = nullptr;
    for (int i = 1; i <= 7; ++i) {
        nodes[i].key = i;
        TreeInsert(&root, &nodes[i].links, Compare, &nodes[i].key);
    }
    EXPECT_EQ(Height(root), 3);
    EXPECT_EQ(KeyOf(root), 4);
    // A node with a key that is present is not linked in and not touched.
    IntNode dup{{reinterpret_cast<TreeNode *>(&nodes[1]), nullptr, 9}, 5};
    EXPECT_EQ(TreeInsert(&root, &dup.links, Compare, &dup.key), 0);
    EXPECT_EQ(dup.links.balance, 9);
    EXPECT_EQ(TreeFind(root, Compare, &dup.key), &nodes[5].links);
    int missing = 8;
    EXPECT_EQ(TreeFind(root, Compare, &missing), nullptr);
}

TEST(BalancedTree, RemovingTheRootKeepsTheOrder) {
    IntNode n[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    TreeNode *root = nullptr;
    for (IntNode &x : n)
        TreeInsert(&root, &x.links, Compare, &x.key);
    int two = 2;
    TreeRemove(&root, Compare, &two);
    std::vector<int> keys;
    InOrder(root, &keys);
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
    EXPECT_GT(Height(root), 0);
    EXPECT_EQ(TreeFind(root, Compare, &two), nullptr);
}

TEST(BalancedTree, APostOrderWalkStopsAtTheFirstNonzeroVisit) {
    std::vector<IntNode> nodes(8);
    TreeNode *root = nullptr;
    for (int i = 1; i <= 7; ++i) {
        nodes[i].key = i;
        TreeInsert(&root, &nodes[i].links, Compare, &nodes[i].key);
    }
    std::vector<int> seen;
    auto record = [](TreeNode *n, void *c) {
        static_cast<std::vector<int> *>(c)->push_back(KeyOf(n));
        return 0;
    };
    EXPECT_EQ(TreeWalkPostOrder(root, record, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 2, 5, 7, 6, 4}));
    seen.clear();
    auto stop = [](TreeNode *n, void *c) {
        static_cast<std::vector<int> *>(c)->push_back(KeyOf(n));
        return KeyOf(n) + 100;
    };
    EXPECT_EQ(TreeWalkPostOrder(root, stop, &seen), 101);
    EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST(BalancedTree, ARandomRunStaysBalancedAndMatchesASet) {
    std::mt19937 random(20261214);
    std::vector<IntNode> nodes(500);
    for (int i = 0; i < 500; ++i)
        nodes[i].key = i;
    std::set<int> in;
    TreeNode *root = nullptr;
    for (int step = 0; step < 4000; ++step) {
        const int k = int(random() % 500);
        if (random() % 3) {
            if (!in.count(k))
                TreeInsert(&root, &nodes[k].links, Compare, &nodes[k].key);
            in.insert(k);
        } else if (in.erase(k)) {
            TreeRemove(&root, Compare, &k);
        }
        if (step % 50 == 0) {
            ASSERT_GE(Height(root), 0) << "step " << step;
            std::vector<int> keys;
            InOrder(root, &keys);
            ASSERT_EQ(keys, std::vector<int>(in.begin(), in.end()));
        }
    }
    for (int k : std::vector<int>(in.begin(), in.end())) {
        TreeRemove(&root, Compare, &k);
        ASSERT_GE(Height(root), 0);
    }
    EXPECT_EQ(root, nullptr);
}

} // namespace
