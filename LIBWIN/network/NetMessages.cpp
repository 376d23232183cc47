// Sending, the receive thread, the message queue and the per-frame dispatch.
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "LIBWIN/network/NetState.h"
#include "LIBWIN/network/ocNetwork.h"

namespace {

// Holds its own copy of the bytes, because the receive buffer is reused for the next message.
struct QueuedMessage {
    std::vector<uint8_t> data;
    DPID from;
    DPID to;
};

// Guards the queue and the per-sender counts, which the receive thread fills and the dispatch
// empties.
std::mutex g_QueueLock;
std::deque<QueuedMessage> g_NetMessageQueue;
// The queue's length, readable without the lock: a frame with nothing
// queued does not take it.
std::atomic<size_t> g_QueuedCount{0};
// Messages queued from each player (system messages are not counted).
std::map<DPID, size_t> g_QueuedFrom;

// A system message's names point into the buffer it was received in; the
// copy's names must point into the copy.
template <typename Record>
void RelocateNames(QueuedMessage& copy, const uint8_t* received) {
    // A message shorter than the record is left as it is, since writing the record's fields would
    // run past the copy.
    if (copy.data.size() < sizeof(Record)) return;
    auto* record = reinterpret_cast<Record*>(copy.data.data());
    for (char** text : {&record->dpnName.lpszShortNameA, &record->dpnName.lpszLongNameA}) {
        // A name is kept only if it starts behind the record, inside the message, and has its NUL
        // there too. A name 100 bytes into the received buffer then becomes the address 100 bytes
        // into the copy; other pointers become null.
        auto* at = reinterpret_cast<const uint8_t*>(*text);
        size_t size = copy.data.size();
        if (at >= received + sizeof(Record) && at < received + size &&
            std::memchr(at, 0, static_cast<size_t>(received + size - at)))
            *text = reinterpret_cast<char*>(copy.data.data() + (at - received));
        else
            *text = nullptr;
    }
    // The two record types carry different data fields. Their pointers are cleared together with
    // the sizes, so a handler finds no data instead of an address in the receive buffer.
    if constexpr (requires { record->lpData; }) {
        record->lpData = nullptr;
        record->dwDataSize = 0;
    } else {
        record->lpLocalData = nullptr;
        record->dwLocalDataSize = 0;
        record->lpRemoteData = nullptr;
        record->dwRemoteDataSize = 0;
    }
}

// Runs with g_DirectPlayLock held by the receive thread. It must loop until Receive fails, because
// the auto-reset event may have been signalled once for several messages.
void DrainMessages() {
    std::vector<uint8_t> buffer;
    for (;;) {
        DPID from = 0, to = 0;
        DWORD size = static_cast<DWORD>(buffer.size());
        HRESULT code =
            g_DirectPlay->Receive(&from, &to, DPRECEIVE_ALL, buffer.empty() ? nullptr : buffer.data(), &size);
        if (code == DPERR_BUFFERTOOSMALL) {
            try {
                buffer.assign(size, 0);
            } catch (const std::bad_alloc&) {
                return;
            }
            // The message is still waiting in DirectPlay; ask again with the buffer now grown to
            // the reported size.
            continue;
        }
        if (FAILED(code)) return;
        if (size < 4 || size > DPMAXMESSAGESIZE) continue;  // too short for a type, or oversize
        QueuedMessage copy{std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), from, to};
        if (from == DPID_SYSMSG) {
            DWORD type;
            std::memcpy(&type, copy.data.data(), 4);
            if (type == DPSYS_CREATEPLAYERORGROUP)
                RelocateNames<DPMSG_CREATEPLAYERORGROUP>(copy, buffer.data());
            if (type == DPSYS_DESTROYPLAYERORGROUP)
                RelocateNames<DPMSG_DESTROYPLAYERORGROUP>(copy, buffer.data());
        }
        std::lock_guard guard(g_QueueLock);
        // A full queue drops the message but keeps looping, so DirectPlay's own queue is still
        // emptied. The per-sender limit below keeps one player from using up the whole queue.
        if (g_NetMessageQueue.size() >= kNetQueueLimit) continue;
        if (from != DPID_SYSMSG) {
            size_t& queued = g_QueuedFrom[from];
            if (queued >= kNetQueueLimitPerSender) continue;
            ++queued;
        }
        g_NetMessageQueue.push_back(std::move(copy));
        g_QueuedCount = g_NetMessageQueue.size();
    }
}

}  // namespace

// Index 0 is the receive event; the stop event or a failed wait ends the thread. If both events
// are set, the lower index wins, so waiting messages are drained before the next wait sees the
// stop.
DWORD ReceiveThread(LPVOID) {
    for (;;) {
        HANDLE events[2] = {g_ReceiveEvent, g_StopEvent};
        DWORD woke = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0) return 0;
        std::lock_guard guard(g_DirectPlayLock);
        // The pointer is null while no connection is selected, and the wake-up is then ignored.
        if (g_DirectPlay) DrainMessages();
    }
}

void EmptyMessageQueue() {
    std::lock_guard guard(g_QueueLock);
    g_NetMessageQueue.clear();
    g_QueuedFrom.clear();
    g_QueuedCount = 0;
}

// The send is asynchronous, so the result does not tell whether the message arrived, even for a
// guaranteed one.
HRESULT SendToPlayer(DPID fromId, DPID toId, const void* data, DWORD size, int guaranteed) {
    if (!g_DirectPlay) return E_FAIL;
    DWORD flags = DPSEND_ASYNC | (guaranteed ? DPSEND_GUARANTEED : 0);
    return g_DirectPlay->SendEx(fromId, toId, flags, const_cast<void*>(data), size, 0, 0, nullptr, nullptr);
}

void DispatchNetMessages() {
    if (g_QueuedCount == 0) return;
    // The whole queue is swapped out under the lock and the handlers run without it, so a slow
    // handler does not hold up the receive thread. Messages keep their order of arrival, and one
    // without a handler is dropped.
    std::deque<QueuedMessage> taken;
    {
        std::lock_guard guard(g_QueueLock);
        taken.swap(g_NetMessageQueue);
        g_QueuedFrom.clear();
        g_QueuedCount = 0;
    }
    for (const QueuedMessage& m : taken) {
        auto size = static_cast<DWORD>(m.data.size());
        if (m.from == DPID_SYSMSG) {
            // The handler gets a pointer into the taken message, which is gone when the dispatch
            // returns; it must copy what it wants to keep.
            if (g_SystemMessageHandler) g_SystemMessageHandler(m.data.data(), size, DPID_SYSMSG, m.to);
        } else if (g_AppMessageHandler) {
            g_AppMessageHandler(m.data.data(), size, m.from, m.to);
        }
    }
}
