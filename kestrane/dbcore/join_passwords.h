// Passwords the document only checks (the document password, the privilege
// passwords) are kept as a salted slow hash, never as the secret: the
// encoded text of libsodium's crypto_pwhash_str (algorithm, its cost
// parameters, the salt and the hash in one ASCII text of at most 127
// characters). That text is what a document stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct JoinPasswordHash {
    std::string encoded; // empty: no password
    bool IsSet() const { return !encoded.empty(); }
    bool operator==(const JoinPasswordHash &o) const { return encoded == o.encoded; }
};

// Hashes the password (length bytes; empty clears the hash). 0, or -1000
// when memory is short, -1 when the text is longer than 255 bytes.
int32_t HashPassword(const char *text, size_t length, JoinPasswordHash *out);
// Whether text is the password the hash was made from; an unset hash
// accepts only the empty text.
bool CheckPassword(const JoinPasswordHash &hash, const char *text, size_t length);
// Takes an encoded hash as read from a document. false (and the hash
// unchanged) when the text is not one HashPassword could have written: not
// an encoded hash, or one of another cost than this program's (checking it
// could take any time). Callers report such a record as damaged.
bool SetPasswordHashFromStored(JoinPasswordHash *hash, const char *text, size_t length);
