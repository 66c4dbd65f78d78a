#pragma once
// Colour values as themes and settings write them: 0x00BBGGRR integers, plus the
// system colours (0x80000000 + palette index) and the two special values below.

#include <QColor>

using TColor = int;

constexpr TColor clNone = 0x1FFFFFFF;     // nothing is painted
constexpr TColor clDefault = 0x20000000;  // the control's own default
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012);

// 0x00BBGGRR for red, green and blue bytes.
constexpr TColor KRgbToColor(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// The colour to paint with: system colours come from the application palette,
// clNone is fully transparent and clDefault gives `fallback`.
QColor KColorToQColor(TColor color, const QColor& fallback = QColor());
TColor KQColorToColor(const QColor& color);
