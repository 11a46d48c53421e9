// brisko end to end: sound from a WAV fixture through the recorder, the document and both panes
// to the status bar, with the Options dialog, the space key, the mouse and a missing device.
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdlib>

#include "appfixture.h"
#include "filterbank.h"
#include "optiondlg.h"
#include "platform/messagebox.h"
#include "signals.h"

namespace brisko::test {
namespace {

using BriskoCapture = BriskoRun;

double hzOf(const QString& text) { return std::atof(text.toStdString().c_str()); }

TEST_F(BriskoCapture, SpectraShowTheToneFrequencyInTheStatusBar) {
  struct Case { int type, rate, size; double hz; };
  const Case cases[] = {
      {Spectrum, 8000, 1024, 1234.5},
      {Spectrum, 44100, 4096, 3001.7},
      {SmoothedSpectrum, 11025, 1024, 128 * 11025 / 1024.0},
      {SmoothedSpectrum, 8000, 128, 2518.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.rate << " " << c.size << " " << c.hz);
    const auto tone = toneSamples(c.hz, c.rate, 8 * c.size);
    capture(tone, c.type, c.rate, c.size, 12);
    EXPECT_NEAR(hzOf(pane(kPaneFrequency)), c.hz, double(c.rate) / c.size) << pane(kPaneFrequency).toStdString();
    EXPECT_TRUE(pane(kPaneLevel).endsWith("dB"));
    app.reset();
  }
}

TEST_F(BriskoCapture, FilterbanksLightTheBandOfTheTone) {
  struct Case { int type, rate, size, band; };
  const Case cases[] = {{Filterbank, 8000, 1024, 6}, {AuditoryFilterbank, 11025, 1024, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int half = c.size / 2;
    const Bands bands = c.type == Filterbank ? linearBands(half) : auditoryBands(half, c.rate);
    const double hz = double(bands[c.band].ctr) * c.rate / c.size;
    const auto tone = toneSamples(hz, c.rate, 8 * c.size);
    capture(tone, c.type, c.rate, c.size, 10);
    EXPECT_EQ(analysisView()->analysis().peakBand(), c.band);
    EXPECT_NEAR(hzOf(pane(kPaneFrequency)), hz, 0.06);
    app.reset();
  }
}

TEST_F(BriskoCapture, CepstrumShowsThePulseRateAndSilenceItsEdgeCases) {
  const auto pulses = pulseTrain(125, 8000, 8000);
  capture(pulses, Cepstrum, 8000, 1024, 6);
  EXPECT_NEAR(hzOf(pane(kPaneFrequency)), 125, 2);
  EXPECT_EQ(pane(kPaneLevel), "50.0dB") << "the cepstrum's scale top";
  app.reset();

  // Silence in the spectrum: -50 dB in every bin, the peak in bin 0, 0 Hz and no marker.
  const std::vector<std::int16_t> silence(4096, 0);
  capture(silence, Spectrum, 8000, 256, 60);
  EXPECT_EQ(pane(kPaneFrequency), "    0.0Hz");
  EXPECT_EQ(pane(kPaneLevel), "-50.0dB");
  EXPECT_EQ(analysisView()->plot().markerX(), -1);
  EXPECT_EQ(pane(kPaneRms), "0.000Vrms");
}

TEST_F(BriskoCapture, WaveformPaneReadsRmsAndTimeAndAlignsTheTraceOnItsPeak) {
  const double amplitude = 6553.5 * std::sqrt(2.0);  // 1 V RMS
  const auto tone = toneSamples(250, 8000, 8000, amplitude, 1.0);
  capture(tone, Spectrum, 8000, 1024, 3);
  EXPECT_EQ(pane(kPaneRms), "1.000Vrms");

  // The trace starts at the buffer's largest sample: the left column holds the crest.
  const QImage& picture = waveView()->surface().image();
  const int m = picture.height() / 2, a = m - 2;
  const int crest = m - static_cast<int>(std::lround(amplitude) * a / 32767);
  bool traceAtCrest = false;
  for (int y = crest - 1; y <= crest + 1; ++y) traceAtCrest |= picture.pixel(1, y) == qRgb(64, 255, 64);
  EXPECT_TRUE(traceAtCrest) << "crest row " << crest;

  moveMouse(waveView(), waveView()->width() / 2, 10);
  EXPECT_EQ(pane(kPaneTime).toStdString(), timeText(512, waveView()->width() / 2, 8000, waveView()->width()));
  moveMouse(waveView(), 0, 10);
  EXPECT_EQ(pane(kPaneTime), "0.0ms");
}

TEST_F(BriskoCapture, SpaceKeyStartsAndStopsInEitherPane) {
  const auto tone = toneSamples(500, 8000, 8000);
  input(tone, tone);
  start();
  for (QWidget* view : {static_cast<QWidget*>(waveView()), static_cast<QWidget*>(analysisView())}) {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(view, &space);
    EXPECT_EQ(doc()->recorder().state(), CRecord::kRecording);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(view, &again);
    EXPECT_EQ(doc()->recorder().state(), 0);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(view, &other);
    EXPECT_EQ(doc()->recorder().state(), 0);
  }
}

TEST_F(BriskoCapture, PausedDisplaysFollowTheMouseAndKeepTheLastBuffer) {
  const auto tone = toneSamples(1000, 8000, 8000);
  capture(tone, Spectrum, 8000, 1024, 5);
  command(kCmdPause);
  pump();
  const double peak = analysisView()->analysis().peakValue();
  feed(3);  // nothing arrives while paused
  EXPECT_EQ(analysisView()->analysis().peakValue(), peak);

  const int x = analysisView()->width() / 3;
  moveMouse(analysisView(), x, 20);
  const Readout r = analysisView()->analysis().mouseReadout(x, analysisView()->width(), app->settings);
  EXPECT_EQ(pane(kPaneFrequency).toStdString(), r.frequency);
  EXPECT_EQ(analysisView()->mouseX(), x);
  QFocusEvent lost(QEvent::FocusOut);
  QCoreApplication::sendEvent(analysisView(), &lost);
  EXPECT_EQ(analysisView()->mouseX(), -1) << "the next paint puts the marker back on the peak";

  app->settings.DType = AuditoryFilterbank;
  moveMouse(analysisView(), x + 5, 20);
  EXPECT_EQ(pane(kPaneFrequency), "") << "the auditory filterbank has no mouse readout";
  EXPECT_EQ(pane(kPaneLevel), "");
}

TEST_F(BriskoCapture, OptionsOkStopsCaptureReallocatesAndResetsTheSmoothing) {
  const auto tone = toneSamples(1000, 8000, 16000);
  capture(tone, Spectrum, 11025, 1024, 4);
  OptionFields shown;
  testsupport::answerModalDialogs([&](QDialog& d) {
    auto& options = static_cast<COptionDlg&>(d);
    shown.maxFrequency = options.maxFrequency->currentText().toStdString();
    shown.frameRate = options.frameRate->currentText().toStdString();
    shown.graph = options.graph->currentText().toStdString();
    options.maxFrequency->setEditText("4000");
    options.frameRate->setEditText("50");
    d.accept();
    return int(QDialog::Accepted);
  });
  command(kCmdOptions);
  EXPECT_EQ(shown.maxFrequency, "5512");
  EXPECT_EQ(shown.frameRate, "11");
  EXPECT_EQ(shown.graph, "Spectrum");
  EXPECT_EQ(app->settings.SampleRate, 8000);
  EXPECT_EQ(app->settings.FFTSize, 128);
  EXPECT_FALSE(doc()->recorder().isOpen()) << "OK while recording stops the recording";
  EXPECT_EQ(doc()->recorder().frames(), 128);
  EXPECT_EQ(analysisView()->analysis().peakValue(), 0) << "smoothing cleared at the next paint";

  command(kCmdStart);
  feed(1);
  const double first = analysisView()->analysis().peakValue();
  feed(20);
  EXPECT_GT(analysisView()->analysis().peakValue(), 2 * first) << "levels climb from 0 again";
}

TEST_F(BriskoCapture, OptionsCancelKeepsSettingsButStillResetsTheSmoothing) {
  const auto tone = toneSamples(1000, 8000, 16000);
  capture(tone, Spectrum, 8000, 256, 30);
  const double settled = analysisView()->analysis().peakValue();
  const Settings before = app->settings;
  testsupport::answerModalDialogs([](QDialog& d) {
    static_cast<COptionDlg&>(d).maxFrequency->setEditText("22050");
    d.reject();
    return int(QDialog::Rejected);
  });
  command(kCmdOptions);
  EXPECT_EQ(app->settings.SampleRate, before.SampleRate);
  EXPECT_EQ(app->settings.FFTSize, before.FFTSize);
  EXPECT_TRUE(doc()->recorder().isOpen()) << "Cancel leaves the recorder as it was";
  EXPECT_LT(analysisView()->analysis().peakValue(), 0.5 * settled);
}

TEST_F(BriskoCapture, OptionsDefaultsButton) {
  start();
  testsupport::answerModalDialogs([](QDialog& d) {
    auto& options = static_cast<COptionDlg&>(d);
    options.rightChannel->setChecked(true);
    options.preEmphasis->setChecked(false);
    options.onDefaults();
    d.accept();
    return int(QDialog::Accepted);
  });
  command(kCmdOptions);
  EXPECT_EQ(app->settings.Channels, 1);
  EXPECT_EQ(app->settings.PreEmp, 1);
  EXPECT_EQ(app->settings.DType, Spectrum);
  EXPECT_EQ(app->settings.SampleRate, 11024);
  EXPECT_EQ(app->settings.FFTSize, 1024);
  EXPECT_EQ(app->settings.DBRange, 50);
}

TEST_F(BriskoCapture, NoRecordingDeviceIsReportedOncePerStartAndChangesNoDisplay) {
  const auto tone = toneSamples(700, 8000, 8000);
  capture(tone, Spectrum, 8000, 512, 4);
  command(kCmdPause);
  pump();
  const QImage wave = waveView()->surface().image().copy();
  const QImage analysis = analysisView()->surface().image().copy();
  const QString frequency = pane(kPaneFrequency);

  EnvGuard none{{"SUITE_SOUND", "none"}};
  platform::MessageBoxCapture boxes;
  command(kCmdStart);
  command(kCmdStart);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Failed to open record device");
  EXPECT_EQ(boxes.boxes()[0].flags & platform::mb::IconMask, platform::mb::IconExclamation);
  EXPECT_EQ(doc()->recorder().state(), 0);
  EXPECT_EQ(waveView()->surface().image(), wave);
  EXPECT_EQ(analysisView()->surface().image(), analysis);
  EXPECT_EQ(pane(kPaneFrequency), frequency);
}

TEST_F(BriskoCapture, OpeningAFileReadsNothingAndSaveWritesNothing) {
  const std::string path = testPath("keep.wav");
  {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("not touched", f);
    std::fclose(f);
  }
  start();
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  EXPECT_EQ(app->recentFiles().paths().value(0), QString::fromStdString(path));
  int dialogs = 0;
  testsupport::answerModalDialogs([&](QDialog&) { ++dialogs; return int(QDialog::Rejected); });
  command(platform::cmd::FileSave);
  command(platform::cmd::FileSaveAs);
  EXPECT_EQ(dialogs, 0);
  FILE* f = std::fopen(path.c_str(), "r");
  char text[32] = {};
  ASSERT_NE(std::fgets(text, sizeof text, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(text, "not touched");
}

}  // namespace
}  // namespace brisko::test
