#pragma once
// CTarvixDoc: everything the workbench shows. The input signal and its generator settings, the
// current system and its settings, and what Simulate makes of them: the frequency and impulse
// responses, the output, the peaks and the descriptions. It also runs the commands of the
// Display (Save Audio), Input, System and Replay menus.
//
// Lifecycle: the framework makes the one document at start-up (the constructor generates the
// 1000 Hz sine and passes it through the resonator) and File New resets it (OnNewDocument).
// Every input or system command replaces its part, runs Simulate and updates the views, so
// input, output and responses always belong together. The document is never modified and has
// no file form. User-interface thread only.

#include <QString>

#include "platform/document.h"
#include "randomsource.h"
#include "sigclass/signals.h"
#include "simulation.h"

namespace tarvix {

class CTarvixDoc : public platform::Document {
public:
    CTarvixDoc();

    bool onNewDocument() override;

    // Builds the input of m_inputType (nothing for a file input).
    void GenerateInput();
    // Passes the input through the current system (see simulation.h); sets the title.
    void Simulate();
    // Reads a WAV file into m_input; false (nothing changed) when it cannot be read, or when its
    // rate is below tarvix::kMinFileRate (with a message: no filter could be set at that rate).
    bool ReadWavFile(const QString& path);
    // Writes the output as a WAV file; shows "Failed to open file" or "Write error on file".
    void WriteWavFile(const QString& path);

    // Command handlers.
    void OnInputSine();
    void OnInputPulse();
    void OnInputPulseTrain();
    void OnInputSawtooth();
    void OnInputWhiteNoise();
    void OnInputFromFile();
    void OnSystemAmplifier();
    void OnSystemResonator();
    void OnSystemLowPass();
    void OnSystemBandPass();
    void OnSystemHighPass();
    void OnSystemVocalTract();
    void OnSystemUserDesigned();
    void OnSaveAudio();
    void OnReplayInput();
    void OnReplayOutput();

    // The settings of the current system, as Simulate reads them.
    SystemSettings System() const;

    double m_displayEnd = 0.2;
    double m_displayStart = 0.1;
    int m_numSamples = 12800;
    sigclass::Waveform m_input{1, 20000};
    sigclass::Waveform m_output{1, 20000};
    sigclass::Waveform m_impulse{1, 20000};
    sigclass::Spectrum m_response{1, 1.0};
    QString m_inputCaption;
    QString m_caption;
    double m_inputPeak = 0.0;
    double m_outputPeak = 0.0;
    int m_formant3 = 2500;
    int m_formant2 = 1500;
    int m_formant1 = 500;
    int m_resonatorFreq = 1000;
    int m_highCutoff = 2000;
    int m_resonatorBandwidth = 100;
    int m_lowCutoff = 500;
    int m_repetitionFreq = 100;
    int m_sineFreq = 1000;
    int m_systemType = kSystemResonator;
    int m_inputType = 1;
    int m_sampleRate = 12800;
    int m_gainDb = 0;
    double m_xCoef[4] = {1.0, 0.0, 0.0, 0.0};
    double m_yCoef[3] = {0.0, 0.0, 0.0};
    QString m_fileName;  // the last audio file chosen with From File (no length limit)

private:
    // A generated input of this type: rate and count 12800, the display window, then the
    // input, the simulation and the views.
    void SelectGenerated(int inputType, double displayStart, double displayEnd);
    // After a system dialog's OK: the type, the simulation and the views.
    void SelectSystem(int systemType);
    void Refresh();

    RandomSource m_random;
};

}  // namespace tarvix
