// DirectPlay 4 and DirectPlay lobby subset the network session layer calls:
// service providers chosen by compound address, session enumeration, host and
// join, players, send and receive, and the system messages for players
// arriving and leaving and for the host moving.
//
// Providers: TCP/IP (real, over UDP with reliable and unreliable channels;
// sessions found by broadcast on the local network or at a named host), the
// serial cable (framed, checked messages over a tty), IPX and modem (listed;
// a connection through them answers DPERR_UNAVAILABLE).
//
// Settings (environment, read when a connection is initialised):
//   TIDEWAKE_NET_BROADCAST   address session searches go to (255.255.255.255)
//   TIDEWAKE_NET_PORT        port a host answers searches on (47624)
//   TIDEWAKE_NET_TIMEOUT_MS  silence after which a peer is dropped (5000)
//   TIDEWAKE_SERIAL_PORT<n>  tty of COM port n ("/dev/ttyS<n-1>")
#pragma once

#include <cstdint>

#include "platform/windows.h"

using DPID = DWORD;

// A forward declaration is enough, since the type appears here as a pointer for the outer object
// of COM aggregation.
struct IUnknown;

// ---- COM creation -----------------------------------------------------------

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
// The result comes back as an untyped pointer, so the caller must store it in a variable of the
// interface that iid names; the compiler cannot catch a mismatch.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* object);

// ---- Identifiers ------------------------------------------------------------

inline constexpr GUID CLSID_DirectPlay = {
    0xD1EB6D20, 0x8923, 0x11D0, {0x9D, 0x97, 0x00, 0xA0, 0xC9, 0x0A, 0x43, 0xCB}};
// Being inline constexpr, these GUIDs can be defined in a header that many sources include without
// causing duplicate symbols at link time.
inline constexpr GUID CLSID_DirectPlayLobby = {
    0x2FE8F810, 0xB2A5, 0x11D0, {0xA7, 0x87, 0x00, 0x00, 0xF8, 0x03, 0xAB, 0xFC}};
inline constexpr GUID IID_IDirectPlay4A = {
    0x0AB1C531, 0x4745, 0x11D1, {0xA7, 0xA1, 0x00, 0x00, 0xF8, 0x03, 0xAB, 0xFC}};
inline constexpr GUID IID_IDirectPlayLobby3A = {
    0x2DB72491, 0x652C, 0x11D1, {0xA7, 0xA8, 0x00, 0x00, 0xF8, 0x03, 0xAB, 0xFC}};

