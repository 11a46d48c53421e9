#include "signalmath/hsvtorgb.h"

namespace signalmath {

namespace {

// trunc(c * 255 + 0.5), low 8 bits. Converted through a wide integer so that a channel outside
// 0 .. 1 (a hue or saturation outside its range) wraps instead of overflowing.
ColorRef channelByte(double c)
{
    return static_cast<ColorRef>(static_cast<long long>(c * 255.0 + 0.5)) & 0xFFu;
}

}  // namespace

ColorRef HsvToRgb(double hue, double saturation, double value)
{
    if (value == 0.0)
        return 0;
    const double max = value;
    const double min = value - value * saturation;
    const double d = max - min;
    const double h = hue;
    double red, green, blue;
    if (h < 60.0) {
        red = max;
        green = max - (1.0 - h / 60.0) * d;
        blue = min;
    } else if (h < 120.0) {
        red = max - (1.0 - (120.0 - h) / 60.0) * d;
        green = max;
        blue = min;
    } else if (h < 180.0) {
        red = min;
        green = max;
        blue = max - (1.0 - (h - 120.0) / 60.0) * d;
    } else if (h < 240.0) {
        red = min;
        green = max - (1.0 - (240.0 - h) / 60.0) * d;
        blue = max;
    } else if (h < 300.0) {
        red = max - (1.0 - (h - 240.0) / 60.0) * d;
        green = min;
        blue = max;
    } else {
        red = max;
        green = min;
        blue = max - (1.0 - (360.0 - h) / 60.0) * d;
    }
    return channelByte(red) | (channelByte(green) << 8) | (channelByte(blue) << 16);
}

}  // namespace signalmath
