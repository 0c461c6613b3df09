#pragma once

namespace nuvorel {

/// The nodes of a list that is linked through `next`, for a range-based loop. The loop may free the node it is at.
template <class Node>
class Linked {
public:
    class Iterator {
    public:
        explicit Iterator(Node* node) : node_(node), next_(node != nullptr ? node->next : nullptr) {}

        Node& operator*() const { return *node_; }
        Iterator& operator++() { return *this = Iterator(next_); }
        bool operator==(const Iterator& other) const { return node_ == other.node_; }

    private:
        Node* node_;
        Node* next_;
    };

    explicit Linked(Node* head) : head_(head) {}

    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    Node* head_;
};

}  // namespace nuvorel
