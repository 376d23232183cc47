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
