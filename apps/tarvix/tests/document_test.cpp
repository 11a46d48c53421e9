/*
 * Drives the document through the menu commands and checks what it then holds: input, system,
 * captions, peaks and waveforms. A test first queues the answers of the parameter or file dialogs
 * and then runs the command, which simulates again when accepted. Wave files are made in the test
 * folder, read by the program and read back after saving. State carries over from one command to
 * the next within a test, and several tests depend on that order. The document's waveforms are
 * indexed from 1, while the signals handed to replay are indexed from 0.
 */
#include <QLineEdit>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "platform/filedialogs.h"
#include "simulation.h"
#include "tarvixrun.h"
#include "userdesigndlg.h"
#include "wavfixture.h"
#include "wavinput.h"
#include "wavwriter.h"
#include "savefile/syscalls.h"

namespace tarvix::test {
namespace {

using TarvixDocument = TarvixRun;

// The greatest distance from zero in a replay signal, which counts its samples from 0. An empty or
// silent signal gives 0.
short LargestMagnitude(const sigclass::Signal& s)
{
    int m = 0;
    for (int i = 0; i < s.Length(); ++i) m = std::max(m, std::abs(int(s[i])));
    return static_cast<short>(m);
}

// The state before any command; later tests rely on it for their captions and for the system type
// 2. The 12800 samples at the starting rate of 12800 Hz make one second.
TEST_F(TarvixDocument, StartsOnTheSineThroughTheResonator)
{
    EXPECT_EQ(Doc()->m_inputType, 1);
    EXPECT_EQ(Doc()->m_systemType, 2);
    EXPECT_EQ(Doc()->m_numSamples, 12800);
    EXPECT_EQ(Doc()->m_input.Length(), 12800);
    EXPECT_EQ(Doc()->m_output.Length(), 12800);
    EXPECT_EQ(Doc()->m_response.Length(), 500);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Resonator(1000Hz,100Hz)");
    EXPECT_EQ(Frame()->windowTitle(), "tarvix");
    EXPECT_FALSE(Doc()->isModified());
}

// The cases run on one document, so each starts from the input that the case before it left. The
// system is not touched, which is why the second half of the caption stays the same throughout.
TEST_F(TarvixDocument, InputCommandsSetTheirInputAndWindow)
{
    struct Case {
        int command;
        std::vector<std::pair<int, QString>> fields;  // answers of the dialog, if it has one
        int type;
        double start, end;
        const char* title;
    };
    const Case cases[] = {
        {kCmdInputPulse, {}, 2, 0.0, 0.01, "Pulse thru Resonator(1000Hz,100Hz)"},
        {kCmdInputPulseTrain, {{1002, "5000"}}, 3, 0.1, 0.2, "Pulse train at 5000Hz thru Resonator(1000Hz,100Hz)"},
        {kCmdInputSawtooth, {{1002, "7000"}}, 4, 0.1, 0.2, "Sawtooth at 7000Hz thru Resonator(1000Hz,100Hz)"},
        {kCmdInputWhiteNoise, {}, 5, 0.1, 0.2, "White Noise thru Resonator(1000Hz,100Hz)"},
        {kCmdInputSine, {{1000, "250"}}, 1, 0.1, 0.2, "Sinewave at 250Hz thru Resonator(1000Hz,100Hz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        AnswerFields(c.fields);
        ASSERT_TRUE(Command(c.command));
        EXPECT_EQ(Doc()->m_inputType, c.type);
        EXPECT_EQ(Doc()->m_displayStart, c.start);
        EXPECT_EQ(Doc()->m_displayEnd, c.end);
        EXPECT_EQ(Doc()->m_sampleRate, 12800);
        EXPECT_EQ(Doc()->title(), c.title);
        EXPECT_EQ(Frame()->windowTitle(), "tarvix");
    }
    // The pulse train and the sawtooth share their repetition frequency.
    EXPECT_EQ(Doc()->m_repetitionFreq, 7000);
    testsupport::answerModalDialogs([](QDialog& d) {
        // The pulse train's dialog opens with the number typed for the sawtooth.
        EXPECT_EQ(static_cast<CNumberDlg&>(d).Edit(1002)->text(), "7000");
        return int(QDialog::Rejected);
    });
    Command(kCmdInputPulseTrain);
}

TEST_F(TarvixDocument, CancelChangesNothing)
{
    const QString title = Doc()->title();
    const double peak = Doc()->m_outputPeak;
    for (int command : {kCmdInputSine, kCmdInputPulseTrain, kCmdSystemAmplifier, kCmdSystemLowPass,
                        kCmdSystemBandPass, kCmdSystemVocalTract, kCmdSystemUserDesigned}) {
        // The cancelling answer is set afresh before each command.
        Cancel();
        Command(command);
        EXPECT_EQ(Doc()->title(), title) << command;
        // An exact comparison is right here: a cancelled command must leave the stored number
        // itself alone.
        EXPECT_EQ(Doc()->m_outputPeak, peak) << command;
        EXPECT_EQ(Doc()->m_systemType, 2) << command;
    }
}

// One document goes through the filters in turn. The low-pass stores 800, the band-pass opens with
// 800 as its lower edge and changes the upper one to 1200, and the high-pass then opens with 1200.
TEST_F(TarvixDocument, SystemCommandsShareTheirCutOffs)
{
    AnswerFields({{1004, "800"}});
    Command(kCmdSystemLowPass);
    EXPECT_EQ(Doc()->m_systemType, 3);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Low-pass at 800Hz");
    AnswerWith([](QDialog& d) {
        auto& dlg = static_cast<CNumberDlg&>(d);
        EXPECT_EQ(dlg.Edit(1010)->text(), "800");
        // 2000 is the upper cut-off the document started with, since the low-pass set just the
        // lower one.
        EXPECT_EQ(dlg.Edit(1012)->text(), "2000");
        dlg.Edit(1012)->setText("1200");
    });
    Command(kCmdSystemBandPass);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Band-pass between 800 and 1200Hz");
    AnswerWith([](QDialog& d) { EXPECT_EQ(static_cast<CNumberDlg&>(d).Edit(1006)->text(), "1200"); });
    Command(kCmdSystemHighPass);
    EXPECT_EQ(Doc()->m_systemType, 5);

    AnswerFields({{1019, "-100"}});
    Command(kCmdSystemAmplifier);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Amplifier at -100dB");
    // A gain of -100 dB is a factor of 10^(-100/20) = 0.00001. The tolerance leaves room for
    // rounding in the product.
    EXPECT_NEAR(Doc()->m_outputPeak, Doc()->m_inputPeak * 1e-5, 1e-9);

    // The caption lists the formants in the order 1014, 1016, 1004, which is not the order of the
    // ids.
    AnswerFields({{1014, "700"}, {1016, "1100"}, {1004, "2400"}});
    Command(kCmdSystemVocalTract);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Vowel(700Hz,1100Hz,2400Hz)");
}

// With y[n] = x[n] + 2*y[n-1] a single pulse gives 1, 2, 4, 8 and so on, and the twentieth
// doubling, 1048576, is already beyond the limit of 1000000. The output must be held at the limit
// and one warning shown for one simulation, although output, response and impulse are all
// computed.
TEST_F(TarvixDocument, UnstableUserDesignWarnsOnceAndIsHeld)
{
    platform::MessageBoxCapture boxes;
    // Box 1026 is the coefficient of y[n-1]; the others keep their starting values, so x[n] still
    // counts once.
    AnswerWith([](QDialog& d) { static_cast<CUserDesignDlg&>(d).Edit(1026)->setText("2"); });
    Command(kCmdSystemUserDesigned);
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru User System(y[n]=x[n]+2*y[n-1])");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Warning: User Design Unstable!");
    EXPECT_EQ(boxes.boxes()[0].flags, platform::mb::OkCancel | platform::mb::IconExclamation);
    EXPECT_EQ(Doc()->m_outputPeak, kOutputLimit);
    EXPECT_EQ(Doc()->m_impulse.Length(), 1001);

    // Changing the input simulates again, and so warns again.
    Command(kCmdInputPulse);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

// Loading a file changes the sample rate under a filter chosen earlier. At 8000 Hz half the rate
// is 4000, so the kept cut-off of 5000 lies above it; the dialog did not refuse it because it was
// typed at 12800 Hz, where half the rate is 6400.
TEST_F(TarvixDocument, FiltersBeyondHalfAFilesRateAreHeldWarnedAndRefused)
{
    // A 5000 Hz low-pass chosen at 12800 Hz, then an 8 kHz file: the design cannot hold there.
    AnswerFields({{1004, "5000"}});
    Command(kCmdSystemLowPass);
    ASSERT_EQ(Doc()->m_lowCutoff, 5000);
    WavSpec spec;
    spec.rate = 8000;
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 8000; ++i) samples.push_back(static_cast<std::int16_t>(12000 * std::sin(i * 0.7)));
    const std::string path = TempPath("eight.wav");
    WriteFile(path, WavBytes(spec, Pcm16(samples)));
    platform::FileDialogCapture files;
    platform::MessageBoxCapture boxes;
    files.answer(QString::fromStdString(path));
    Command(kCmdInputFromFile);
    ASSERT_EQ(Doc()->m_sampleRate, 8000);
    // The warning differs from the user design's, as the system at fault is a built-in filter.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.lastText(), "Warning: System Output Limited!");
    EXPECT_EQ(Doc()->m_outputPeak, kOutputLimit);
    Frame()->runIdleUpdates();
    // The pane shows the held peak as a whole number, which also gives the limit's value.
    EXPECT_EQ(Frame()->paneText(2), "Output Peak=1000000");

    // The saved output is scaled to 32000 at the limit, and much of it is held there.
    const std::string saved = TempPath("held.wav");
    files.answer(QString::fromStdString(saved));
    Command(kCmdSaveAudio);
    const auto back = ReadWavFile(saved);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Length(), 8000);
    int atLimit = 0;
    // The samples read back are counted from 1 to the length.
    for (int i = 1; i <= 8000; ++i) {
        ASSERT_LE(std::fabs((*back)[i]), 32000.0) << i;
        // Equality is meant: a held sample is scaled to exactly 32000. More than half of the 8000
        // samples must be there, which one stray peak could not bring about.
        if (std::fabs((*back)[i]) == 32000.0) ++atLimit;
    }
    EXPECT_GT(atLimit, 4000);

