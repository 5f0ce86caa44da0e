// Picture files by stb_image_write: its PNG writer has its own deflate, so the bytes of a picture
// do not depend on the zlib a platform has.

#include "picture.h"

#define STBIW_STATIC
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <vector>

namespace skelmar::machine {

std::string encodePicture(const Bitmap& bitmap, bool png)
{
    if (bitmap.isNull())
        return {};
    const int w = bitmap.width(), h = bitmap.height();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    const uint32_t* p = bitmap.bits();
    for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(p[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p[i]);
    }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    const int ok = png ? stbi_write_png_to_func(append, &out, w, h, 3, rgb.data(), w * 3)
                       : stbi_write_bmp_to_func(append, &out, w, h, 3, rgb.data());
    if (!ok)
        out.clear();
    return out;
}

} // namespace skelmar::machine
