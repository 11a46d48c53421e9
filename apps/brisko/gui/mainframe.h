#pragma once
// CMainFrame: brisko's main window. A two-row splitter holds the waveform pane over the analysis
// pane; the status bar shows four readouts that the panes write (frequency, level, time, RMS); the
// window placement and row heights are kept in the profile section "position".
//
// Lifecycle: made by the framework at start-up; onCreate builds the menu, accelerators and status
// bar and restores the placement; onCreateClient makes the panes with the row heights (and the
// layout of the command line); onDestroy saves placement and row heights. User-interface thread.

#include <string>

#include <QString>

#include "analysis.h"
#include "platform/mainframe.h"

namespace brisko {

class CBriskoView;
class CRtwaveView;

class CMainFrame : public platform::MainFrame {
 public:
  CMainFrame();

  CRtwaveView* waveView() const { return waveView_; }
  CBriskoView* analysisView() const { return analysisView_; }

  // The readout texts; the status panes show them at the next idle update.
  void setAnalysisReadout(const Readout& r);
  void setTimeText(const std::string& text) { timeText_ = QString::fromStdString(text); }
  void setRmsText(const std::string& text) { rmsText_ = QString::fromStdString(text); }
  const QString& frequencyText() const { return frequencyText_; }
  const QString& levelText() const { return levelText_; }
  const QString& timeText() const { return timeText_; }
  const QString& rmsText() const { return rmsText_; }

 protected:
  bool onCreate() override;
  bool onCreateClient() override;
  void onDestroy() override;

 private:
  // F6 and Shift+F6: the keyboard focus and the commands move to the next or previous shown pane.
  void cyclePane(int step);

  CRtwaveView* waveView_ = nullptr;
  CBriskoView* analysisView_ = nullptr;
  QString frequencyText_, levelText_, timeText_, rmsText_;
};

}  // namespace brisko
