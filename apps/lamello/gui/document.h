#pragma once
// CLamelloDoc: lamello's document, the source of the simulation's input signal (a SignalSource),
// with the ten signal commands and the WAV reader of the File signal. It keeps nothing in files:
// Save writes nothing.
//
// Lifecycle: the framework makes it once; New fills the File signal with a 1 kHz tone, Open reads
// a WAV file into it and selects File. The view's worker thread draws samples through source();
// everything else runs on the user-interface thread.

#include <QString>

#include "platform/document.h"
#include "signalsource.h"

namespace lamello {

class CLamelloDoc : public platform::Document {
 public:
  CLamelloDoc();

  bool onNewDocument() override;
  bool onOpenDocument(const QString& path) override;

  SignalSource& source() { return source_; }
  double NextSample() { return source_.NextSample(); }
  void Restart() { source_.Restart(); }
  void StepFrequency(int direction) { source_.StepFrequency(direction); }
  void StepAmplitude(int direction) { source_.StepAmplitude(direction); }
  double GetFrequency() const { return source_.GetFrequency(); }
  double GetAmplitudeDb() const { return source_.GetAmplitudeDb(); }
  int GetLoudness() const { return source_.GetLoudness(); }
  void SetLoudness(int loudness) { source_.SetLoudness(loudness); }
  QString GetSignalName() const { return QString::fromStdString(source_.GetSignalName()); }
  // The toolbar combo's texts: runs the matching signal command; unknown texts select Sinewave.
  void SelectSignalByName(const QString& name);
  int signalType() const { return source_.signalType(); }

 private:
  SignalSource source_;
};

}  // namespace lamello