    // At 8 kHz the filter dialogs take cut-offs below 4000 Hz only.
    struct Case {
        int command;
        std::vector<std::pair<int, QString>> fields;
        const char* message;  // empty: accepted
    };
    // The three refused cases come first and the accepted 3999 last. In the band-pass case the
    // lower edge of 100 is valid and the upper one of 4000 is not, so neither may be stored.
    const Case cases[] = {
        {kCmdSystemLowPass, {{1004, "4000"}}, "Please enter an integer between 1 and 3999."},
        {kCmdSystemHighPass, {{1006, "4000"}}, "Please enter an integer between 1 and 3999."},
        {kCmdSystemBandPass, {{1010, "100"}, {1012, "4000"}}, "Please enter an integer between 1 and 3999."},
        {kCmdSystemLowPass, {{1004, "3999"}}, ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        AnswerFields(c.fields);
        Command(c.command);
        if (c.message[0] != 0) {
            ASSERT_FALSE(boxes.boxes().empty()) << c.command;
            // The first message is the one compared, in case others follow it.
            EXPECT_EQ(boxes.boxes().front().text, c.message) << c.command;
        }
    }
    EXPECT_EQ(Doc()->m_lowCutoff, 3999);
    // Still the starting value: the 4000 typed for the high-pass and for the band-pass was refused
    // both times.
    EXPECT_EQ(Doc()->m_highCutoff, 2000);
    EXPECT_LE(Doc()->m_outputPeak, kOutputLimit);
}

TEST_F(TarvixDocument, FromFileReadsTheWholeFile)
{
    WavSpec spec;
    spec.channels = 2;
    spec.rate = 8000;
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 5000; ++i) {
        // The left channel climbs from 0 to 9900 in steps of 100 and the right one is silent. The
        // peak of 9900 expected below shows that the left channel is taken as it is; a mean of the
        // two would give 4950.
        frames.push_back(static_cast<std::int16_t>(i % 100 * 100));
        frames.push_back(0);
    }
    const std::string path = TempPath("speech.wav");
    WriteFile(path, WavBytes(spec, Pcm16(frames)));

