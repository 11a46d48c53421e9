/*
 * Connects the signal commands and file opening to the document's SignalSource. One table pairs
 * command ids with signal types and serves both directions: the constructor registers a handler
 * per row, and SelectSignalByName searches it by type.
 */
#include "document.h"

#include <QFileInfo>

#include "ids.h"
#include "platform/messagebox.h"
#include "signalwav.h"

namespace lamello {

namespace {
// A new signal needs a row here; without one it has neither a handler nor a way to be chosen by
// name.
struct SignalCommand {
  platform::CommandId id;
  int type;
};
constexpr SignalCommand kSignalCommands[] = {
    {kCmdSinewave, kSinewave},     {kCmdTwoSinewaves, kTwoSinewaves}, {kCmdWhiteNoise, kWhiteNoise},
    {kCmdPulse, kPulse},           {kCmdPulseTrain, kPulseTrain},     {kCmdVowelI, kVowelI},
    {kCmdVowelA, kVowelA},         {kCmdSquareWave, kSquareWave},     {kCmdSawtooth, kSawtooth},
    {kCmdSawtoothNoH1, kSawtoothNoH1},
};
}  // namespace

CLamelloDoc::CLamelloDoc() {
  for (const SignalCommand& c : kSignalCommands) {
    // The type is captured by value, so the handler does not depend on the loop's reference.
    addCommand(c.id, [this, type = c.type] { source_.SetSignalType(type); });
  }
}

void CLamelloDoc::SelectSignalByName(const QString& name) {
  const int type = SignalSource::TypeForName(name.toStdString());
  for (const SignalCommand& c : kSignalCommands) {
    // Goes through the command instead of calling SetSignalType, so a choice by name takes the
    // same path as the command itself.
    if (c.type == type) onCommand(c.id);
  }
}

bool CLamelloDoc::onNewDocument() {
  if (!platform::Document::onNewDocument()) return false;
  source_.setFileSamples(SignalSource::NewDocumentTone());
  source_.setName({});
  return true;
}

bool CLamelloDoc::onOpenDocument(const QString& path) {
  // Read completely into a local result first, so a failure returns before the source is touched.
  WavSignal wav = ReadSignalWav(path.toStdString());
  if (wav.status != WavStatus::Ok) {
    const std::string message = WavMessage(wav.status, path.toStdString());
    if (!message.empty()) {
      platform::messageBox(QString::fromStdString(message), {}, platform::mb::Ok | platform::mb::IconWarning);
    }
    return false;  // the samples playing so far stay
  }
  // The swap is taken under the source's lock, so a worker pass may be running meanwhile.
  source_.setFileSamples(std::move(wav.samples));
  source_.setName(QFileInfo(path).fileName().toStdString());
  // Selected last, when the new samples and name are already in place.
  source_.SetSignalType(kFile);
  return true;
}

}  // namespace lamello
