// The fingerprint of an image: its XXH3 128-bit hash (libxxhash), as "xxh3-128:" and 32
// lower-case hex digits (the canonical, big-endian form of the hash).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Empty when libxxhash cannot be opened.
std::string ImageHash(const std::vector<std::uint8_t>& bytes);
std::string ImageHash(const std::uint8_t* bytes, std::size_t size);