// A service provider GUID serves as data as well as a name: it is the payload of a
// DPAID_ServiceProvider element in a compound address.
inline constexpr GUID DPSPGUID_IPX = {
    0x685BC400, 0x9D2C, 0x11CF, {0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
inline constexpr GUID DPSPGUID_TCPIP = {
    0x36E95EE0, 0x8577, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};
inline constexpr GUID DPSPGUID_SERIAL = {
    0x0F1D6860, 0x88D9, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
inline constexpr GUID DPSPGUID_MODEM = {
    0x44EAA760, 0xCB68, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};

// The DPAID values tag the elements of a compound address and tell a reader how to interpret the
// bytes. This one carries a provider GUID, DPAID_INet a host string and DPAID_ComPort a
// DPCOMPORTADDRESS.
inline constexpr GUID DPAID_ServiceProvider = {
    0x07D916C0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
inline constexpr GUID DPAID_INet = {
    0xC4A54DA0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
inline constexpr GUID DPAID_INetPort = {
    0xE4524541, 0x8EA5, 0x11D1, {0x8A, 0x96, 0x00, 0x60, 0x97, 0xB0, 0x14, 0x11}};
inline constexpr GUID DPAID_Phone = {
    0x78EC89A0, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
inline constexpr GUID DPAID_Modem = {
    0xF6DCC200, 0xA2FE, 0x11D0, {0x9C, 0x4F, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
inline constexpr GUID DPAID_ComPort = {
    0xF2F0CE00, 0xE0AF, 0x11CF, {0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};

// ---- Result codes -----------------------------------------------------------

constexpr HRESULT MakeDirectPlayResult(uint32_t code) {
    // The set top bit makes the result negative, so FAILED() is true. The code goes into the low
    // 16 bits and must stay below 0x10000, or it would disturb the facility bits: 30 gives
    // 0x8877001E.
    return static_cast<HRESULT>(0x88770000u | code);
}
constexpr HRESULT DP_OK = S_OK;
constexpr HRESULT DPERR_ALREADYINITIALIZED = MakeDirectPlayResult(5);
// Sizes passed by pointer support a two-step call: ask with a buffer that is too small, get this
// result and the needed size, then allocate and call again.
constexpr HRESULT DPERR_BUFFERTOOSMALL = MakeDirectPlayResult(30);
constexpr HRESULT DPERR_CANTCREATEPLAYER = MakeDirectPlayResult(60);
constexpr HRESULT DPERR_CANTCREATESESSION = MakeDirectPlayResult(70);
// This and the other codes set to an E_ constant lie outside the 0x8877 range, so a test on the
// upper 16 bits alone does not recognise all DirectPlay errors.
constexpr HRESULT DPERR_GENERIC = E_FAIL;
constexpr HRESULT DPERR_INVALIDFLAGS = MakeDirectPlayResult(120);
constexpr HRESULT DPERR_INVALIDOBJECT = MakeDirectPlayResult(130);
constexpr HRESULT DPERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DPERR_INVALIDPLAYER = MakeDirectPlayResult(150);
constexpr HRESULT DPERR_NOCONNECTION = MakeDirectPlayResult(170);
constexpr HRESULT DPERR_OUTOFMEMORY = E_OUTOFMEMORY;
// An empty queue is reported as a failure code, so a receive loop must treat this value as its
// normal end and other failures as errors.
constexpr HRESULT DPERR_NOMESSAGES = MakeDirectPlayResult(190);
constexpr HRESULT DPERR_NOSESSIONS = MakeDirectPlayResult(220);
// E_PENDING is negative too, yet it reports an operation still in progress. Code that sends with
// DPSEND_ASYNC has to check for it before treating the result as a failure.
constexpr HRESULT DPERR_PENDING = E_PENDING;
constexpr HRESULT DPERR_SENDTOOBIG = MakeDirectPlayResult(230);
constexpr HRESULT DPERR_TIMEOUT = MakeDirectPlayResult(240);
constexpr HRESULT DPERR_UNAVAILABLE = MakeDirectPlayResult(250);
constexpr HRESULT DPERR_UNINITIALIZED = MakeDirectPlayResult(320);
constexpr HRESULT DPERR_NONEWPLAYERS = MakeDirectPlayResult(330);
constexpr HRESULT DPERR_INVALIDPASSWORD = MakeDirectPlayResult(340);
constexpr HRESULT DPERR_CONNECTIONLOST = MakeDirectPlayResult(360);

// ---- Flags ------------------------------------------------------------------

constexpr DPID DPID_SYSMSG = 0;
// The same value as DPID_SYSMSG; the role decides the meaning. Zero as the sender of a received
// message marks a system message, and zero as the target of a send addresses all players.
constexpr DPID DPID_ALLPLAYERS = 0;
constexpr DPID DPID_UNKNOWN = 0xFFFFFFFFu;

constexpr DWORD DPSESSION_MIGRATEHOST = 0x00000004;
constexpr DWORD DPSESSION_JOINDISABLED = 0x00000020;
constexpr DWORD DPSESSION_KEEPALIVE = 0x00000040;
constexpr DWORD DPSESSION_PASSWORDREQUIRED = 0x00000400;
constexpr DWORD DPSESSION_DIRECTPLAYPROTOCOL = 0x00002000;
constexpr DWORD DPSESSION_OPTIMIZELATENCY = 0x00008000;

// Open takes either the join or the create bit; DPOPEN_RETURNSTATUS may be added to either.
constexpr DWORD DPOPEN_JOIN = 0x00000001;
constexpr DWORD DPOPEN_CREATE = 0x00000002;
constexpr DWORD DPOPEN_RETURNSTATUS = 0x00000080;

constexpr DWORD DPENUMSESSIONS_AVAILABLE = 0x00000001;
constexpr DWORD DPENUMSESSIONS_ALL = 0x00000002;
constexpr DWORD DPENUMSESSIONS_ASYNC = 0x00000010;
constexpr DWORD DPENUMSESSIONS_STOPASYNC = 0x00000020;
constexpr DWORD DPENUMSESSIONS_RETURNSTATUS = 0x00000080;
// Passed in the flags of the session callback when the search time runs out. No session comes with
// that call, so the callback must check this bit before it reads the description.
constexpr DWORD DPESC_TIMEDOUT = 0x00000001;

constexpr DWORD DPSEND_GUARANTEED = 0x00000001;
constexpr DWORD DPSEND_ASYNC = 0x00000200;

constexpr DWORD DPRECEIVE_ALL = 0x00000001;

constexpr DWORD DPPLAYERTYPE_PLAYER = 0x00000001;

// Largest application message a peer may send or be sent.
constexpr DWORD DPMAXMESSAGESIZE = 4096;

// ---- Records ----------------------------------------------------------------

struct DPNAME {
    DWORD dwSize;
    DWORD dwFlags;
    LPSTR lpszShortNameA;
    LPSTR lpszLongNameA;
};

// Four fields are as wide as a pointer, so the record takes 80 bytes on a 32-bit build and 96 on a
// 64-bit one. Its raw bytes therefore cannot serve as a wire or file format, and the name and
// password are pointers, not inline text.
struct DPSESSIONDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    GUID guidInstance;
    GUID guidApplication;
    DWORD dwMaxPlayers;
    DWORD dwCurrentPlayers;
    LPSTR lpszSessionNameA;
    LPSTR lpszPasswordA;
    DWORD_PTR dwReserved1;
    DWORD_PTR dwReserved2;
    DWORD dwUser1;
    DWORD dwUser2;
    DWORD dwUser3;
    DWORD dwUser4;
};

struct DPCOMPOUNDADDRESSELEMENT {
    GUID guidDataType;
    // Counts the bytes at lpData, not the size of this record.
    DWORD dwDataSize;
    LPVOID lpData;
};

// Serial link settings (DPAID_ComPort).
struct DPCOMPORTADDRESS {
    DWORD dwComPort;
    DWORD dwBaudRate;
    DWORD dwStopBits;
    DWORD dwParity;
    DWORD dwFlowControl;
};
// Five 4-byte fields without padding; the record travels as the raw data of an address element, so
// its size has to stay fixed.
static_assert(sizeof(DPCOMPORTADDRESS) == 20);
// The stop-bit values are codes, not counts: 0 means one stop bit, 1 means one and a half, and 2
// means two.
constexpr DWORD ONESTOPBIT = 0;
constexpr DWORD ONE5STOPBITS = 1;
constexpr DWORD TWOSTOPBITS = 2;
constexpr DWORD NOPARITY = 0;
constexpr DWORD ODDPARITY = 1;
constexpr DWORD EVENPARITY = 2;
// The flow-control values are alternatives, not bits. RTS together with DTR has its own value 4;
// OR-ing 2 and 3 would give 3, which is DTR alone.
constexpr DWORD DPCPA_NOFLOW = 0;
constexpr DWORD DPCPA_XONXOFFFLOW = 1;
constexpr DWORD DPCPA_RTSFLOW = 2;
constexpr DWORD DPCPA_DTRFLOW = 3;
constexpr DWORD DPCPA_RTSDTRFLOW = 4;

// ---- System messages (sender DPID_SYSMSG) -----------------------------------

constexpr DWORD DPSYS_CREATEPLAYERORGROUP = 0x0003;
// A receiver reads dwType first, since the records below all begin with it, and then casts the
// buffer to the matching record.
constexpr DWORD DPSYS_DESTROYPLAYERORGROUP = 0x0005;
constexpr DWORD DPSYS_HOST = 0x0101;

// The names point into the same message buffer, after the record.
struct DPMSG_CREATEPLAYERORGROUP {
    DWORD dwType;
    DWORD dwPlayerType;
    DPID dpId;
    DWORD dwCurrentPlayers;
    LPVOID lpData;
    DWORD dwDataSize;
    // Copying the record alone leaves its name pointers aimed at the old buffer. Copy the strings
    // before that buffer is reused or freed.
    DPNAME dpnName;
    DPID dpIdParent;
    DWORD dwFlags;
};

// The fields match the creation record as far as dpId and then diverge, so the two types cannot
// stand in for each other beyond that point.
struct DPMSG_DESTROYPLAYERORGROUP {
    DWORD dwType;
    DWORD dwPlayerType;
    DPID dpId;
    LPVOID lpLocalData;
    DWORD dwLocalDataSize;
    LPVOID lpRemoteData;
    DWORD dwRemoteDataSize;
    DPNAME dpnName;
    DPID dpIdParent;
    DWORD dwFlags;
};

// The message carries no player id. Code that needs to know who hosts can enumerate the players
// and look for DPENUMPLAYERS_SERVERPLAYER.
struct DPMSG_HOST {
    DWORD dwType;
};

// ---- Callbacks --------------------------------------------------------------

using LPDPENUMSESSIONSCALLBACK2 = BOOL (*)(const DPSESSIONDESC2* session, DWORD* timeOut, DWORD flags,
                                           LPVOID context);
// Flag of an enumerated player: the session's current host.
constexpr DWORD DPENUMPLAYERS_SERVERPLAYER = 0x00000100;

using LPDPENUMPLAYERSCALLBACK2 = BOOL (*)(DPID player, DWORD playerType, const DPNAME* name, DWORD flags,
                                          LPVOID context);
using LPDPENUMADDRESSCALLBACK = BOOL (*)(REFGUID dataType, DWORD dataSize, const void* data, LPVOID context);

// ---- Interfaces -------------------------------------------------------------

struct DirectPlayState;
struct DirectPlayLobbyState;

// A session runs in order: InitializeConnection, EnumSessions when looking for a game, Open,
// CreatePlayer, then SendEx and Receive until Close. The private destructor stops callers from
// deleting the object or placing it on the stack, so they give it up through Release.
class IDirectPlay4A {
  public:
    HRESULT QueryInterface(REFIID iid, LPVOID* object);
    ULONG AddRef();
    ULONG Release();

    // Takes the address block that CreateCompoundAddress builds, which settles the provider for
    // the calls that follow.
    HRESULT InitializeConnection(LPVOID address, DWORD flags);
    HRESULT GetPlayerAddress(DPID player, LPVOID address, DWORD* size);
    HRESULT EnumSessions(DPSESSIONDESC2* desc, DWORD timeout, LPDPENUMSESSIONSCALLBACK2 callback,
                         LPVOID context, DWORD flags);
    // With DPOPEN_JOIN, guidInstance picks the session to enter, normally copied from a
    // description handed to the enumeration callback.
    HRESULT Open(DPSESSIONDESC2* desc, DWORD flags);
    HRESULT Close();
    // The new id is written to player and then identifies the local sender in SendEx.
    HRESULT CreatePlayer(DPID* player, DPNAME* name, HANDLE event, LPVOID data, DWORD dataSize, DWORD flags);
    HRESULT EnumPlayers(GUID* instance, LPDPENUMPLAYERSCALLBACK2 callback, LPVOID context, DWORD flags);
    HRESULT GetSessionDesc(LPVOID data, DWORD* size);
    HRESULT SetSessionDesc(DPSESSIONDESC2* desc, DWORD flags);
    HRESULT SendEx(DPID from, DPID to, DWORD flags, LPVOID data, DWORD size, DWORD priority, DWORD timeout,
                   LPVOID context, DWORD_PTR* messageId);
    // from, to and size are passed by pointer because they are also results: size goes in as the
    // buffer's capacity and comes back as the message length.
    HRESULT Receive(DPID* from, DPID* to, DWORD flags, LPVOID data, DWORD* size);

  private:
    friend DirectPlayState;
    explicit IDirectPlay4A(DirectPlayState* state) : state_(state) {}
    ~IDirectPlay4A() = default;
    // The defaulted destructor does not free this pointer, so the object does not own its state;
    // DirectPlayState, as the friend, controls the lifetime of both.
    DirectPlayState* state_;
};
using IDirectPlay = IDirectPlay4A;
using LPDIRECTPLAY = IDirectPlay*;
using LPDIRECTPLAY4A = IDirectPlay4A*;

class IDirectPlayLobby3A {
  public:
    ULONG AddRef();
    ULONG Release();
    // address may be sized by a first call that yields the needed length in size, followed by a
    // second that fills the buffer.
    HRESULT CreateCompoundAddress(const DPCOMPOUNDADDRESSELEMENT* elements, DWORD count, LPVOID address,
                                  DWORD* size);
    HRESULT EnumAddress(LPDPENUMADDRESSCALLBACK callback, const void* address, DWORD size, LPVOID context);

  private:
    friend DirectPlayLobbyState;
    IDirectPlayLobby3A() = default;
    ~IDirectPlayLobby3A() = default;
    // Starts at 1 because the creator already holds a reference; an AddRef right after creation
    // would make one too many.
    ULONG refs_ = 1;
};
using LPDIRECTPLAYLOBBY3A = IDirectPlayLobby3A*;

// A DirectPlay object bound to one service provider, not yet initialised.
HRESULT DirectPlayCreate(const GUID* serviceProvider, LPDIRECTPLAY* object, IUnknown* outer);
