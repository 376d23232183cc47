// Network session layer: plain functions and one set of global state over
// DirectPlay. Chooses the connection (modem, IPX, TCP/IP, serial cable), finds,
// hosts and joins sessions of this game, creates the local player, sends, and
// receives on a thread of its own. The receive thread only queues what
// arrives; DispatchNetMessages, called by the main thread once a frame, hands
// every queued message, oldest first, to the handler registered for it.
//
// Every function returns a DirectPlay or COM result (0 success, negative
// failure) unless stated, and logs nothing. Messages shorter than their 4-byte
// type or longer than DPMAXMESSAGESIZE never reach a handler; the queue holds
// at most kNetQueueLimit messages, dropping newer ones beyond it, and at most
// kNetQueueLimitPerSender from any one player, so that a player who floods
// the others loses only its own messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dplay.h"

// (data, size in bytes, sender's player id, receiver's player id). The data is
// valid only during the call. A system handler returns 1 when it handled the
// message, 0 when not.
using NetMessageHandler = int (*)(const void* data, DWORD size, DPID from, DPID to);

constexpr size_t kNetQueueLimit = 1024;
constexpr size_t kNetQueueLimitPerSender = 192;
constexpr int kMaxListedSessions = 16;
constexpr int kMaxListedModems = 16;
constexpr int kMaxListedPlayers = 16;

// {034F46D3-4BFA-11D2-90BD-006097AF9D50}
inline constexpr GUID kGameApplicationGuid = {
    0x034F46D3, 0x4BFA, 0x11D2, {0x90, 0xBD, 0x00, 0x60, 0x97, 0xAF, 0x9D, 0x50}};

extern IDirectPlay4A* g_DirectPlay;
extern IDirectPlayLobby3A* g_Lobby;
extern NetMessageHandler g_AppMessageHandler;
extern NetMessageHandler g_SystemMessageHandler;
extern HANDLE g_ReceiveEvent;
extern HANDLE g_StopEvent;
extern HANDLE g_ReceiveThread;

// Set-up and connections.
HRESULT SetupConnection(NetMessageHandler appHandler, NetMessageHandler systemHandler);
HRESULT ShutdownConnection();
HRESULT EnumConnections();
HRESULT EnumModems(IDirectPlayLobby3A* lobby);
HRESULT SelectModem(const char* modemName, const char* phoneNumber);
HRESULT SelectIPX();
HRESULT SelectTCPIP(const char* hostAddress, uint16_t port);
HRESULT SelectSerial(const DPCOMPORTADDRESS* comPortSettings);
HRESULT InitializeConnectionFromAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count);

// Sessions and players.
HRESULT FindSessions(DWORD timeoutMs);
HRESULT StopFindSessions();
int GetSessionCount();
int GetSessionGuid(int index, GUID* out);
int GetSessionMaxPlayers(int index, uint32_t* out);
int GetSessionCurrentPlayers(int index, uint32_t* out);
int GetSessionName(int index, char** out);
int GetModemCount();
int GetModemName(int index, char** out);
HRESULT HostSession(GUID* outInstance, const char* sessionName, const char* password, const char* shortName,
                    const char* longName, DWORD maxPlayers, DPID* outPlayerId, int optimizeLatency,
                    DWORD user1, DWORD user2, DWORD user3, DWORD user4);
HRESULT JoinSession(GUID* instance, const char* password, const char* shortName, const char* longName,
                    DPID* outPlayerId, int optimizeLatency);
HRESULT CloseSession();
HRESULT ListPlayers(GUID* instance);
int GetPlayerCount();
// The player id of the session's current host (0 and a failure when there is
// none), so that messages only the host may send can be checked.
HRESULT GetHostPlayerId(DPID* out);
HRESULT SetJoinDisabled(int disable);
HRESULT GetSessionUserData(DWORD* user1, DWORD* user2, DWORD* user3, DWORD* user4);

// Messages.
HRESULT SendToPlayer(DPID fromId, DPID toId, const void* data, DWORD size, int guaranteed);
void DispatchNetMessages();
