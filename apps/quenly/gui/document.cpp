/*
 * Ties capture, settings and the two-track state together for both panes. The constructor loads
 * the profile, giving the pitch range to the application and keeping the rest, and registers the
 * commands. Filled buffers come in through OnWimData, which splits them into the channel arrays
 * and announces them with a hint. Changes of state are announced without that hint, so the pitch
 * view redraws but analyses nothing.
 */
#include "document.h"

#include "app.h"
#include "platform/modaldialog.h"
#include "ids.h"
#include "platform/mainframe.h"
#include "platform/view.h"
#include "preferencesdlg.h"

namespace quenly {

namespace {
constexpr int kBuffers = 2;
const QString kPreferences = QStringLiteral("Preferences");
const QString kConfig = QStringLiteral("Config");
constexpr int kChannelLeft = 1, kChannelRight = 2;
}  // namespace

CQuenlyDoc::CQuenlyDoc() : recorder_(std::make_unique<CRecord>(kBuffers, kBufferFrames)) {
  CQuenlyApp* app = CQuenlyApp::get();
  const platform::Profile& p = app->profile();
  // Anything stored other than 1, such as 0 or 5, becomes 2.
  nchan = p.getInt(kPreferences, "nchan", 1) == 1 ? 1 : 2;
  app->range = sanitizeRange({p.getInt(kPreferences, "lofreq", kDefaultLoFreq),
                              p.getInt(kPreferences, "hifreq", kDefaultHiFreq), p.getInt(kPreferences, "log", 0)});
  twotracks = p.getInt(kConfig, "TwoTracks", 0) != 0 ? 1 : 0;

  addCommand(kCmdSwitch, [this] { OnSwitch(); });
  addUpdate(kCmdSwitch, [this](platform::CommandUpdate& u) { u.enable(twotracks != 0); });
  addCommand(kCmdPreferences, [this] { OnPreferences(); });
  // Save and Save As write nothing and ask for nothing: quenly keeps no data in files.
  addCommand(platform::cmd::FileSave, [] {});
  addCommand(platform::cmd::FileSaveAs, [] {});
}

CQuenlyDoc::~CQuenlyDoc() { recorder_->Close(); }

bool CQuenlyDoc::onNewDocument() {
  if (!platform::Document::onNewDocument()) return false;
  setTitle(QString::fromLatin1(kDocumentTitle));
  return true;
}

// The sections and keys must match those the constructor reads, or a setting falls back to its
// default at the next start.
void CQuenlyDoc::SaveProfile(platform::Profile& p) const {
  const PitchRange& r = CQuenlyApp::get()->range;
  p.writeInt(kPreferences, "nchan", nchan);
  p.writeInt(kPreferences, "lofreq", r.lofreq);
  p.writeInt(kPreferences, "hifreq", r.hifreq);
  p.writeInt(kPreferences, "log", r.logscale);
  p.writeInt(kConfig, "TwoTracks", twotracks);
}

void CQuenlyDoc::OnStart(platform::View* view) {
  recorder_->Open(view, kSampleRate);
  updateAllViews(nullptr);
}

void CQuenlyDoc::OnPause() { recorder_->Close(); }

void CQuenlyDoc::OnChar(platform::View* view, const QString& text) {
  if (text == QStringLiteral(" ")) {
    if (recorder_->state() == CRecord::kRecording)
      recorder_->Close();
    else
      recorder_->Open(view, kSampleRate);
  } else if (text == QStringLiteral("\r")) {
    OnSwitch();
  }
}

void CQuenlyDoc::OnWimData(const platform::WaveCompletion& completion) {
  // A completion the recorder no longer counts as live is dropped before it can touch the arrays.
  // Both copies come before Requeue, which gives the buffer back to be filled again, and the views
  // are told last because they read the arrays.
  if (!recorder_->IsLive(completion)) return;
  recorder_->CopyChannel(channel1_.data(), kChannelLeft, kBufferFrames);
  recorder_->CopyChannel(channel2_.data(), kChannelRight, kBufferFrames);
  recorder_->Requeue();
  updateAllViews(nullptr, kHintNewBuffer);
}

void CQuenlyDoc::OnSwitch() {
  // Return calls this directly, without passing the command's enabled state, so one-track mode has
  // to be refused here as well.
  if (!twotracks) return;
  live = 1 - live;
  updateAllViews(nullptr);
}

void CQuenlyDoc::ToggleTwoTracks() {
  twotracks = 1 - twotracks;
  // If live stayed 1 on leaving two-track mode, new pitch values would go to the lower track,
  // which is then not drawn, and OnSwitch would refuse to change it back.
  live = 0;
  updateAllViews(nullptr);
}

void CQuenlyDoc::OnPreferences() {
  CQuenlyApp* app = CQuenlyApp::get();
  CPreferencesDlg dialog(frame());
  dialog.setValues(app->range.lofreq, app->range.hifreq, app->range.logscale);
  if (platform::runModal(dialog) != QDialog::Accepted) return;
  app->range = applyPreferences(app->range, dialog.lofreq, dialog.hifreq, dialog.logscale);
  updateAllViews(nullptr);
}

}  // namespace quenly
