#pragma once
// Two doubles side by side, in the compiler's vector extension. Each lane
// does the very operation the scalar form does on its coordinate (the build
// never fuses a multiply into an add), so results keep every bit while one
// instruction serves x and y.
#include "companion/kernel/GLPoint.h"

namespace zarn {

using Lanes = double __attribute__((vector_size(16)));

inline Lanes XY(const GLPoint& p)
{
    return Lanes{p.x, p.y};
}

inline Lanes ZW(const GLPoint& p)
{
    return Lanes{p.z, p.w};
}

}  // namespace zarn
