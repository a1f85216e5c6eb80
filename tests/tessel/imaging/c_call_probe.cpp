/*
 * Gives the binder tests C functions whose arguments, results and errno can be checked from
 * outside. Each call to c_call_probe_record16 overwrites the one array that c_call_probe_recorded
 * points to, so read it before the next recording.
 */
#include "c_call_probe.h"

#include <array>
#include <cerrno>

namespace {
std::array<std::intptr_t, 16> recorded;
}

extern "C" {

void c_call_probe_record16(std::intptr_t a1, std::intptr_t a2, std::intptr_t a3, std::intptr_t a4, std::intptr_t a5,
                           std::intptr_t a6, std::intptr_t a7, std::intptr_t a8, std::intptr_t a9, std::intptr_t a10,
                           std::intptr_t a11, std::intptr_t a12, std::intptr_t a13, std::intptr_t a14,
                           std::intptr_t a15, std::intptr_t a16)
{
    recorded = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
}

const std::intptr_t* c_call_probe_recorded() { return recorded.data(); }

std::int64_t c_call_probe_wide() { return 0x0123456789ABCDEF; }

float c_call_probe_single() { return 1.5f; }

double c_call_probe_double() { return -2.25; }

std::intptr_t c_call_probe_fail_with(std::intptr_t errorNumber)
{
    errno = static_cast<int>(errorNumber);
    return -1;
}

std::intptr_t c_call_probe_call3(std::intptr_t entry, std::intptr_t a, std::intptr_t b, std::intptr_t c)
{
    // The entry must follow the C calling convention and take three pointer-sized arguments, or
    // the call is undefined.
    return reinterpret_cast<std::intptr_t (*)(std::intptr_t, std::intptr_t, std::intptr_t)>(entry)(a, b, c);
}
}
