#pragma once
// CQuenlyDoc: quenly's only document. It owns the recorder (2 buffers of 2048 stereo frames at
// 44100 Hz) and the two channel arrays of the last captured buffer, the waveform pane's trace
// count and the two-track state, and handles Switch and Preferences. Both panes hand it their
// capture commands, keys and filled buffers.
//
// Lifecycle: made once by the framework at start-up, when it reads the profile ("Preferences":
// nchan, lofreq, hifreq, log; "Config": TwoTracks; the range and axis style go to the application);
// SaveProfile writes them back at the end. Capture runs from Start (or space) to Pause (or space);
// each live buffer is copied, queued again and announced to the views with kHintNewBuffer, on
// which the pitch view analyses it once. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>

#include <QString>

#include "pitchtracker.h"
#include "platform/document.h"
#include "platform/profile.h"
#include "platform/wavebuffer.h"
#include "record.h"

namespace platform {
class View;
}

namespace quenly {

class CQuenlyDoc : public platform::Document {
 public:
  CQuenlyDoc();
  ~CQuenlyDoc() override;

  bool onNewDocument() override;

  void OnStart(platform::View* view);
  void OnPause();
  // Space toggles recording, Return switches tracks.
  void OnChar(platform::View* view, const QString& text);
  void OnWimData(const platform::WaveCompletion& completion);
  void OnSwitch();
  void OnPreferences();
  // Two tracks on or off; the upper track becomes live.
  void ToggleTwoTracks();

  void SaveProfile(platform::Profile& profile) const;

  CRecord& recorder() { return *recorder_; }
  const std::int16_t* channel1() const { return channel1_.data(); }
  const std::int16_t* channel2() const { return channel2_.data(); }

  int nchan = 1;      // 1 one waveform trace, otherwise two
  int twotracks = 0;  // 1 in two-track mode
  int live = 0;       // the track that receives live pitch (0 upper, 1 lower)

 private:
  std::unique_ptr<CRecord> recorder_;
  std::array<std::int16_t, kBufferFrames> channel1_{};
  std::array<std::int16_t, kBufferFrames> channel2_{};
};

}  // namespace quenly
