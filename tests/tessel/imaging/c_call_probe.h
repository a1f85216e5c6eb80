#pragma once
// C functions of the binder tests' own shared library, one for each shape of call.

#include <cstdint>

extern "C" {
// Keeps its arguments for c_call_probe_recorded.
void c_call_probe_record16(std::intptr_t a1, std::intptr_t a2, std::intptr_t a3, std::intptr_t a4, std::intptr_t a5,
                           std::intptr_t a6, std::intptr_t a7, std::intptr_t a8, std::intptr_t a9, std::intptr_t a10,
                           std::intptr_t a11, std::intptr_t a12, std::intptr_t a13, std::intptr_t a14,
                           std::intptr_t a15, std::intptr_t a16);
const std::intptr_t* c_call_probe_recorded();

// One result in each register a result can come back in.
std::int64_t c_call_probe_wide();  // 0x0123456789ABCDEF
float c_call_probe_single();       // 1.5
double c_call_probe_double();      // -2.25

// Sets errno to errorNumber and answers -1, as a failing C library call does.
std::intptr_t c_call_probe_fail_with(std::intptr_t errorNumber);

// Calls the C function at `entry` with three arguments and answers its result.
std::intptr_t c_call_probe_call3(std::intptr_t entry, std::intptr_t a, std::intptr_t b, std::intptr_t c);
}
