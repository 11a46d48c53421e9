#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dc.h"
#include "platform/printpage.h"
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

// The figure both tests look at: a graph with axes, a title in the device font and an image.
void drawFigure() {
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
    vekfontfit(1, 1.265f, 0.45f, 0.35f, 0.06f, 0, "vector text", 1);
    vektext(15, 1.08f, 0.3f, "Device font");
    vekflush();
}

std::filesystem::path lookDir() {
    const char* base = std::getenv("ORVBASE");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / ".." / "vek-look";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(GdiDriver, SameFigureOnAnImageAndOnAPdfPage) {
    QImage img = whiteImage(900, 600);
    {
        platform::DC dc(img);
        vekgdiinit(dc, 0, 0, 899, 599, 0);
        drawFigure();
        vekgdiclose();
    }
    const auto dir = lookDir();
    ASSERT_TRUE(img.save(QString::fromStdString((dir / "figure.png").string())));
    int dark = 0;
    for (int yy = 0; yy < img.height(); ++yy)
        for (int xx = 0; xx < img.width(); ++xx) dark += qGray(img.pixel(xx, yy)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 1000);

    const std::string pdf = (dir / "figure.pdf").string();
    std::string error;
    const bool written = platform::printPageToPdf(
        pdf,
        [](platform::DC& dc, const platform::PageInfo& page) {
            // Text runs down the page, as the turned plot needs.
            platform::Font font = platform::heightFont("Arial", -static_cast<int>(3 * page.unitsPerMmY));
            font.escapement = 2700;
            dc.selectFont(font);
            vekgdiinit(dc, page.pageRect.left, page.pageRect.top, page.pageRect.right - 1,
                       page.pageRect.bottom - 1, 1);
            drawFigure();
            vekgdiclose();
        },
        platform::PdfOptions{"vek figure", 600, false}, &error);
    ASSERT_TRUE(written) << error;
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    const std::string txt = (dir / "figure.txt").string();
    ASSERT_EQ(std::system(("pdftotext -raw '" + pdf + "' '" + txt + "'").c_str()), 0);
    std::ifstream in(txt);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Turned text comes out a word per line.
    EXPECT_NE(text.find("Device"), std::string::npos) << text;
    EXPECT_NE(text.find("font"), std::string::npos) << text;
}

}  // namespace
