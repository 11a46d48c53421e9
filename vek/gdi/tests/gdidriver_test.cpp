#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dc.h"
#include "platform/printpage.h"
#include "../../tests/testfiles.h"
#include "vek/gdi.h"
#include "vek/vek.h"

namespace {

using platform::rgb;

QImage whiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

platform::Color pixel(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return rgb(qRed(c), qGreen(c), qBlue(c));
}

TEST(GdiDriver, ScreenParametersAndWorldWindow) {
    QImage img = whiteImage(200, 100);
    platform::DC dc(img);
    ASSERT_EQ(vekgdiinit(dc, 0, 0, 199, 99, 0), 0);
    EXPECT_EQ(vekstate.devcode, 'W');
    EXPECT_EQ(vekcurrent().code, 'W');
    EXPECT_EQ(vekstate.params.width, 200);
    EXPECT_EQ(vekstate.params.height, 100);
    EXPECT_EQ(vekstate.params.greylevels, 16);
    EXPECT_EQ(vekstate.params.cellwidth, 1);
    EXPECT_EQ(vekstate.params.charheight, dc.textMetrics().height);
    EXPECT_EQ(vekstate.params.charwidth, dc.textMetrics().averageCharWidth);
    EXPECT_FLOAT_EQ(vekstate.xscale, 199);
    EXPECT_EQ(vekstate.clipy1, 99);
    vekgdiclose();
}

TEST(GdiDriver, PrinterPensCellsAndLevelsByResolution) {
    struct Case {
        int dpi, greylevels, cell;
    } cases[] = {{600, 32, 6}, {300, 16, 4}};
    for (const Case& c : cases) {
        QImage page = whiteImage(c.dpi * 8, c.dpi * 11);
        page.setDotsPerMeterX(static_cast<int>(std::lround(c.dpi / 0.0254)));
        page.setDotsPerMeterY(static_cast<int>(std::lround(c.dpi / 0.0254)));
        platform::DC dc(page, true);
        vekgdiinit(dc, 0, 0, page.width() - 1, page.height() - 1, 1);
        const int ppmm = c.dpi / 25;
        EXPECT_EQ(vekstate.params.greylevels, c.greylevels) << c.dpi;
        EXPECT_EQ(vekstate.params.cellwidth, c.cell) << c.dpi;
        EXPECT_EQ(vekstate.params.width, page.height() - 20 * ppmm) << c.dpi;
        EXPECT_EQ(vekstate.params.height, page.width() - 25 * ppmm) << c.dpi;
        vekgdiclose();
    }
}

TEST(GdiDriver, OneSegmentLightsBothEndPixels) {
    QImage img = whiteImage(100, 100);
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 99, 99, 0);
        vekdevline(15, 10, 10, 30, 10);
        vekflush();
        vekgdiclose();
    }
    EXPECT_EQ(pixel(img, 10, 89), rgb(0, 0, 0));
    EXPECT_EQ(pixel(img, 30, 89), rgb(0, 0, 0));
    EXPECT_EQ(pixel(img, 31, 89), rgb(255, 255, 255));
    EXPECT_EQ(pixel(img, 20, 90), rgb(255, 255, 255));
}

// One horizontal line of a colour index on a mid-grey image (a screen, or a 600 dpi page turned
// a quarter): the rows it covers and its dash pattern as runs of long (L, over 5 pixels) and
// short (s) pieces.
struct Stroke {
    int rows = 0;
    std::string runs;
};

