#pragma once
// CcuevaneView: the mark list of cuevane and its replay. It fills the list from the document after
// every open or new document, adds a mark at the replay time whenever a letter key goes down while
// the recording plays (and a "/" mark when the key was held longer than 0.2 s), lets the user
// tick, delete and jump to marks, handles the replay commands and the index commands (Save Index,
// Save Index As, Open Index).
//
// Lifecycle: the document template makes one view as the frame's client; the framework calls
// onInitialUpdate after New and Open. User-interface thread only.

#include <array>
#include <string>

#include "listviewex.h"
#include "replayengine.h"

namespace cuevane {

class CcuevaneDoc;

class CcuevaneView : public CListViewEx {
 public:
  explicit CcuevaneView(QWidget* parent = nullptr);

  CcuevaneDoc* doc() const;
  ReplayEngine& replay() { return replay_; }
  const ReplayEngine& replay() const { return replay_; }

  // Replay.
  bool startReplay(double t);  // also clears the key-down times
  // Marks.
  std::size_t insertMark(const std::string& label, double t);
  // Index commands; saveIndex is true when the index was written.
  bool saveIndex();
  void onSaveIndex();
  void onSaveIndexAs();
  void onOpenIndex();

 protected:
  void onInitialUpdate() override;
  void onKeyDown(const platform::KeyInput& input) override;
  void onKeyUp(const platform::KeyInput& input) override;
  void onMouseDown(const platform::MouseInput& input) override;
  void onDoubleClick(const platform::MouseInput& input) override;

 private:
  void warn(const std::string& text);

  ReplayEngine replay_;
  std::array<double, 26> keyDownTimes_{};  // replay time at which each letter went down, 0 when up
};

}  // namespace cuevane
