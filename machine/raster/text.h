#pragma once
// Text on the canvas: the bundled TrueType fonts, found at run time, rasterised without
// anti-aliasing by the canvas's own scan converter.

#include "raster.h"

#include <string>
#include <string_view>

namespace skelmar::machine {

// The folder the fonts are read from: $SKELMAR_FONT_DIR when set, else share/skelmar/fonts beside
// the installed bin folder, else the build tree's copy.
std::string fontFolder();

// The font file a print font code (family + 16 bold + 32 italic; 0..255) is drawn with.
std::string fontFileName(int code);

// Latin-1 text whose top-left corner is the top-left corner of pixel `at`, in the font of `code`
// (underline 64 and strikeout 128 included) with an em of `pixels` pixels. False, with a message
// naming the file, when the font cannot be read: the installation is incomplete.
bool drawText(Bitmap& bitmap, Point at, std::string_view latin1, int code, int32_t pixels, uint32_t colour,
              std::string& error);

} // namespace skelmar::machine
