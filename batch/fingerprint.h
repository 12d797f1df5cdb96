// The SHA-256 of an image (nettle), as 64 lower-case hex digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Sha256Hex(const std::vector<std::uint8_t>& bytes);