    platform::FileDialogCapture files;
    platform::MessageBoxCapture boxes;
    files.answer(QString::fromStdString(path));
    Command(kCmdInputFromFile);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].filter, "Audio Files (*.wav)|*.wav||");
    EXPECT_EQ(files.requests()[0].defaultExt, "wav");
    EXPECT_EQ(Doc()->m_inputType, 6);
    EXPECT_EQ(Doc()->m_numSamples, 5000);
    EXPECT_EQ(Doc()->m_sampleRate, 8000);
    EXPECT_EQ(Doc()->m_displayStart, 0.0);
    // 5000 frames at 8000 Hz last 0.625 s, and the window covers the whole file.
    EXPECT_EQ(Doc()->m_displayEnd, 0.625);
    EXPECT_EQ(Doc()->m_output.Length(), 5000);
    EXPECT_EQ(Doc()->m_inputPeak, 9900.0);
    EXPECT_EQ(Doc()->title(), QString::fromStdString("Audio from " + path + " thru Resonator(1000Hz,100Hz)"));

    // A system command keeps the file input; an unreadable file changes nothing and says nothing.
    AnswerFields({{1004, "1000"}});
    Command(kCmdSystemLowPass);
    EXPECT_EQ(Doc()->m_numSamples, 5000);
    const std::string bad = TempPath("bad.wav");
    // A RIFF header with no chunk after it, so there is neither a format nor data to read.
    WriteFile(bad, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    files.answer(QString::fromStdString(bad));
    Command(kCmdInputFromFile);
    EXPECT_EQ(Doc()->m_numSamples, 5000);
    EXPECT_EQ(Doc()->m_inputType, 6);
    EXPECT_EQ(Doc()->m_inputCaption, QString::fromStdString("Audio from " + path));
    // The chosen name is remembered even though reading failed, while the caption still names the
    // file in use.
    EXPECT_EQ(Doc()->m_fileName, QString::fromStdString(bad));
    EXPECT_TRUE(boxes.boxes().empty());

    // The next dialog starts at the last file chosen; File New keeps it.
    Command(platform::cmd::FileNew);
    EXPECT_EQ(Doc()->m_numSamples, 12800);
    // An empty answer chooses no file; the request is still recorded, and its starting name is
    // what the test is after.
    files.answer({});
    Command(kCmdInputFromFile);
    EXPECT_EQ(files.requests().back().initialName, QString::fromStdString(bad));
}