Stroke strokeOf(int index, bool print) {
    QImage img(print ? 1200 : 240, print ? 800 : 60, QImage::Format_RGB32);
    img.fill(QColor(128, 128, 128));
    if (print) {
        img.setDotsPerMeterX(23622);
        img.setDotsPerMeterY(23622);
    }
    {
        platform::DC dc(img, print);
        dc.setBkMode(platform::BkMode::Transparent);
        vekgdiinit(dc, 0, 0, img.width() - 1, img.height() - 1, print);
        // On paper device y runs across the page, so the line along it is horizontal there too.
        if (print) vekdevline(index, 50, 10, 50, 510);
        else vekdevline(index, 10, 30, 230, 30);
        vekflush();
        vekgdiclose();
    }
    const int x0 = print ? 240 + 10 : 10, x1 = print ? 240 + 510 : 230;
    const platform::Color colour = [&] {
        const vekrgb c = vekindexcolour(std::clamp(index, 0, 100));
        return rgb(c.red, c.green, c.blue);
    }();
    Stroke out;
    int fullest = -1, fullestCount = 0;
    for (int yy = 0; yy < img.height(); ++yy) {
        int count = 0;
        for (int xx = x0; xx <= x1; ++xx) count += pixel(img, xx, yy) == colour ? 1 : 0;
        if (count > 0) ++out.rows;
        if (count > fullestCount) {
            fullest = yy;
            fullestCount = count;
        }
    }
    if (fullest < 0) return out;
    // Runs along the fullest row; the first and last may be cut by the line's ends.
    std::vector<int> lengths;
    int run = 0;
    for (int xx = x0; xx <= x1 + 1; ++xx) {
        if (xx <= x1 && pixel(img, xx, fullest) == colour) {
            ++run;
        } else if (run > 0) {
            lengths.push_back(run);
            run = 0;
        }
    }
    if (lengths.size() == 1) {
        out.runs = "solid";
        return out;
    }
    for (std::size_t i = 1; i + 1 < lengths.size(); ++i) out.runs += lengths[i] > 5 ? 'L' : 's';
    return out;
}

// True when the runs repeat the pattern from some phase.
bool repeats(const std::string& runs, const std::string& pattern) {
    if (pattern == "solid") return runs == "solid";
    if (runs.size() < 2 * pattern.size()) return false;
    std::string cycle;
    while (cycle.size() < runs.size() + 2 * pattern.size()) cycle += pattern;
    return cycle.find(runs) != std::string::npos;
}

TEST(GdiDriver, PensOfColourIndicesOnScreenAndPaper) {
    struct Case {
        bool print;
        int index;
        int rows;
        const char* pattern;
    } cases[] = {
        {false, 45, 1, "solid"},  // a multiple of 15: black
        {false, 3, 2, "solid"},   // 1 to 4: twice the thin width
        {false, 4, 2, "solid"},
        {false, 5, 1, "solid"},   // 5 and above: thin
        {false, 46, 1, "L"},      // dashed colour 1
        {false, 52, 1, "s"},      // dotted colour 7
        {false, 67, 1, "Ls"},     // dash-dot colour 7
        {false, 83, 1, "Lss"},    // dash-dot-dot colour 8
        {false, 110, 1, "Lss"},   // a grey, dash-dot-dot
        {false, 150, 1, "Lss"},   // lines are held to index 100
        {false, -7, 1, "solid"},  // and to index 0, white
        {true, 45, 1, "solid"},   // the black stock pen stays one dot wide
        {true, 3, 8, "solid"},
        {true, 46, 4, "L"},       // geometric pens keep their dashes at 4 dots
        {true, 52, 4, "s"},
        {true, 67, 4, "Ls"},
        {true, 83, 4, "Lss"},
        {true, 110, 4, "Lss"},
    };
    for (const Case& c : cases) {
        const Stroke st = strokeOf(c.index, c.print);
        EXPECT_EQ(st.rows, c.rows) << c.index << (c.print ? " on paper" : " on screen");
        EXPECT_TRUE(repeats(st.runs, c.pattern)) << c.index << (c.print ? " on paper: " : " on screen: ") << st.runs;
    }
}

TEST(GdiDriver, XorTwiceLeavesTheBackground) {
    QImage img = whiteImage(100, 100);
    const QImage before = img.copy();
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 99, 99, 0);
        EXPECT_EQ(vekcurrent().xormode(1), 0);
        vekdevline(7, 10, 10, 60, 40);
        vekflush();
        EXPECT_NE(img, before);
        vekdevline(7, 10, 10, 60, 40);
        vekflush();
        EXPECT_EQ(vekcurrent().xormode(0), 1);
        vekgdiclose();
    }
    EXPECT_EQ(img, before);
}

TEST(GdiDriver, NewDeviceContextGetsItsOwnPen) {
    QImage first = whiteImage(60, 60), second = whiteImage(60, 60);
    for (QImage* img : {&first, &second}) {
        platform::DC dc(*img);
        vekgdiinit(dc, 0, 0, 59, 59, 0);
        vekdevline(1, 5, 30, 50, 30);  // colour 1: red, twice the thin width
        vekflush();
        vekgdiclose();
    }
    EXPECT_EQ(pixel(second, 20, 29), rgb(200, 50, 50));
    EXPECT_EQ(pixel(first, 20, 29), rgb(200, 50, 50));
}

