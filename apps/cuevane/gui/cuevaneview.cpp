/*
 * Connects keyboard, mouse and menu commands to the replay engine and the list of marks. Letter
 * keys read the replay time and go through insertMark, which keeps the focus row in step and
 * refreshes the list; double clicks go the other way, from a row's time to the replay position.
 * The save and open commands work on the index path held by the document, and saveIndex picks the
 * file format from that path.
 */
#include "cuevaneview.h"

#include <unistd.h>

#include "document.h"
#include "ids.h"
#include "indexfile.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"

namespace cuevane {

namespace {
constexpr double kHoldSeconds = 0.2;

// The letter of a key, or 0.
char letterOf(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z ? static_cast<char>('A' + (key - Qt::Key_A)) : 0; }
}  // namespace

// The engine gets functions rather than pointers: the document is looked up when it is needed, so
// the engine does not hold on to one from construction time.
CcuevaneView::CcuevaneView(QWidget* parent)
    : CListViewEx(parent), replay_([this] { return doc(); }, [this] { invalidate(true); }) {
  using platform::CommandUpdate;
  addCommand(kCmdPlay, [this] { startReplay(0.0); });
  addUpdate(kCmdPlay, [this](CommandUpdate& u) { u.enable(replay_.canStart()); });
  addCommand(kCmdPause, [this] { replay_.togglePause(); });
  addUpdate(kCmdPause, [this](CommandUpdate& u) {
    u.enable(replay_.playing());
    u.setCheck(replay_.paused());
  });
  addCommand(kCmdStop, [this] { replay_.stop(); });
  addCommand(kCmdRewind, [this] { replay_.rewind(); });
  addCommand(kCmdFastForward, [this] { replay_.fastForward(); });
  for (platform::CommandId id : {kCmdStop, kCmdRewind, kCmdFastForward})
    addUpdate(id, [this](CommandUpdate& u) { u.enable(replay_.playing()); });

  addCommand(platform::cmd::FileSave, [this] { onSaveIndex(); });
  addCommand(platform::cmd::FileSaveAs, [this] { onSaveIndexAs(); });
  addCommand(kCmdOpenIndex, [this] { onOpenIndex(); });
}

CcuevaneDoc* CcuevaneView::doc() const { return static_cast<CcuevaneDoc*>(document()); }

void CcuevaneView::warn(const std::string& text) {
  platform::messageBox(QString::fromStdString(text), {}, platform::mb::Ok | platform::mb::IconExclamation);
}

bool CcuevaneView::startReplay(double t) {
  // When the replay does not start, the key-down times are left alone; when it does, times from an
  // earlier replay must not count towards a hold in this one.
  if (!replay_.start(t)) return false;
  keyDownTimes_.fill(0.0);
  return true;
}

std::size_t CcuevaneView::insertMark(const std::string& label, double t) {
  const std::size_t row = rows().insertMark(label, t);
  // The focus stays on the same mark: with row 3 focused, an insertion at row 1 moves it to 4,
  // while one at row 5 leaves it. Without a focus the value is -1, which is below any row.
  if (focusRow_ >= static_cast<int>(row)) ++focusRow_;
  rowsChanged();
  ensureVisible(row);
  return row;
}

void CcuevaneView::onInitialUpdate() {
  replay_.stop();  // a new recording replaces the one that was playing
  setColumns({{"Time", 100}, {"Label", 100}});
  // A row number from the previous list means nothing in the new one.
  focusRow_ = -1;
  if (const CcuevaneDoc* d = doc())
    rows().fill(d->recording());
  else
    rows().clear();
  rowsChanged();
  ensureVisible(0);
}

void CcuevaneView::onKeyDown(const platform::KeyInput& input) {
  // Auto-repeat is filtered out so that a held letter makes one mark instead of a stream of them,
  // and a held Delete or Space acts once. The default handling at the end still sees repeats.
  if (!input.autoRepeat) {
    if (const char letter = letterOf(input.key)) {
      if (replay_.playing()) {
        // Read once, so the mark and the stored key-down time agree exactly.
        const double t = replay_.replayTime();
        keyDownTimes_[letter - 'A'] = t;
        insertMark(std::string(1, letter), t);
      }
    } else if (input.key == Qt::Key_Delete) {
      if (rows().deleteSelected()) rowsChanged();
    } else if (input.key == Qt::Key_Space) {
      if (rows().toggleSelected()) invalidate(false);
    }
  }
  defaultKeyDown(input);
}

// Turns a long press into a closing mark. With A down at 1.00 s and up at 1.30 s, 0.30 exceeds the
// limit and "/A" is added at 1.30; a release at 1.10 adds nothing. Times are replay times, not
// clock times.
void CcuevaneView::onKeyUp(const platform::KeyInput& input) {
  const char letter = letterOf(input.key);
  if (!letter || input.autoRepeat || !replay_.playing()) return;
  const double t = replay_.replayTime();
  double& down = keyDownTimes_[letter - 'A'];
  if (t - down > kHoldSeconds) insertMark(std::string("/") + letter, t);
  down = 0.0;
}

void CcuevaneView::onMouseDown(const platform::MouseInput& input) {
  const Hit hit = hitTest(input.point);
  if (input.button == Qt::LeftButton && hit.row >= 0 && hit.onStateIcon) {
    rows().toggle(static_cast<std::size_t>(hit.row));
    invalidate(false);
    // The click is used up by the tick, so the default mouse handling does not see it.
    return;
  }
  defaultMouseDown(input);
}

void CcuevaneView::onDoubleClick(const platform::MouseInput& input) {
  const Hit hit = hitTest(input.point);
  if (input.button != Qt::LeftButton || hit.row < 0) return;
  const double t = rows().timeOf(static_cast<std::size_t>(hit.row));
  // A running replay jumps to the mark; otherwise a new one starts there, which also clears the
  // key-down times.
  if (replay_.playing())
    replay_.seek(t);
  else
    startReplay(t);
}

// --- index commands

bool CcuevaneView::saveIndex() {
  CcuevaneDoc* d = doc();
  if (!d) return false;
  const std::string& path = d->indexPath();
  // The path decides the format, not the kind of recording, so marks of an ORV recording can also
  // be saved as text.
  const SaveStatus status =
      isOrvIndexPath(path) ? saveOrvIndex(path, d->audioPath(), rows()) : saveTextIndex(path, rows());
  if (status == SaveStatus::Saved) {
    d->setIndexPath(path);  // written by this document from now on
    return true;
  }
  warn(saveMessage(status, path));
  return false;
}

void CcuevaneView::onSaveIndex() {
  CcuevaneDoc* d = doc();
  if (!d) return;
  // The name made beside a WAV recording may belong to an unrelated file (a transcript): the
  // first save asks for a name rather than replacing it.
  if (d->indexPath().empty() || (d->indexPathDerived() && ::access(d->indexPath().c_str(), F_OK) == 0))
    onSaveIndexAs();
  else
    saveIndex();
}

void CcuevaneView::onSaveIndexAs() {
  CcuevaneDoc* d = doc();
  if (!d) return;
  platform::FileDialogRequest request;
  request.save = true;
  request.overwritePrompt = true;
  request.initialName = QString::fromStdString(d->indexPath());
  // Only a recording opened from an ORV file is offered both kinds; any other gets the text filter
  // alone.
  if (d->indexInOrv()) {
    request.defaultExt = QStringLiteral("orv");
    request.filter = QStringLiteral("ORV Files (*.orv)|*.orv|Index Files (*.txt)|*.txt||");
  } else {
    request.defaultExt = QStringLiteral("txt");
    request.filter = QStringLiteral("Index Files (*.txt)|*.txt||");
  }
  const auto chosen = platform::getSaveFileName(request, window());
  if (!chosen) return;
  // Set before saving because saveIndex takes its target from the document.
  d->setIndexPath(chosen->toStdString());
  saveIndex();
}

void CcuevaneView::onOpenIndex() {
  CcuevaneDoc* d = doc();
  if (!d) return;
  platform::FileDialogRequest request;
  request.defaultExt = QStringLiteral("txt");
  request.filter = QStringLiteral("Index Files (*.txt)|*.txt||");
  // A name beside the recording is suggested only while the document has no index path of its own.
  if (d->indexPath().empty() && !d->audioPath().empty())
    request.initialName = QString::fromStdString(textIndexPathFor(d->audioPath()));
  const auto chosen = platform::getOpenFileName(request, window());
  if (!chosen) {
    invalidate(true);
    return;
  }
  const std::string path = chosen->toStdString();
  d->setIndexPath(path);
  if (!loadTextIndex(path, rows())) {
    warn(saveMessage(SaveStatus::CannotOpenFile, path));
    return;
  }
  // The loaded rows replace the old ones, so the old focus row no longer applies.
  focusRow_ = -1;
  rowsChanged();
}

}  // namespace cuevane
