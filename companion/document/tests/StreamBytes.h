#pragma once
// Document-stream bytes built by hand from the format's tables, for golden
// comparisons and for fixtures of older or damaged streams.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/Types.h"

namespace zarn_test {

struct Bytes {
    std::vector<BYTE> b;

    template <class T>
    Bytes& Put(T v)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        b.insert(b.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& Int(std::int32_t v) { return Put(v); }
    Bytes& Dbl(double v) { return Put(v); }
    Bytes& Flag(bool v) { return Put(static_cast<BYTE>(v ? 1 : 0)); }
    Bytes& Word(std::uint16_t v) { return Put(v); }
    // The Unicode string form for names below 255 characters.
    Bytes& Str(const std::string& s)
    {
        Put(static_cast<BYTE>(0xFF)).Word(0xFFFE).Put(static_cast<BYTE>(s.size()));
        for (char c : s) Word(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
        return *this;
    }
    Bytes& Point(const GLPoint& p) { return Dbl(p.x).Dbl(p.y).Dbl(p.z).Dbl(p.w); }
    Bytes& Raw(const std::vector<BYTE>& v)
    {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& Zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // The full tag of the first layer, then the short one of later layers.
    Bytes& LayerTag(bool first)
    {
        if (!first) return Word(0x8001);
        Word(0xFFFF).Word(1).Word(6);
        for (char c : std::string("CLayer")) Put(static_cast<BYTE>(c));
        return *this;
    }
};

// A zero-filled block with values placed at their offsets.
struct Block {
    explicit Block(size_t n) : b(n, 0) {}
    template <class T>
    Block& At(size_t offset, T v)
    {
        std::memcpy(b.data() + offset, &v, sizeof v);
        return *this;
    }
    Block& PointAt(size_t offset, const GLPoint& p)
    {
        return At(offset, p.x).At(offset + 8, p.y).At(offset + 16, p.z).At(offset + 24, p.w);
    }
    std::vector<BYTE> b;
};

}  // namespace zarn_test
