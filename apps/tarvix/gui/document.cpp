/*
 * Holds the workbench's settings, its input and the results computed from them, and answers the
 * menu commands that change them. A typical handler fills a dialog from the members, leaves
 * everything as it was on cancel, and otherwise stores the new values and calls SelectGenerated or
 * SelectSystem. Both end in Refresh, which runs the input through the system and then updates the
 * views. The sampling rate and the number of samples are shared by generation, simulation, saving
 * and the filter dialogs, so they must describe m_input whenever Simulate runs.
 */
#include "document.h"

#include <QApplication>
#include <QCursor>

#include <cmath>

#include "generators.h"
#include "ids.h"
#include "paramdlgs.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "platform/messagebox.h"
#include "replayer.h"
#include "replaysignals.h"
#include "userdesigndlg.h"
#include "wavinput.h"
#include "wavwriter.h"

namespace tarvix {

namespace {

// The wait cursor while the output is computed.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on every way out. The cast yields null where there is no QApplication, and the
    // cursor is then left alone.
    WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CTarvixDoc::CTarvixDoc()
{
    addCommand(kCmdInputSine, [this] { OnInputSine(); });
    addCommand(kCmdInputPulse, [this] { OnInputPulse(); });
    addCommand(kCmdInputPulseTrain, [this] { OnInputPulseTrain(); });
    addCommand(kCmdInputSawtooth, [this] { OnInputSawtooth(); });
    addCommand(kCmdInputWhiteNoise, [this] { OnInputWhiteNoise(); });
    addCommand(kCmdInputFromFile, [this] { OnInputFromFile(); });
    addCommand(kCmdSystemAmplifier, [this] { OnSystemAmplifier(); });
    addCommand(kCmdSystemResonator, [this] { OnSystemResonator(); });
    addCommand(kCmdSystemLowPass, [this] { OnSystemLowPass(); });
    addCommand(kCmdSystemBandPass, [this] { OnSystemBandPass(); });
    addCommand(kCmdSystemHighPass, [this] { OnSystemHighPass(); });
    addCommand(kCmdSystemVocalTract, [this] { OnSystemVocalTract(); });
    addCommand(kCmdSystemUserDesigned, [this] { OnSystemUserDesigned(); });
    addCommand(kCmdSaveAudio, [this] { OnSaveAudio(); });
    addCommand(kCmdReplayInput, [this] { OnReplayInput(); });
    addCommand(kCmdReplayOutput, [this] { OnReplayOutput(); });
    // The input comes first, since Simulate reads it. A document thus holds a computed output from
    // construction on.
    GenerateInput();
    Simulate();
}

bool CTarvixDoc::onNewDocument()
{
    if (!platform::Document::onNewDocument()) return false;
    m_lowCutoff = 500;
    m_formant1 = 500;
    // 12800 samples at 12800 Hz make one second of signal; the display times below are seconds
    // within it.
    m_sampleRate = m_numSamples = 12800;
    m_sineFreq = 1000;
    m_resonatorFreq = 1000;
    m_displayEnd = 0.2;
    m_displayStart = 0.1;
    m_repetitionFreq = 100;
    m_resonatorBandwidth = 100;
    m_highCutoff = 2000;
    m_formant2 = 1500;
    m_formant3 = 2500;
    // This must be set before GenerateInput, which returns at once for a file input and would keep
    // the old file's samples.
    m_inputType = kInputSine;
    m_systemType = kSystemResonator;
    m_gainDb = 0;
    m_inputCaption.clear();
    m_caption.clear();
    GenerateInput();
    Simulate();
    return true;
}

void CTarvixDoc::GenerateInput()
{
    // File samples are already in m_input and cannot be generated again.
    if (m_inputType == kInputFile) return;
    GeneratorSettings settings;
    settings.inputType = m_inputType;
    settings.numSamples = m_numSamples;
    settings.sampleRate = m_sampleRate;
    settings.sineFreq = m_sineFreq;
    settings.repetitionFreq = m_repetitionFreq;
    // The qualifier is needed: inside the class, the plain name would find this member function
    // instead of the free one.
    GeneratedInput in = tarvix::GenerateInput(settings, m_random);
    m_input = in.wave;
    m_inputCaption = QString::fromStdString(in.caption);
}

SystemSettings CTarvixDoc::System() const
{
    SystemSettings s;
    s.systemType = m_systemType;
    s.gainDb = m_gainDb;
    s.resonatorFreq = m_resonatorFreq;
    s.resonatorBandwidth = m_resonatorBandwidth;
    s.lowCutoff = m_lowCutoff;
    s.highCutoff = m_highCutoff;
    s.formant1 = m_formant1;
    s.formant2 = m_formant2;
    s.formant3 = m_formant3;
    // The length copied is that of the member arrays, so they may hold no more than the four and
    // three places of SystemSettings.
    std::copy(std::begin(m_xCoef), std::end(m_xCoef), s.xCoef);
    std::copy(std::begin(m_yCoef), std::end(m_yCoef), s.yCoef);
    return s;
}

void CTarvixDoc::Simulate()
{
    WaitCursor wait;
    SimulationResult r = tarvix::Simulate(System(), m_input, m_numSamples, m_sampleRate);
    m_response = r.response;
    m_output = r.output;
    m_impulse = r.impulse;
    m_inputPeak = r.inputPeak;
    m_outputPeak = r.outputPeak;
    // The caption is rebuilt from the input's part each time; appending to m_caption would pile up
    // one system description per run.
    m_caption = m_inputCaption + QString::fromStdString(r.description);
    setTitle(m_caption);
    // The results are already stored when the warning appears, and the answer is not looked at, so
    // OK and Cancel do the same. Only a user design is called unstable; for the other systems the
    // warning just says that the output was limited.
    if (r.limited)
        platform::messageBox(m_systemType == kSystemUserDesigned ? QStringLiteral("Warning: User Design Unstable!")
                                                                 : QStringLiteral("Warning: System Output Limited!"),
                             {}, platform::mb::OkCancel | platform::mb::IconExclamation);
}

void CTarvixDoc::Refresh()
{
    // The new results must be in place before the views are told to update.
    Simulate();
    updateAllViews(nullptr, 0);
}

void CTarvixDoc::SelectGenerated(int inputType, double displayStart, double displayEnd)
{
    m_inputType = inputType;
    // A file input may have left another rate and length, so the generated signals go back to one
    // second at 12800 Hz. Filter cut-offs are not adjusted: one of 10000 Hz chosen for a 48000 Hz
    // file then lies above the new half rate of 6400 Hz, a case the simulation's output limit
    // covers.
    m_sampleRate = m_numSamples = 12800;
    m_displayStart = displayStart;
    m_displayEnd = displayEnd;
    GenerateInput();
    Refresh();
}

void CTarvixDoc::OnInputSine()
{
    CSineDlg dlg(frame());
    dlg.SetFrequency(m_sineFreq);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_sineFreq = dlg.Frequency();
    // The window of 0.1 s holds 1280 samples, or 100 periods of a 1000 Hz sine.
    SelectGenerated(kInputSine, 0.1, 0.2);
}

// The window is the first 0.01 s, 128 samples, against 1280 for the other generated inputs.
void CTarvixDoc::OnInputPulse() { SelectGenerated(kInputPulse, 0.0, 0.01); }

void CTarvixDoc::OnInputPulseTrain()
{
    CPulseTrainDlg dlg(frame());
    dlg.SetFrequency(m_repetitionFreq);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_repetitionFreq = dlg.Frequency();
    SelectGenerated(kInputPulseTrain, 0.1, 0.2);
}

void CTarvixDoc::OnInputSawtooth()
{
    CSawtoothDlg dlg(frame());
    // The repetition frequency is shared with the pulse train, so a value accepted in one dialog
    // is what the other opens with.
    dlg.SetFrequency(m_repetitionFreq);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_repetitionFreq = dlg.Frequency();
    SelectGenerated(kInputSawtooth, 0.1, 0.2);
}

void CTarvixDoc::OnInputWhiteNoise() { SelectGenerated(kInputWhiteNoise, 0.1, 0.2); }

void CTarvixDoc::OnInputFromFile()
{
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("Audio Files (*.wav)|*.wav||");
    request.defaultExt = QStringLiteral("wav");
    request.initialName = m_fileName;
    const auto path = platform::getOpenFileName(request, frame());
    if (!path) return;
    m_fileName = *path;
    // After a failed read the former input, rate, caption and system output all stay in use.
    if (!ReadWavFile(m_fileName)) return;
    // The file's whole-hertz rate: the wave holds its period, whose reciprocal can fall just below
    // the rate (1 / (1 / 93.0) < 93).
    m_sampleRate = static_cast<int>(std::lround(m_input.Rate()));
    // Length and rate both come from the wave and must be set before the display end: 22050
    // samples at 44100 Hz show as 0 to 0.5 s.
    m_numSamples = m_input.Length();
    m_displayStart = 0.0;
    m_displayEnd = static_cast<double>(m_numSamples) / m_sampleRate;
    m_inputType = kInputFile;
    m_inputCaption = QStringLiteral("Audio from %1").arg(m_fileName);
    // SelectGenerated would put the rate and length back to 12800, so the file path calls Refresh
    // directly.
    Refresh();
}

bool CTarvixDoc::ReadWavFile(const QString& path)
{
    // An unreadable file gives false without a message; only a rate that is too low is explained
    // to the user.
    auto wave = tarvix::ReadWavFile(path.toStdString());
    if (!wave) return false;
    // Rounding matters at the limit: a rate of 3 Hz read back slightly below 3 would be refused if
    // truncated. At 3 Hz, half the rate is 1.5, which leaves 1 Hz as a cut-off.
    const long rate = std::lround(wave->Rate());
    if (rate < tarvix::kMinFileRate) {
        platform::messageBox(QStringLiteral("The file's sample rate of %1 Hz is too low: the filters need a rate of "
                                            "at least %2 Hz.")
                                 .arg(rate)
                                 .arg(tarvix::kMinFileRate),
                             {}, platform::mb::IconExclamation);
        return false;
    }
    // m_input is replaced only after both checks, so a refused file does not disturb it.
    m_input = *wave;
    return true;
}

void CTarvixDoc::WriteWavFile(const QString& path)
{
    // Passing the output's own peak scales the saved file to a largest magnitude of 32000, however
    // quiet or loud the output is. Success is silent.
    switch (tarvix::WriteWavFile(path.toStdString(), m_output, m_numSamples, m_sampleRate, m_outputPeak)) {
    case WavWriteResult::OpenFailed:
        platform::messageBox(QStringLiteral("Failed to open file"), {}, platform::mb::IconExclamation);
        break;
    case WavWriteResult::WriteFailed:
        platform::messageBox(QStringLiteral("Write error on file"), {}, platform::mb::IconExclamation);
        break;
    case WavWriteResult::Written:
        break;
    }
}

void CTarvixDoc::OnSaveAudio()
{
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("WAV Files (*.wav)|*.wav||");
    request.defaultExt = QStringLiteral("wav");
    request.overwritePrompt = true;
    const auto path = platform::getSaveFileName(request, frame());
    // The file the user confirmed is replaced only by a whole new one.
    if (path) WriteWavFile(*path);
}

void CTarvixDoc::SelectSystem(int systemType)
{
    // The input stays as it is; only its passage through the system is computed again.
    m_systemType = systemType;
    Refresh();
}

void CTarvixDoc::OnSystemAmplifier()
{
    CAmplifierDlg dlg(frame());
    dlg.SetGain(m_gainDb);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_gainDb = dlg.Gain();
    SelectSystem(kSystemAmplifier);
}

void CTarvixDoc::OnSystemResonator()
{
    CResonatorDlg dlg(frame());
    dlg.SetResonance(m_resonatorFreq, m_resonatorBandwidth);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_resonatorFreq = dlg.Frequency();
    m_resonatorBandwidth = dlg.Bandwidth();
    SelectSystem(kSystemResonator);
}

void CTarvixDoc::OnSystemLowPass()
{
    CLowPassDlg dlg(frame());
    // Dividing by 2.0 keeps the half hertz of an odd rate: 11025 Hz gives a bound of 5512.5, so
    // 5512 lies below it, while an integer 5512 would rule it out.
    dlg.AcceptBelow(m_sampleRate / 2.0);
    dlg.SetCutoff(m_lowCutoff);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_lowCutoff = dlg.Cutoff();
    SelectSystem(kSystemLowPass);
}

void CTarvixDoc::OnSystemBandPass()
{
    CBandPassDlg dlg(frame());
    dlg.AcceptBelow(m_sampleRate / 2.0);
    // The edges are shared with the low-pass and high-pass settings: accepting 300 and 3400 here
    // makes those dialogs open at 300 and 3400.
    dlg.SetEdges(m_lowCutoff, m_highCutoff);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_lowCutoff = dlg.LowEdge();
    m_highCutoff = dlg.HighEdge();
    SelectSystem(kSystemBandPass);
}

void CTarvixDoc::OnSystemHighPass()
{
    CHighPassDlg dlg(frame());
    dlg.AcceptBelow(m_sampleRate / 2.0);
    dlg.SetCutoff(m_highCutoff);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_highCutoff = dlg.Cutoff();
    SelectSystem(kSystemHighPass);
}

void CTarvixDoc::OnSystemVocalTract()
{
    CVowelDlg dlg(frame());
    // Formants are numbered from 1 in the dialog, matching the member names.
    dlg.SetFormant(1, m_formant1);
    dlg.SetFormant(2, m_formant2);
    dlg.SetFormant(3, m_formant3);
    if (dlg.DoModal() != QDialog::Accepted) return;
    m_formant1 = dlg.Formant(1);
    m_formant2 = dlg.Formant(2);
    m_formant3 = dlg.Formant(3);
    SelectSystem(kSystemVocalTract);
}

void CTarvixDoc::OnSystemUserDesigned()
{
    CUserDesignDlg dlg(frame());
    // The dialog edits its own copy of the coefficients, and they come back only when it is
    // accepted, so a cancelled edit cannot reach the next simulation.
    std::copy(std::begin(m_xCoef), std::end(m_xCoef), dlg.xCoef);
    std::copy(std::begin(m_yCoef), std::end(m_yCoef), dlg.yCoef);
    if (dlg.DoModal() != QDialog::Accepted) return;
    std::copy(std::begin(dlg.xCoef), std::end(dlg.xCoef), m_xCoef);
    std::copy(std::begin(dlg.yCoef), std::end(dlg.yCoef), m_yCoef);
    SelectSystem(kSystemUserDesigned);
}

// The stored peak belongs to this input, since the commands that change m_input end in a Simulate,
// which measures it again.
void CTarvixDoc::OnReplayInput() { PlaySignal(ScaledForReplay(m_input, m_numSamples, m_inputPeak)); }

// Input and output are each scaled by their own peak, so the gain between them is not passed on to
// the replay.
void CTarvixDoc::OnReplayOutput() { PlaySignal(ScaledForReplay(m_output, m_numSamples, m_outputPeak)); }

}  // namespace tarvix
