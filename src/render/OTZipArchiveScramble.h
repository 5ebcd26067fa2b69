#pragma once
#include <cstddef>
#include <cstdint>

// Every byte of an .otar archive is a zip file's byte XORed with this value.
// This is obfuscation only: it keeps casual eyes off the shipped media and
// protects nothing. The packer and the game must agree on the value.
constexpr uint8_t kOTZipScrambleByte = 0x5A;

inline void ScrambleBytes(void* data, size_t size)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] ^= kOTZipScrambleByte;
}
