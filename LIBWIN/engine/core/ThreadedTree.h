// Walks over binary trees (nodes with `left` and `right` links) that need no
// recursion and no stack, so that a tree fed in depth order, one long chain,
// costs nothing extra.
#pragma once

// Visits every node in order (left side, node, right side). Each node's
// in-order predecessor is pointed back at it while its left side is walked,
// and the tree is restored as the walk goes.
template <typename Node, typename Visit>
void WalkInOrder(Node* root, Visit visit) {
    Node* at = root;
    while (at != nullptr) {
        if (at->left == nullptr) {
            visit(at);
            at = at->right;
            continue;
        }
        Node* before = at->left;
        while (before->right != nullptr && before->right != at) before = before->right;
        if (before->right == nullptr) {
            before->right = at;
            at = at->left;
        } else {
            before->right = nullptr;
            visit(at);
            at = at->right;
        }
    }
}

// Hands every node to release, once each: a left child is rotated up until a
// node has none, then the node goes. The links are used up on the way;
// release may reuse the node's right link.
template <typename Node, typename Release>
void ReleaseTree(Node* root, Release release) {
    Node* pending = root;
    while (pending != nullptr) {
        Node* node = pending;
        if (node->left != nullptr) {
            Node* child = node->left;
            node->left = child->right;
            child->right = node;
            pending = child;
            continue;
        }
        pending = node->right;
        release(node);
    }
}
