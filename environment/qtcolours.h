#pragma once
// The drawing values of colours.h as toolkit objects, for code that links the toolkit's graphics
// library itself (the window and its tests).

#include "colours.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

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

// The Qt shape of a cursor code: 0 is hidden; shapes Qt lacks are substituted (13, the no-drop
// sign, shows as the not-allowed sign); a code outside 0..15 gives Qt's default arrow.
inline Qt::CursorShape cursorShape(int code)
{
    static constexpr std::array<Qt::CursorShape, CursorCodeCount> shapes = {
        Qt::BlankCursor,     Qt::ArrowCursor,   Qt::PointingHandCursor, Qt::CrossCursor,
        Qt::IBeamCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor,    Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,      Qt::WaitCursor,
        Qt::BusyCursor,      Qt::ForbiddenCursor, Qt::ForbiddenCursor,  Qt::WhatsThisCursor,
    };
    return cursorSelectsShape(code) ? shapes[static_cast<size_t>(code)] : Qt::ArrowCursor;
}

} // namespace skelmar::machine
