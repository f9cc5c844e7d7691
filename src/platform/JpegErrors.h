#pragma once

#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE

#include <jpeglib.h>

namespace quorl
{

// Where libjpeg reports to. A fatal error calls error_exit, which must not return: it jumps back to the
// setjmp(jump) of the call that started the work, which then fails; the functions between hold no object
// with a destructor. Warnings about damaged or truncated data are not reported: what can be decoded is
// shown.
struct JpegErrors {
    jpeg_error_mgr manager{}; // first, so that the decoder's err pointer is also this
    std::jmp_buf jump{};

    void attach(jpeg_decompress_struct &info)
    {
        info.err = jpeg_std_error(&manager);
        manager.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<JpegErrors *>(common->err)->jump, 1);
        };
        manager.emit_message = [](j_common_ptr, int) {};
    }
};

} // namespace quorl
