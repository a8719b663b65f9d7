// What the OLE container files share among themselves: storage modes, the
// design object's OLE command message and its codes, HIMETRIC.
#pragma once

#include <cstdint>

#include "platform/ole/storage.h"

inline constexpr DWORD kOleModeOpen = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;                 // 0x12
inline constexpr DWORD kOleModeCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE; // 0x1012
inline constexpr DWORD kOleModeRead = STGM_SHARE_EXCLUSIVE | STGM_READ;                      // 0x10

// Object message 60: the design object's OLE commands and questions.
inline constexpr uint16_t kObjMsgOleCommand = 60;
inline constexpr uint32_t kOleCloseItem = 0;
inline constexpr uint32_t kOleFocusView = 1;
inline constexpr uint32_t kOleCloseItem2 = 2;
inline constexpr uint32_t kOleAskInPlace = 100;
inline constexpr uint32_t kOleAskControlInPlace = 101;
// Asked before a verb runs: a non-zero answer vetoes it.
inline constexpr uint32_t kOleAskVerbVeto = 110;
inline constexpr uint32_t kOleMoveBy = 200;
inline constexpr uint32_t kOleFollowOrigin = 300;
inline constexpr uint32_t kOleRaise = 400;
inline constexpr uint32_t kOleRunVerb = 600;

// HIMETRIC (1/100 mm) and the platform's screen.
inline constexpr int32_t kHimetricPerInch = 2540;
inline constexpr int32_t kScreenDpi = 96;

// A commit, retried once with STGC_OVERWRITE added when the medium is full.
inline HRESULT CommitStorageWithRetry(IStorage *storage) {
    HRESULT hr = storage->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISK);
    if (hr == STG_E_MEDIUMFULL)
        hr = storage->Commit(STGC_DANGEROUSLYCOMMITMERELYTODISK | STGC_OVERWRITE);
    return hr;
}
