// Dynamic data exchange through the DDE management calls, between the DDE
// instances of this process (any of its threads).
//
// An instance (DdeInitializeA) belongs to the thread that made it: its
// callback always runs on that thread, while the thread calls a DDE function
// or looks at its message queue (advise data arrive as queued work, like
// any window message). Servers register service names (DdeNameService);
// clients connect to a service and topic, or to a topic of any service, and
// run synchronous transactions: request, execute, poke, and advise loops
// (XTYP_ADVSTART; the server calls DdePostAdvise when an item changes and
// its XTYP_ADVREQ answer goes to every client linked to it as XTYP_ADVDATA).
// Asynchronous transactions (TIMEOUT_ASYNC) are refused. A server's hidden
// instance window answers a raw WM_DDE_INITIATE for a registered name and an
// accepted topic with WM_DDE_ACK (new atoms) and a WM_DDE_TERMINATE in kind,
// so that a program probing top-level windows finds it; no other raw DDE
// message is served.
//
// String handles are shared by all instances (names compare without regard
// to case); data handles hold a copy of their bytes. A data handle given to
// a callback is freed after the callback; one a callback returns is freed
// after use unless it was made with HDATA_APPOWNED; one a transaction
// returns belongs to the caller (DdeFreeDataHandle).
#pragma once

#include "platform/base/handle.h"
#include "platform/base/types.h"

KST_DECLARE_HANDLE(HCONVLIST, kst::NoParent);

typedef HDDEDATA(CALLBACK *PFNCALLBACK)(UINT wType, UINT wFmt, HCONV hConv, HSZ hsz1, HSZ hsz2, HDDEDATA hData,
                                        ULONG_PTR dwData1, ULONG_PTR dwData2);

// Transaction classes and flags.
#define XCLASS_MASK 0xFC00
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYPF_NOBLOCK 0x0002
#define XTYPF_NODATA 0x0004
#define XTYPF_ACKREQ 0x0008
#define XTYP_MASK 0x00F0
#define XTYP_SHIFT 4

