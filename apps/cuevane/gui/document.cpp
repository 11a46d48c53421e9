/*
 * Resets or replaces the open recording together with the paths and flags that say where its index
 * is saved. Opening chooses a reader by the file name; the view later fills its mark list from the
 * result.
 */
#include "document.h"

#include "indexfile.h"
#include "orvrecording.h"
#include "platform/messagebox.h"
#include "wavrecording.h"

namespace cuevane {

namespace {
void warn(const std::string& text) {
  platform::messageBox(QString::fromStdString(text), {}, platform::mb::Ok | platform::mb::IconExclamation);
}
}  // namespace

CcuevaneDoc::CcuevaneDoc() = default;

bool CcuevaneDoc::onNewDocument() {
  if (!platform::Document::onNewDocument()) return false;
  const WaveFormat keep = recording_.format;  // the format stays as it was
  recording_ = Recording{};
  recording_.format = keep;
  replayPosition = 0;
  audioPath_.clear();
  indexPath_.clear();
  indexPathDerived_ = false;
  indexInOrv_ = false;
  return true;
}

bool CcuevaneDoc::onOpenDocument(const QString& qpath) {
  const std::string path = qpath.toStdString();
  const bool orv = path.find(".orv") != std::string::npos;  // ".orv" is tested first
  if (!orv && path.find(".wav") == std::string::npos) {
    warn("Unknown file type '" + path + "'");
    return false;
  }
  // Read into a local first, so a failed open leaves the current recording, paths and replay
  // position unchanged.
  Recording read;
  const ReadStatus status = orv ? readOrvFile(path, read) : readWavFile(path, read);
  if (status != ReadStatus::Ok) {
    warn(readMessage(status, path));
    return false;
  }
  recording_ = std::move(read);
  audioPath_ = path;
  indexInOrv_ = orv;
  // An ORV file stores its own index, while a WAV file gets a text path made from its name and
  // flagged as derived, which makes the first save ask before replacing an existing file.
  indexPath_ = orv ? path : textIndexPathFor(path);
  indexPathDerived_ = !orv;
  replayPosition = 0;
  setModified(false);
  return true;
}

}  // namespace cuevane
