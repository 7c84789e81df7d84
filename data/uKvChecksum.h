#pragma once
// The checksum steps of the stored rows a save compares with what this workstation loaded.
#include <QtGlobal>
#include <cstring>

// One 64-bit FNV-1a step over the bytes of a value.
template <class T>
void KvChecksumMix(quint64& Hash, const T& Value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &Value, sizeof(T));
    for (unsigned char b : bytes) {
        Hash ^= b;
        Hash *= 1099511628211ull;
    }
}
