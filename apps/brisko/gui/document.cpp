#include "document.h"

#include "app.h"
#include "platform/modaldialog.h"
#include "ids.h"
#include "optiondlg.h"
#include "optionrules.h"
#include "platform/mainframe.h"
#include "platform/view.h"

namespace brisko {

namespace {
constexpr int kBuffers = 4;
Settings& appSettings() { return CBriskoApp::get()->settings; }
}  // namespace

CBriskoDoc::CBriskoDoc()
    : recorder_(std::make_unique<CRecord>(kBuffers, appSettings().FFTSize)),
      left_(kMaxFftSize, 0),
      right_(kMaxFftSize, 0) {
  addCommand(kCmdOptions, [this] { OnOptions(); });
  // Save and Save As write nothing and ask for nothing: brisko keeps no data in files.
  addCommand(platform::cmd::FileSave, [] {});
  addCommand(platform::cmd::FileSaveAs, [] {});
}

CBriskoDoc::~CBriskoDoc() { recorder_->Close(); }

void CBriskoDoc::OnOptions() {
  Settings& s = appSettings();
  COptionDlg dialog(frame());
  dialog.setFields(optionFieldsFor(s));
  if (platform::runModal(dialog) == QDialog::Accepted) {
    s = applyOptionFields(dialog.fields(), s);
    recorder_->AllocBuffers(s.FFTSize);
  }
  smoothingReset = true;
  updateAllViews(nullptr);
}

void CBriskoDoc::OnStart(platform::View* view) {
  recorder_->Open(view, appSettings().SampleRate);
  updateAllViews(nullptr);
}

void CBriskoDoc::OnPause() { recorder_->Close(); }

void CBriskoDoc::OnChar(platform::View* view, const QString& text) {
  if (text != QStringLiteral(" ")) return;
  if (recorder_->state() == CRecord::kRecording)
    recorder_->Close();
  else
    recorder_->Open(view, appSettings().SampleRate);
}

void CBriskoDoc::OnWimData(const platform::WaveCompletion& completion) {
  if (!recorder_->IsLive(completion)) return;
  const int n = appSettings().FFTSize;
  recorder_->CopyChannel(left_.data(), ChannelLeft, n);
  recorder_->CopyChannel(right_.data(), ChannelRight, n);
  recorder_->Requeue();
  updateAllViews(nullptr);
}

}  // namespace brisko