// At 1 or 2 Hz the filter dialogs would take no cut-off at all: such a file is refused with a
// message and the input stays as it was. From 3 Hz a 1 Hz cut-off can be set, and the rate is
// the file's own (93 Hz, whose period's reciprocal falls just below 93).
TEST_F(TarvixDocument, FromFileRefusesRatesNoFilterCanTake)
{
    platform::FileDialogCapture files;
    platform::MessageBoxCapture boxes;
    for (std::uint32_t rate : {1u, 2u}) {
        SCOPED_TRACE(rate);
        WavSpec spec;
        spec.rate = rate;
        const std::string path = TempPath("slow" + std::to_string(rate) + ".wav");
        WriteFile(path, WavBytes(spec, Pcm16({1000, -1000, 500, 250, 0, 8})));
        // Clears the boxes of the round before, so that the count of one below belongs to this
        // rate.
        boxes.clear();
        files.answer(QString::fromStdString(path));
        Command(kCmdInputFromFile);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.lastText(), QStringLiteral("The file's sample rate of %1 Hz is too low: the filters need a "
                                                   "rate of at least 3 Hz.")
                                        .arg(rate));
        // The sine and its 12800 samples are still in place, so the file was turned down before it
        // replaced anything.
        EXPECT_EQ(Doc()->m_inputType, 1);
        EXPECT_EQ(Doc()->m_sampleRate, 12800);
        EXPECT_EQ(Doc()->m_numSamples, 12800);
        EXPECT_EQ(Doc()->m_input.Length(), 12800);
        EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Resonator(1000Hz,100Hz)");
    }

    struct Case {
        std::uint32_t rate;
        const char* tooHigh;  // the first cut-off the low-pass dialog refuses
        const char* message;
    };
    // The highest cut-off is the largest whole number below half the rate: 1 for 3 Hz, where half
    // is 1.5, and 46 for 93 Hz, where half is 46.5.
    const Case cases[] = {
        {3, "2", "Please enter an integer between 1 and 1."},
        {93, "47", "Please enter an integer between 1 and 46."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        WavSpec spec;
        spec.rate = c.rate;
        const std::string path = TempPath("rate" + std::to_string(c.rate) + ".wav");
        WriteFile(path, WavBytes(spec, Pcm16({1000, -1000, 500, 250, 0, 8})));
        boxes.clear();
        files.answer(QString::fromStdString(path));
        Command(kCmdInputFromFile);
        EXPECT_EQ(Doc()->m_inputType, 6);
        // Compared as a whole number, so a rate that was cut down to 92 on the way would fail
        // here.
        EXPECT_EQ(Doc()->m_sampleRate, static_cast<int>(c.rate));
        EXPECT_EQ(Doc()->m_numSamples, 6);
        // Loading may have shown a warning about the system in use, so the boxes are emptied
        // before the dialog is tried.
        boxes.clear();
        AnswerFields({{1004, c.tooHigh}});
        Command(kCmdSystemLowPass);
        ASSERT_FALSE(boxes.boxes().empty());
        EXPECT_EQ(boxes.boxes().front().text, c.message);
        boxes.clear();
        AnswerFields({{1004, "1"}});
        Command(kCmdSystemLowPass);
        EXPECT_EQ(Doc()->m_lowCutoff, 1);
        EXPECT_EQ(Doc()->m_systemType, kSystemLowPass);
    }
}

