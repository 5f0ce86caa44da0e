#pragma once
// The drawing values of colours.h as toolkit objects, for code that links the toolkit's graphics
// library itself (the window and its tests).

#include "colours.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace skelmar::machine {

inline QColor toQColor(int32_t colourValue)
{
    return QColor(toQRgb(colourValue));
}

// A QFont of that family and style (the point size is the caller's).
inline QFont toQFont(const FontStyle& style)
{
    QFont f{QString::fromLatin1(style.family)};
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setStrikeOut(style.strikeout);
    return f;
}

} // namespace skelmar::machine
