/*
 * Converts TColor integers to QColor for painting and back, taking system colours from the
 * application palette and mapping the special values first.
 */
#include "TColor.h"

#include <QApplication>
#include <QPalette>

namespace {

struct SystemColorRole {
    int index;
    QPalette::ColorRole role;
};

// System colour indexes that have a palette counterpart; any other index paints like
// a window background.
constexpr SystemColorRole kSystemRoles[] = {
    {2, QPalette::Highlight},       {3, QPalette::Mid},          {5, QPalette::Base},
    {6, QPalette::WindowText},      {7, QPalette::WindowText},   {8, QPalette::Text},
    {9, QPalette::HighlightedText}, {13, QPalette::Highlight},   {14, QPalette::HighlightedText},
    {15, QPalette::Button},         {16, QPalette::Dark},        {17, QPalette::PlaceholderText},
    {18, QPalette::ButtonText},     {20, QPalette::Light},       {21, QPalette::Shadow},
    {22, QPalette::Midlight},       {23, QPalette::ToolTipText}, {24, QPalette::ToolTipBase},
};

}  // namespace

QColor KColorToQColor(TColor color, const QColor& fallback)
{
    // Both special values are tested before decoding: as plain RGB clNone would read as white and
    // clDefault as black.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return fallback;
    const unsigned value = static_cast<unsigned>(color);
    // Only a top byte of exactly 0x80 marks a system colour, with the index in the low byte:
    // clWindow 0x80000005 looks up 5.
    if ((value & 0xFF000000u) == 0x80000000u) {
        const int index = static_cast<int>(value & 0xFFu);
        const QPalette palette = QApplication::palette();
        for (const SystemColorRole& entry : kSystemRoles)
            if (entry.index == index)
                return palette.color(entry.role);
        return palette.color(QPalette::Window);
    }
    // The top byte is ignored, so 0x12345678 gives red 0x78, green 0x56, blue 0x34.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

TColor KQColorToColor(const QColor& color)
{
    // Other alpha values are dropped, and a palette colour comes back as plain RGB.
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return KRgbToColor(color.red(), color.green(), color.blue());
}