TEST(GdiDriver, MissedCloseDoesNotDrawIntoTheOldContext) {
    QImage first = whiteImage(60, 60), second = whiteImage(60, 60);
    platform::DC dc1(first);
    platform::DC dc2(second);
    vekgdiinit(dc1, 0, 0, 59, 59, 0);
    vekgdiinit(dc2, 0, 0, 59, 59, 0);  // the first paint never closed
    vekdevline(15, 5, 30, 50, 30);
    vekflush();
    vekgdiclose();
    EXPECT_EQ(pixel(second, 20, 29), rgb(0, 0, 0));
    EXPECT_EQ(pixel(first, 20, 29), rgb(255, 255, 255));
}

TEST(GdiDriver, CloseHandsTheContextBackAsItCame) {
    QImage img = whiteImage(60, 60);
    platform::DC dc(img);
    dc.setBkMode(platform::BkMode::Opaque);
    const platform::Pen pen = dc.pen();
    const platform::Brush brush = dc.brush();
    vekgdiinit(dc, 0, 0, 59, 59, 0);
    vekdevline(46, 5, 5, 50, 50);
    vektext(3, 0.1f, 0.1f, "x");
    vekcurrent().fill(9, 1, 1, 4, 4);
    vekcurrent().xormode(1);
    vekdevline(7, 5, 50, 50, 5);
    vekflush();
    vekgdiclose();
    EXPECT_EQ(dc.pen(), pen);
    EXPECT_EQ(dc.brush(), brush);
    EXPECT_EQ(dc.bkMode(), platform::BkMode::Opaque);
    EXPECT_EQ(dc.rop2(), platform::Rop2::Copy);
    // Drawing after the close goes nowhere.
    const QImage before = img.copy();
    vekdevline(15, 0, 0, 59, 59);
    vekflush();
    EXPECT_EQ(img, before);
}

TEST(GdiDriver, GreyColumnsOnScreenAndPaper) {
    unsigned char levels[] = {0, 15, 15, 3};
    QImage img = whiteImage(40, 40);
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 39, 39, 0);
        vekcurrent().grey(10, 5, 4, levels);
        vekgdiclose();
    }
    // Top cell first, one pixel right of the column's x: rows 39 + 1 - 5 - 4 = 31 to 34.
    EXPECT_EQ(pixel(img, 11, 31), rgb(250, 250, 250));
    EXPECT_EQ(pixel(img, 11, 32), rgb(10, 10, 10));
    EXPECT_EQ(pixel(img, 11, 33), rgb(10, 10, 10));
    EXPECT_EQ(pixel(img, 11, 34), rgb(238, 238, 238));
    EXPECT_EQ(pixel(img, 11, 35), rgb(255, 255, 255));

    // A 600 dpi page: 6-dot cells, the column laid across the page with its bottom cell first.
    QImage page = whiteImage(400, 400);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    {
        platform::DC dc(page, true);
        vekgdiinit(dc, 0, 0, 399, 399, 1);
        vekcurrent().grey(10, 5, 4, levels);
        vekgdiclose();
    }
    const int left = 240 + 5, top = 240 + 10;  // 10 mm at 24 dots per millimetre
    const int greyOf[] = {255, 255 - 15 * 7, 255 - 3 * 7};  // palette steps of 255 / 32 = 7
    EXPECT_EQ(pixel(page, left + 2, top + 2), rgb(greyOf[2], greyOf[2], greyOf[2]));  // bottom cell: 3
    EXPECT_EQ(pixel(page, left + 8, top + 2), rgb(greyOf[1], greyOf[1], greyOf[1]));
    EXPECT_EQ(pixel(page, left + 20, top + 5), rgb(greyOf[0], greyOf[0], greyOf[0]));  // top cell: 0
    EXPECT_EQ(pixel(page, left + 2, top + 6), rgb(255, 255, 255));
}

