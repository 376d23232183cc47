// The header of every engine list: an intrusive doubly linked list. Items
// carry their own links as members `prev` and `next` (of the item type T).
#pragma once

#include <cstdint>

template <typename T>
struct LinkedList {
    T* first = nullptr;
    T* last = nullptr;
    T* cursor = nullptr;  // walks that delete keep the next item here
    int32_t count = 0;

    // Appends at the end; the first item also becomes the cursor. Returns the new count.
    int32_t Append(T* item) {
        if (first == nullptr) {
            item->prev = nullptr;
            item->next = nullptr;
            first = last = cursor = item;
        } else {
            last->next = item;
            item->prev = last;
            item->next = nullptr;
            last = item;
        }
        return ++count;
    }

    // Whether the item is in this list, for an item that can be in no other
    // (callers check the item's owner first).
    bool Holds(const T* item) const { return item == first || item->prev != nullptr; }

    // Unlinks the item (which must be in this list); a walk's cursor on it
    // moves to the next item.
    void Remove(T* item) {
        if (item->prev != nullptr)
            item->prev->next = item->next;
        else
            first = item->next;
        if (item->next != nullptr)
            item->next->prev = item->prev;
        else
            last = item->prev;
        if (cursor == item) cursor = item->next;
        item->prev = item->next = nullptr;
        --count;
    }

    // Forgets every item (the items are not touched).
    void Reset() {
        first = last = cursor = nullptr;
        count = 0;
    }

    // Deletes every item with deleteItem(item) and empties the list. The next
    // item is held in the cursor before the current one goes.
    template <typename DeleteFn>
    void DeleteAll(DeleteFn deleteItem) {
        T* item = first;
        while (item != nullptr) {
            cursor = item->next;
            deleteItem(item);
            item = cursor;
        }
        Reset();
    }

    void DeleteAll() {
        DeleteAll([](T* item) { delete item; });
    }
};

// Before an item joins its new owner's list: false when it is in that list
// already (linking it again would make a cycle); an item still in its
// current owner's list leaves that list.
template <typename Owner, typename T>
bool ReadyToJoin(Owner* newOwner, Owner* currentOwner, LinkedList<T> Owner::*list, T* item) {
    if (currentOwner == nullptr) return true;
    LinkedList<T>& current = currentOwner->*list;
    if (!current.Holds(item)) return true;
    if (currentOwner == newOwner) return false;
    current.Remove(item);
    return true;
}
