#pragma once
// CcuevaneDoc: the one recording cuevane works on (samples, format, stored index), the path it
// came from, and the path its index is saved to. The marks themselves live in the mark list.
//
// Lifecycle: the framework makes one document for the whole run and reuses it; File New calls
// onNewDocument, File Open (dialog, recent files, command line, drops) calls onOpenDocument, and
// then every view's onInitialUpdate refills the mark list. A failed open reports its message and
// changes nothing. The document is never marked as changed. User-interface thread only.

#include <QString>

#include <cstdint>
#include <string>

#include "platform/document.h"
#include "recording.h"

namespace cuevane {

class CcuevaneDoc : public platform::Document {
 public:
  CcuevaneDoc();

  bool onNewDocument() override;
  bool onOpenDocument(const QString& path) override;

  const std::string& audioPath() const { return audioPath_; }
  const std::string& indexPath() const { return indexPath_; }
  // Sets the index path the user chose (or that a save wrote).
  void setIndexPath(const std::string& path) {
    indexPath_ = path;
    indexPathDerived_ = false;
  }
  // True while the index path is the ".txt" name made beside a WAV recording, which the user has
  // neither chosen nor saved to: a file of that name may belong to something else.
  bool indexPathDerived() const { return indexPathDerived_; }
  bool indexInOrv() const { return indexInOrv_; }

  Recording& recording() { return recording_; }
  const Recording& recording() const { return recording_; }
  const WaveFormat& format() const { return recording_.format; }
  std::int64_t byteCount() const { return recording_.byteCount(); }

  // Byte offset of the next block the replay engine queues; 0 after opening and after replay.
  std::int64_t replayPosition = 0;

 private:
  std::string audioPath_;
  std::string indexPath_;
  bool indexInOrv_ = false;
  bool indexPathDerived_ = false;
  Recording recording_;
};

}  // namespace cuevane