TEST(GdiDriver, OlderBuildConventions) {
    vekusebuild(vekbuild::older);
    QImage page = whiteImage(400, 400);
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    {
        platform::DC dc(page, true);
        vekgdiinit(dc, 0, 0, 399, 399, 1);
        EXPECT_EQ(vekstate.params.greylevels, 16);
        EXPECT_EQ(vekstate.params.cellwidth, 8);  // 24 / 3, not held to 6
        vekgdiclose();
    }
    QImage img = whiteImage(100, 100);
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 99, 99, 0);
        vekdevline(15, 10, 10, 30, 10);
        vekflush();
        vekgdiclose();
    }
    vekusebuild(vekbuild::current);
    EXPECT_EQ(pixel(img, 10, 88), rgb(0, 0, 0));        // one row higher: y1 - 1 - y
    EXPECT_EQ(pixel(img, 30, 88), rgb(255, 255, 255));  // and no end pixel
}

struct TextSpy : platform::DrawObserver {
    std::vector<std::pair<platform::Point, std::string>> texts;
    void text(platform::Point p, std::string_view t, const platform::DC&) override { texts.push_back({p, std::string(t)}); }
};

TEST(GdiDriver, DeviceTextCellSitsOnTheDevicePoint) {
    QImage screen = whiteImage(100, 100);
    QImage page = whiteImage(1000, 1000);  // 520 x 400 device units inside the margins
    page.setDotsPerMeterX(23622);
    page.setDotsPerMeterY(23622);
    for (QImage* img : {&screen, &page}) {
        const bool print = img == &page;
        platform::DC dc(*img, print);
        dc.setTextAlign(platform::TextAlign::Center | platform::TextAlign::Baseline);
        TextSpy spy;
        dc.setObserver(&spy);
        vekgdiinit(dc, 0, 0, img->width() - 1, img->height() - 1, print);
        const int ch = vekstate.charheight;
        vekdevtext(15, 10, 20, "T");
        vekgdiclose();
        dc.setObserver(nullptr);
        ASSERT_EQ(spy.texts.size(), 1u);
        const platform::Point expected = print ? platform::Point{240 + 20 + ch, 240 + 10} : platform::Point{10, 99 - 20 - ch};
        EXPECT_EQ(spy.texts[0].first, expected) << print;
        EXPECT_EQ(dc.textAlign(), platform::TextAlign::Center | platform::TextAlign::Baseline);
    }
}

// What the device context draws while it is watched: line segments and text reference points.
struct LabelSpy : platform::DrawObserver {
    std::vector<std::pair<platform::Point, platform::Point>> lines;
    std::vector<std::pair<platform::Point, std::string>> texts;
    void line(platform::Point a, platform::Point b, const platform::DC&) override { lines.push_back({a, b}); }
    void text(platform::Point p, std::string_view t, const platform::DC&) override { texts.push_back({p, std::string(t)}); }
};

// The figure both media show: a graph with axes, an image, and two labels that the spy watches.
void drawFigure(platform::DC& dc, LabelSpy& spy) {
    vekfont("");
    const float x[] = {0, 0.01f};
    std::vector<float> y(200);
    for (int i = 0; i < 200; ++i) y[i] = static_cast<float>(std::sin(i * 0.06) * std::exp(-i / 120.0));
    vekorigin(0, 0);
    vekwindow(1.5f, 1, 1);
    vekorigin(0.02f, 0);
    vekgraph(x, y.data(), 200, vekgraphfirststep | vekgraphunit, 0, vekgraphlines, 20242407, nullptr, "Time s",
             "Amplitude");
    vekflush();
    std::vector<signed char> image(16 * 16);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) image[c * 16 + r] = static_cast<signed char>((c + r) % 16);
    vekimage(0, 1.08f, 0.55f, 1.45f, 0.92f, image.data(), 16, 16, 16);
    vekline(15, 1.08f, 0.55f, 1.45f, 0.55f);
    vekflush();
    dc.setObserver(&spy);
    vekfontfit(1, 1.265f, 0.45f, 0.35f, 0.06f, 0, "vector text", 1);
    vektext(15, 1.08f, 0.3f, "Device font");
    vekflush();
    dc.setObserver(nullptr);
}

// Device position of a world point of the figure on a device of w x h units, worked out from the
// world window (1.5 x 1, equal units, centred) and the origin shifted by 0.02.
struct FigureMap {
    double scale, xoffset, yoffset;
    FigureMap(int w, int h) {
        const double g = std::max(1.5 / (w - 1), 1.0 / (h - 1));
        scale = 1 / g;
        xoffset = scale * 0.5 * ((w - 1) * g - 1.5) + 0.02 * scale;
        yoffset = scale * 0.5 * ((h - 1) * g - 1.0);
    }
    double x(double wx) const { return wx * scale + xoffset; }
    double y(double wy) const { return wy * scale + yoffset; }
};


