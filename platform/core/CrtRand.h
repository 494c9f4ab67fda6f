#pragma once
// The C runtime's 15-bit generator, which the system's random choices were
// tuned against: seed * 214013 + 2531011, bits 16-30.
namespace platform {

constexpr int kCrtRandMax = 0x7FFF;
void CrtSrand(unsigned seed);
int CrtRand();

}  // namespace platform
