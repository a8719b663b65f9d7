// DDE links: the link manager as a DDE client of the platform's DDE
// management calls. One client instance for the process (made on first
// use), one conversation per server (topic, any service), advise loops for
// automatic links, requests for the rest, and advise data handed to the
// links' callbacks as cells of tab-separated text.
#pragma once

#include <cstdint>

#include "chart/data/link_manager.h"

constexpr uint32_t CHT_DDE_TIMEOUT_MS = 3000;
constexpr uint32_t CHT_DDE_STOP_TIMEOUT_MS = 5000;

// Connects the link through DDE and brings its data in (requests; force
// also marks every link of the server waiting and requests all of them).
// 0 connected; 1109 when no server takes the topic or the advise loop
// cannot start.
int32_t chLinkConnectDde(ChtLink *link, int32_t force);
// The link's advise loop stopped (unless another link of its server runs
// one on the same item); the server's conversation closed when no other
// link of it stays connected.
void chLinkDisconnectDde(ChtLink *link);
// Starts or stops the advise loop of a connected link after its automatic
// bit changed; false when the server has no conversation.
bool chLinkAdviseDde(ChtLink *link, bool on);
// Whether the link's server holds a conversation.
bool chLinkServerConnected(const ChtLink *link);
// The conversation of a server that loses its last link is closed.
void chLinkServerGoneDde(ChtLinkServer *server);
// Closes the process's DDE instance when no conversation is open; the
// server test's window class goes too (registered again when next needed).
void chLinkDdeRelease();
int32_t chLinkDdeConversations();

// Whether a DDE server answers for the topic (and the application's kind
// key, when it names one): a hidden probe window sends an initiate to every
// top-level window and ends the exchange with the first that acknowledges.
// 1 or 0.
int32_t chLinkServerRunsDde(const char *application, const char *topic);

// Tab-separated text handed to a link's callback: code 2 with the text's
// shape, one cell (type 5) per field at its place (down each column
// first), code 3.
void chLinkDeliverText(const char *text, ChtRequestFn callback, void *context);