TEST(GdiDriver, SameFigureOnAnImageAndOnAPdfPage) {
    constexpr double kTextX = 1.265, kBaseline = 0.45, kDeviceTextX = 1.08, kDeviceTextY = 0.3;
    QImage img = whiteImage(900, 600);
    LabelSpy onScreen;
    int screenCh = 0;
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 899, 599, 0);
        screenCh = vekstate.charheight;
        drawFigure(dc, onScreen);
        vekgdiclose();
    }
    // On screen device y grows upwards from row 599.
    const FigureMap screen(900, 600);
    ASSERT_FALSE(onScreen.lines.empty());
    int left = INT_MAX, right = INT_MIN, lowest = INT_MIN;
    for (const auto& [a, b] : onScreen.lines) {
        left = std::min({left, a.x, b.x});
        right = std::max({right, a.x, b.x});
        lowest = std::max({lowest, a.y, b.y});
    }
    EXPECT_NEAR((left + right) / 2.0, screen.x(kTextX), 3);  // centred on its point
    EXPECT_NEAR(lowest, 599 - screen.y(kBaseline), 1.5);     // standing on its baseline
    EXPECT_LE(right - left, 0.35 * screen.scale);            // within its length
    ASSERT_EQ(onScreen.texts.size(), 1u);
    EXPECT_EQ(onScreen.texts[0].second, "Device font");
    EXPECT_NEAR(onScreen.texts[0].first.x, screen.x(kDeviceTextX), 1);
    EXPECT_NEAR(onScreen.texts[0].first.y, 599 - screen.y(kDeviceTextY) - screenCh, 1);

    TempDir dir;  // the files go with the test
    const std::string pdf = (dir.path / "figure.pdf").string();
    std::string error;
    LabelSpy onPaper;
    platform::Rect pageRect;
    int paperCh = 0;
    const bool written = platform::printPageToPdf(
        pdf,
        [&](platform::DC& dc, const platform::PageInfo& page) {
            // Text runs down the page, as the turned plot needs.
            platform::Font font = platform::heightFont("Arial", -static_cast<int>(3 * page.unitsPerMmY));
            font.escapement = 2700;
            dc.selectFont(font);
            pageRect = page.pageRect;
            vekgdiinit(dc, page.pageRect.left, page.pageRect.top, page.pageRect.right - 1,
                       page.pageRect.bottom - 1, 1);
            paperCh = vekstate.charheight;
            drawFigure(dc, onPaper);
            vekgdiclose();
        },
        platform::PdfOptions{"vek figure", 600, false}, &error);
    ASSERT_TRUE(written) << error;
    // 600 dpi: 24 dots per millimetre. The plot is turned: device x runs down the page from 10 mm,
    // device y across it from 10 mm; 10 mm margins at both ends of the long side, 10 and 15 mm
    // at the short side's edges.
    const int margin = 240;
    const FigureMap paper(pageRect.bottom - pageRect.top - 20 * 24, pageRect.right - pageRect.left - 25 * 24);
    ASSERT_FALSE(onPaper.lines.empty());
    int top = INT_MAX, bottom = INT_MIN, leftmost = INT_MAX;
    for (const auto& [a, b] : onPaper.lines) {
        top = std::min({top, a.y, b.y});
        bottom = std::max({bottom, a.y, b.y});
        leftmost = std::min({leftmost, a.x, b.x});
    }
    EXPECT_NEAR((top + bottom) / 2.0, margin + paper.x(kTextX), 3 * paper.scale / screen.scale);
    EXPECT_NEAR(leftmost, margin + paper.y(kBaseline), 2);
    EXPECT_LE(bottom - top, 0.35 * paper.scale);
    ASSERT_EQ(onPaper.texts.size(), 1u);
    EXPECT_NEAR(onPaper.texts[0].first.x, margin + paper.y(kDeviceTextY) + paperCh, 1);
    EXPECT_NEAR(onPaper.texts[0].first.y, margin + paper.x(kDeviceTextX), 1);

    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string txt = (dir.path / "figure.txt").string();
    ASSERT_EQ(std::system(("pdftotext -raw '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream in(txt);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Turned text comes out a word per line.
    EXPECT_NE(text.find("Device"), std::string::npos) << text;
    EXPECT_NE(text.find("font"), std::string::npos) << text;
}

}  // namespace
