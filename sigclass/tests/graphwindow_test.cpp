// A page of six panels drawn through the window driver onto an off-screen image, the way the
// workbench draws its view: the driver is set up by the program and the Graph attaches to it.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "platform/dc.h"
#include "sigclass/fft.h"
#include "sigclass/graph.h"
#include "sigclass/signals.h"
#include "vek/build.h"
#include "vek/gdi.h"
#include "vek/lines.h"

using namespace sigclass;

namespace {

// Pixels that are not white inside a rectangle of the image.
int Inked(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
    }
    return n;
}

TEST(GraphWindow, SixPanelsLandInTheirCells) {
    vekusebuild(vekbuild::older);
    const int w = 600, h = 600;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        platform::DC dc(img);
        ASSERT_EQ(vekgdiinit(dc, 0, 0, w - 1, h - 1, 0), 0);
        Graph g(3, 2, "", 0);
        g.Attach(-1);
        Waveform wave(400, 8000.0);
        for (int i = 1; i <= 400; ++i) wave[i] = std::sin(i * 0.2);
        wave.Plot(g, 1);
        FFT(WaveformToComplex(wave)).Half().PlotDb(g, 6, "Spectrum", "Freq (Hz)", "dB");
        g.Close();  // a device the program set up is left to it
        vekflush();
        vekgdiclose();
    }
    // Rows of 200 dots (a third of the page each, less the title band), two columns of 300.
    const int top = Inked(img, 0, 0, w / 2, h / 3);
    const int bottomRight = Inked(img, w / 2, 2 * h / 3, w, h);
    // Below the labels that panel 1 hangs under its axis, panel 3 of the middle row stays empty.
    const int middleLeft = Inked(img, 0, h / 2 - 20, w / 2, 2 * h / 3);
    const int topRight = Inked(img, w / 2 + 10, 20, w, h / 3 - 20);
    EXPECT_GT(top, 500);
    EXPECT_GT(bottomRight, 500);
    EXPECT_EQ(middleLeft, 0);
    EXPECT_EQ(topRight, 0);
}

}  // namespace