#define XTYP_ERROR (0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_ADVDATA (0x0010 | XCLASS_FLAGS)
#define XTYP_ADVREQ (0x0020 | XCLASS_DATA | XTYPF_NOBLOCK)
#define XTYP_ADVSTART (0x0030 | XCLASS_BOOL)
#define XTYP_ADVSTOP (0x0040 | XCLASS_NOTIFICATION)
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_XACT_COMPLETE (0x0080 | XCLASS_NOTIFICATION)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_REGISTER (0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_UNREGISTER (0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_WILDCONNECT (0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK)

// Answers of XCLASS_FLAGS transactions (and the result word).
#define DDE_FACK 0x8000
#define DDE_FBUSY 0x4000
#define DDE_FNOTPROCESSED 0x0000

// DdeInitializeA's afCmd.
#define APPCLASS_STANDARD 0x00000000L
#define APPCLASS_MONITOR 0x00000001L
#define APPCMD_CLIENTONLY 0x00000010L
#define APPCMD_FILTERINITS 0x00000020L
#define CBF_FAIL_SELFCONNECTIONS 0x00001000
#define CBF_FAIL_CONNECTIONS 0x00002000
#define CBF_FAIL_ADVISES 0x00004000
#define CBF_FAIL_EXECUTES 0x00008000
#define CBF_FAIL_POKES 0x00010000
#define CBF_FAIL_REQUESTS 0x00020000
#define CBF_FAIL_ALLSVRXACTIONS 0x0003F000
#define CBF_SKIP_CONNECT_CONFIRMS 0x00040000
#define CBF_SKIP_REGISTRATIONS 0x00080000
#define CBF_SKIP_UNREGISTRATIONS 0x00100000
#define CBF_SKIP_DISCONNECTS 0x00200000
#define CBF_SKIP_ALLNOTIFICATIONS 0x003C0000

// DdeNameService's afCmd.
#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002
#define DNS_FILTERON 0x0004
#define DNS_FILTEROFF 0x0008

// Errors (DdeInitializeA's result, DdeGetLastError).
#define DMLERR_NO_ERROR 0
#define DMLERR_ADVACKTIMEOUT 0x4000
#define DMLERR_BUSY 0x4001
#define DMLERR_DATAACKTIMEOUT 0x4002
#define DMLERR_DLL_NOT_INITIALIZED 0x4003
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_LOW_MEMORY 0x4007
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400A
#define DMLERR_POKEACKTIMEOUT 0x400B
#define DMLERR_POSTMSG_FAILED 0x400C
#define DMLERR_REENTRANCY 0x400D
#define DMLERR_SERVER_DIED 0x400E
#define DMLERR_SYS_ERROR 0x400F
#define DMLERR_UNADVACKTIMEOUT 0x4010
#define DMLERR_UNFOUND_QUEUE_ID 0x4011

#define CP_WINANSI 1004
#define HDATA_APPOWNED 0x0001
#define QID_SYNC 0xFFFFFFFF
#define TIMEOUT_ASYNC 0xFFFFFFFF

typedef struct tagCONVCONTEXT {
    UINT cb;
    UINT wFlags;
    UINT wCountryID;
    int iCodePage;
    DWORD dwLangID;
    DWORD dwSecurity;
    BYTE qos[12]; // security quality of service, unused
} CONVCONTEXT, *PCONVCONTEXT;

// Conversation states (CONVINFO.wStatus).
#define ST_CONNECTED 0x0001
#define ST_ADVISE 0x0002
#define ST_ISLOCAL 0x0004
#define ST_CLIENT 0x0010

typedef struct tagCONVINFO {
    DWORD cb;
    DWORD_PTR hUser;
    HCONV hConvPartner;
    HSZ hszSvcPartner;
    HSZ hszServiceReq;
    HSZ hszTopic;
    HSZ hszItem;
    UINT wFmt;
    UINT wType;
    UINT wStatus;
    UINT wConvst;
    UINT wLastError;
    HCONVLIST hConvList;
    CONVCONTEXT ConvCtxt;
    HWND hwnd;
    HWND hwndPartner;
} CONVINFO, *PCONVINFO;

KST_API UINT DdeInitializeA(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes);
KST_API BOOL DdeUninitialize(DWORD idInst);
KST_API UINT DdeGetLastError(DWORD idInst);

KST_API HSZ DdeCreateStringHandleA(DWORD idInst, LPCSTR psz, int iCodePage);
KST_API BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);
KST_API BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz);
// The length without the terminator when psz is null; otherwise the text
// (cut to cchMax - 1 characters) and its length.
KST_API DWORD DdeQueryStringA(DWORD idInst, HSZ hsz, LPSTR psz, DWORD cchMax, int iCodePage);
// 0 when equal (without regard to case), else -1 or 1; a null handle comes
// first.
KST_API int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);

// Registers (DNS_REGISTER) or unregisters (DNS_UNREGISTER; a null hsz1 all
// of them) a service name; DNS_FILTERON lets only connections to a
// registered name reach the callback. Non-null on success.
KST_API HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd);
// A null service connects to the first server that accepts the topic.
KST_API HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT pCC);
KST_API BOOL DdeDisconnect(HCONV hConv);
// Synchronous transactions: with cbData (DWORD)-1, pData is a data handle
// (as its value) that the call takes over. XTYP_REQUEST returns the data;
// the others a non-null handle on success, with the server's flags in
// *pdwResult.
KST_API HDDEDATA DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                                      DWORD dwTimeout, LPDWORD pdwResult);
KST_API BOOL DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem);
KST_API BOOL DdeSetUserHandle(HCONV hConv, DWORD id, DWORD_PTR hUser);
KST_API UINT DdeQueryConvInfo(HCONV hConv, DWORD idTransaction, PCONVINFO pConvInfo);

// Data: cb bytes from pSrc + cbOff (zeros when pSrc is null).
KST_API HDDEDATA DdeCreateDataHandle(DWORD idInst, LPBYTE pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                                     UINT afCmd);
KST_API LPBYTE DdeAccessData(HDDEDATA hData, LPDWORD pcbDataSize);
KST_API BOOL DdeUnaccessData(HDDEDATA hData);
KST_API DWORD DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff);
KST_API BOOL DdeFreeDataHandle(HDDEDATA hData);

#define DdeInitialize DdeInitializeA
#define DdeCreateStringHandle DdeCreateStringHandleA
#define DdeQueryString DdeQueryStringA
