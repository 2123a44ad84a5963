// Secrets of the store: the salted hash a device's secret is kept as, and random ids.
#pragma once

#include <cstddef>
#include <string>

namespace vs {

// SHA-256 of salt followed by secret, as lower-case hex; empty when the digest fails.
std::string hashSecret(const std::string& salt, const std::string& secret);
// `bytes` random bytes from the system's source, as lower-case hex.
std::string randomHex(std::size_t bytes);
// True when two hashes are equal, compared in a time that does not depend on where they differ.
bool sameHash(const std::string& a, const std::string& b);

}  // namespace vs
