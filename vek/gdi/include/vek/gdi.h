#pragma once
// The window driver of the plotting library (device code 'W'): draws through a platform device
// context onto a window surface, an off-screen image or a printed page.
//
// Lifecycle: a program calls vekgdiinit() with its device context at the start of every paint or
// printed page, draws with the library, then calls vekflush() and vekgdiclose() before the
// device context goes away. vekgdiinit() makes the 'W' entry current and sets a 0..1 world
// window; vekgdiclose() hands the device context back in the state it was given.
//
// The rectangle is inclusive: (x1, y1) is the last pixel (the last dot of the page's printable
// area on a printer). On screen, device y grows upwards from row y1; on a printer the plot is
// turned a quarter so that a landscape plot fills a portrait page with 10 mm margins.

namespace platform {
class DC;
}

int vekgdiinit(platform::DC& dc, int x0, int y0, int x1, int y1, int print);
void vekgdiclose();
