#pragma once
// A data file that a save created for itself, to be removed again when that save fails: but only
// while it is still the file made and holds no more than it did then. Another program may have
// saved into it meanwhile, and its work is not thrown away with ours.

#include <string>

#include <sys/types.h>

namespace savefile {

class CreatedFile {
 public:
  // Notes the file now at `path` (right after creating it).
  void note(const std::string& path);
  bool noted() const { return noted_; }
  // Removes the file when the path still names the file noted, of the size noted, and no update
  // holds its lock (an advisory flock, as the ORV library's updates take); true when removed.
  bool removeIfUntouched() const;

 private:
  std::string path_;
  bool noted_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;
};

}  // namespace savefile