// Changes something of each kind first, so that File New has work to do: the resonator's numbers,
// a user coefficient, the input and the file name. The pulse moves the window to 0, which makes
// the return to 0.1 visible.
TEST_F(TarvixDocument, NewResetsAllButTheUserSystemAndTheFile)
{
    AnswerFields({{1008, "2000"}, {1002, "300"}});
    Command(kCmdSystemResonator);
    AnswerWith([](QDialog& d) { static_cast<CUserDesignDlg&>(d).Edit(1027)->setText("-0.25"); });
    Command(kCmdSystemUserDesigned);
    Command(kCmdInputPulse);
    // Set directly, since the name alone matters here and no file need exist.
    Doc()->m_fileName = "/somewhere/a.wav";
    Command(platform::cmd::FileNew);
    EXPECT_EQ(Doc()->m_inputType, 1);
    EXPECT_EQ(Doc()->m_systemType, 2);
    EXPECT_EQ(Doc()->m_resonatorFreq, 1000);
    EXPECT_EQ(Doc()->m_resonatorBandwidth, 100);
    EXPECT_EQ(Doc()->m_displayStart, 0.1);
    // Box 1027 is the coefficient of y[n-2], at index 1.
    EXPECT_EQ(Doc()->m_yCoef[1], -0.25);
    EXPECT_EQ(Doc()->m_fileName, "/somewhere/a.wav");
    EXPECT_EQ(Doc()->title(), "Sinewave at 1000Hz thru Resonator(1000Hz,100Hz)");
}

