#pragma once
// The canvas bitmap as a picture file: PNG, or a Windows bitmap (24 bits per pixel).

#include "raster.h"

#include <string>

namespace skelmar::machine {

// The file's bytes; empty when the bitmap is empty or cannot be encoded.
std::string encodePicture(const Bitmap& bitmap, bool png);

} // namespace skelmar::machine
