// The document's side of an embedding: a new embedding initialised, and
// the in-place activation inside a container (the hatch window, menus
// merged into the container's, the frame tools and their border space).
// A view that serves the embedding passes its server as via: the
// container's interfaces are those of that server.
#pragma once

#include <string>

#include "kestrane/ole/ole_server.h"

int32_t DocumentInitNewEmbedding(AOleServerObject *doc);
HRESULT DocumentActivateInPlace(AOleServerObject *doc, IOleClientSite *site, int32_t ui,
                                AOleServerObject *via = nullptr);
void DocumentDeactivateInPlace(AOleServerObject *doc, AOleServerObject *via = nullptr);
HRESULT DocumentActivateUI(AOleServerObject *doc, AOleServerObject *via = nullptr);
void DocumentDeactivateUI(AOleServerObject *doc, AOleServerObject *via = nullptr);
int32_t DocumentNegotiateBorderSpace(AOleServerObject *doc, AOleServerObject *via = nullptr);
HRESULT DocumentOnDocWindowActivate(AOleServerObject *doc, BOOL activating, AOleServerObject *via = nullptr);

// The property the program starting a new embedding puts on the main
// window: a global block (16-bit size above 9, 16-bit driver kind, at byte
// 6 the 32-bit handle of a global block with the set-up text).
inline constexpr char kInitNewProperty[] = "KESTRANE_OLE_INITNEW";

// What such a block asks for.
struct InitNewRequest {
    uint16_t driverKind = 0;
    std::string setupText;
};
// Reads the block: its size word above 9 and within the block, its set-up
// handle a global block of this process whose text is read within it.
// False for anything else.
bool ReadInitNewBlock(HGLOBAL block, InitNewRequest *out);
