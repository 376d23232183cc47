/*
 * Sorts faces by depth key in binary trees whose nodes come from one fixed pool. The free nodes
 * form a chain through their right links, set up on the first allocation. Insert places a node,
 * Draw visits the nodes in rising key order, and FreeDepthTree hands them back.
 */
#include "LIBWIN/engine/soft/DepthTree.h"

#include "LIBWIN/engine/mesh/Face.h"

namespace {

DepthNode g_pool[kDepthNodePoolSize];
DepthNode* g_free = nullptr;
bool g_poolLinked = false;
int g_inUse = 0;

void LinkPool() {
    for (int i = 0; i < kDepthNodePoolSize; ++i)
        g_pool[i].right = i + 1 < kDepthNodePoolSize ? &g_pool[i + 1] : nullptr;
    g_free = &g_pool[0];
    g_poolLinked = true;
}

}  // namespace

DepthNode* AllocDepthNode() {
    if (!g_poolLinked) LinkPool();
    DepthNode* node = g_free;
    // The pool never grows; callers get null once every node is taken.
    if (node == nullptr) return nullptr;
    g_free = node->right;
    *node = DepthNode{};
    ++g_inUse;
    return node;
}

void FreeDepthTree(DepthNode* root) {
    // Walks without recursion: a tree fed in depth order is a long chain.
    DepthNode* pending = root;
    while (pending != nullptr) {
        DepthNode* node = pending;
        if (node->left != nullptr) {
            // Rotate the left child up so every node is visited once.
            DepthNode* child = node->left;
            // With B left of A, B moves up and A becomes its right child; B's old right subtree
            // goes under A's left, so no node is lost.
            node->left = child->right;
            child->right = node;
            pending = child;
            continue;
        }
        pending = node->right;
        node->face = nullptr;
        node->right = g_free;
        g_free = node;
        --g_inUse;
    }
}

int DepthNodesInUse() {
    return g_inUse;
}

void DepthNode::Insert(DepthNode* node) {
    if (node == nullptr || node == this) return;
    node->left = node->right = nullptr;
    DepthNode* at = this;
    for (;;) {
        // Equal keys go right, so faces of the same depth are drawn in the order they were
        // inserted.
        DepthNode*& link = node->key >= at->key ? at->right : at->left;
        if (link == nullptr) {
            link = node;
            return;
        }
        at = link;
    }
}

void DepthNode::Draw(SoftRenderTarget* target) {
    // In-order walk by threading (the tree is restored as it goes), so that
    // deep trees need no stack.
    DepthNode* at = this;
    while (at != nullptr) {
        if (at->left == nullptr) {
            if (at->face != nullptr) at->face->RasterizeToSpans(target);
            at = at->right;
            continue;
        }
        DepthNode* before = at->left;
        while (before->right != nullptr && before->right != at) before = before->right;
        if (before->right == nullptr) {
            // This temporary link leads back here once the left subtree is done. Meeting it again
            // means that subtree is drawn, and the link is removed.
            before->right = at;
            at = at->left;
        } else {
            before->right = nullptr;
            if (at->face != nullptr) at->face->RasterizeToSpans(target);
            at = at->right;
        }
    }
}
