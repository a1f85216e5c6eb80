#pragma once
// libjpeg's default error handler ends the process. This manager jumps back to
// the caller's setjmp instead; the function that calls setjmp must hold no C++
// objects with destructors, since longjmp skips them.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace common::jpegguard {

struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

extern "C" inline void leaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
extern "C" inline void silenceMessage(j_common_ptr, int) {}
extern "C" inline void silenceOutput(j_common_ptr) {}

// Installs the jumping handler on `errors` and returns the pointer for info.err.
inline jpeg_error_mgr* install(ErrorManager& errors)
{
    jpeg_error_mgr* standard = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = leaveOnError;
    errors.standard.emit_message = silenceMessage;
    errors.standard.output_message = silenceOutput;
    return standard;
}

}  // namespace common::jpegguard
