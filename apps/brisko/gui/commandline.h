#pragma once
// COption: brisko's command line. Only flag words count: one beginning with "w" asks for the
// waveform row alone, one beginning with "s" for the analysis row alone. Flags start with "-", or
// with "/" when the word holds no other "/" (so "/w" is a flag and "/home/a.wav" a file name). File
// names are ignored: brisko always starts with a new, empty document.

#include "platform/application.h"

namespace brisko {

class COption : public platform::CommandLineInfo {
 public:
  COption() { shellCommand = ShellCommand::FileNew; }
  void parseParam(const QString& param, bool isFlag, bool isLast) override;

  bool waveformOnly = false;
  bool analysisOnly = false;
};

}  // namespace brisko
