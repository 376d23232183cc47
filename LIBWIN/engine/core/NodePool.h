// A fixed pool of tree nodes (with a `right` link) handed out and taken back
// through a free list threaded through that link: a frame's trees cost no
// allocation, and a used-up pool answers null instead of growing.
#pragma once

template <typename Node, int Size>
class NodePool {
  public:
    // A cleared node, or null when every node is in use.
    Node* Alloc() {
        if (!linked_) Link();
        Node* node = free_;
        if (node == nullptr) return nullptr;
        free_ = node->right;
        *node = Node{};
        ++inUse_;
        return node;
    }

    void Release(Node* node) {
        node->right = free_;
        free_ = node;
        --inUse_;
    }

    int InUse() const { return inUse_; }

  private:
    void Link() {
        for (int i = 0; i < Size; ++i) nodes_[i].right = i + 1 < Size ? &nodes_[i + 1] : nullptr;
        free_ = &nodes_[0];
        linked_ = true;
    }

    Node nodes_[Size];
    Node* free_ = nullptr;
    bool linked_ = false;
    int inUse_ = 0;
};