TEST_F(TarvixDocument, SaveAudioWritesTheScaledOutput)
{
    // At 0 dB the factor is 1, so the output equals the input sine and its size in the file comes
    // from the scaling alone.
    AnswerFields({{1019, "0"}});
    Command(kCmdSystemAmplifier);
    platform::FileDialogCapture files;
    platform::MessageBoxCapture boxes;
    const std::string path = TempPath("saved.wav");
    std::filesystem::remove(path);  // the run's folder may hold it from an earlier repetition
    files.answer(QString::fromStdString(path));
    Command(kCmdSaveAudio);
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_TRUE(files.requests()[0].save);
    EXPECT_EQ(files.requests()[0].filter, "WAV Files (*.wav)|*.wav||");
    const auto bytes = ReadFile(path);
    // 12800 samples of two bytes take 25600 bytes; the other 46 are the headers.
    ASSERT_EQ(bytes.size(), 25646u);
    const auto back = ReadWavFile(path);
    ASSERT_TRUE(back);
    double peak = 0;
    for (int i = 1; i <= 12800; ++i) peak = std::max(peak, std::fabs((*back)[i]));
    // The largest sample lands on 32000 exactly, whatever the output's own peak was.
    EXPECT_EQ(peak, 32000.0);
    EXPECT_TRUE(boxes.boxes().empty());

    // A path that cannot be created, and one that cannot take the data.
    files.answer(QString::fromStdString(TempPath("missing/folder/x.wav")));
    Command(kCmdSaveAudio);
    EXPECT_EQ(boxes.lastText(), "Failed to open file");
    EXPECT_EQ(boxes.boxes().back().flags & platform::mb::IconMask, platform::mb::IconExclamation);
    boxes.clear();
    // A full disk at the first write: the message, and the file saved before stays whole.
    const auto saved = ReadFile(path);
    files.answer(QString::fromStdString(path));
    savefile::faults::arm(1, savefile::faults::Action::Fail, ENOSPC);
    Command(kCmdSaveAudio);
    // Disarmed at once, so that the forced failure cannot reach later file work in this process.
    savefile::faults::disarm();
    EXPECT_EQ(boxes.lastText(), "Write error on file");
    EXPECT_EQ(ReadFile(path), saved);
}

// Covers both replay commands and then a silent output. The signals land in the fixture's list in
// the order of the commands, the input first.
TEST_F(TarvixDocument, ReplayCommandsPlayAtAPeakOf32000)
{
    Command(kCmdInputPulse);
    Command(kCmdReplayInput);
    Command(kCmdReplayOutput);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].Length(), 12800);
    EXPECT_DOUBLE_EQ(played[0].Rate(), 12800.0);
    // The replay signal counts from 0, so the document's fifth sample is at index 4.
    EXPECT_EQ(played[0][4], 32000);  // the pulse at sample 5
    EXPECT_EQ(LargestMagnitude(played[1]), 32000);

    AnswerFields({{1019, "0"}});
    Command(kCmdSystemAmplifier);
    // No command gives a silent input, so the samples are cleared by hand and the simulation is
    // run directly. With a gain of 0 dB the output is then zero as well, and its peak of 0 leaves
    // nothing to scale up to 32000.
    for (int i = 1; i <= 12800; ++i) Doc()->m_input[i] = 0.0;
    Doc()->Simulate();
    Command(kCmdReplayOutput);
    EXPECT_EQ(LargestMagnitude(played.back()), 0) << "a silent output plays silence";
}

}  // namespace
}  // namespace tarvix::test
