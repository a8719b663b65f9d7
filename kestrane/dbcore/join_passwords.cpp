// Password hashes of the document (see join_passwords.h).
#include "kestrane/dbcore/join_passwords.h"

#include <sodium.h>

#include <cstring>

namespace {

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

constexpr size_t kMaxPassword = 255;

// Whether a stored hash asks the cost this program hashes with. A document
// from elsewhere could carry any cost (a time cost of four billion passes
// never returns): such a hash is a damaged record, never computed.
bool CostAllowed(const std::string &encoded) {
    return SodiumReady() && crypto_pwhash_str_needs_rehash(encoded.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                           crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

} // namespace

int32_t HashPassword(const char *text, size_t length, JoinPasswordHash *out) {
    if (!out)
        return -1;
    if (length > kMaxPassword || (length && !text))
        return -1;
    if (length == 0) {
        out->encoded.clear();
        return 0;
    }
    if (!SodiumReady())
        return -1000;
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(encoded, text, length, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return -1000;
    out->encoded = encoded;
    sodium_memzero(encoded, sizeof encoded);
    return 0;
}

bool CheckPassword(const JoinPasswordHash &hash, const char *text, size_t length) {
    if (!hash.IsSet())
        return length == 0;
    if (length > kMaxPassword || (length && !text) || !SodiumReady() || !CostAllowed(hash.encoded))
        return false;
    return crypto_pwhash_str_verify(hash.encoded.c_str(), length ? text : "", length) == 0;
}

bool SetPasswordHashFromStored(JoinPasswordHash *hash, const char *text, size_t length) {
    if (!hash || (length && !text) || length >= crypto_pwhash_STRBYTES)
        return false;
    if (length == 0) {
        hash->encoded.clear();
        return true;
    }
    // Printable ASCII only, in the form "$<algorithm>$...".
    for (size_t i = 0; i < length; ++i)
        if (text[i] < 0x21 || text[i] > 0x7E)
            return false;
    if (text[0] != '$' || std::memchr(text + 1, '$', length - 1) == nullptr)
        return false;
    std::string encoded(text, length);
    if (!CostAllowed(encoded))
        return false;
    hash->encoded = std::move(encoded);
    return true;
}
