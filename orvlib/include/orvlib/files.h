#pragma once
// Open ORV data files: the table of open-file records, opening and creating files, new item
// headers, the base directory, database ids and the fatal-error routine.
//
// Lifecycle: orvopenfile("r" or "w") hands out a descriptor (a slot number 3..255 that the library
// allots; each record holds its own OS file), which stays valid until orvclosefile. "h" and "c" open,
// write and close at once. The library is single-threaded: call it from one thread.

#include "orvlib/format.h"

#include <cstdint>
#include <string>

namespace orv {

constexpr int ORV_MAX_DESCRIPTORS = 256;
constexpr size_t ORV_MAX_PATH = 255;  // longer paths are refused

// Record kinds (orvdata::mode).
constexpr int ORV_MODE_READ = 1;
constexpr int ORV_MODE_CHANNEL = 2;
constexpr int ORV_MODE_REMOTE = 3;

struct orvdata {
  int mode = 0;
  std::string filename;   // data file; a channel's target; a link's resolved source path
  std::string ofilename;  // a channel's temporary file; a remote link's filepath
  int64_t datastart = 0;  // file position of the current item's first data byte
  int64_t currpos = 0;    // file position after the last read or step
  unsigned char buff[512] = {};  // cache of plain item data
  int32_t start = 0;             // first frame in buff; next record for variable records
  int32_t numf = 0;              // whole frames in buff
  item_header item = {};         // current item, native byte order
  int lfid = 0;                  // descriptor of an open linked source, 0 when none
  int32_t multiplex = 0;
  int32_t swab = 0;
  int32_t dcoffset = 0;
  int32_t shift = 0;
  int osfd = -1;  // the record's own OS file (-1 for a remote link)
  // Where the data a read may deliver stop: the end of the linked item of a data-file link's
  // source; no bound otherwise (a raw file ends where it ends; an item's own data are bounded
  // by its length).
  int64_t dataend = INT64_MAX;
};

// The record of an open descriptor, or null.
orvdata* orvrecord(int fd);

// Opens ("r", "w") or writes the main header of ("h", "c") a data file.
// Results: descriptor for "r"/"w", 0 for "h"/"c"; -1 missing file ("r", "h", "w"); -2 unknown mode,
// no access, not an ORV file, existing file for "c", path longer than 255, no free descriptor.
// "r"/"w" fill `hdr` (when given) in native byte order; "c" sets hname, creatdate, fid and machine
// of `hdr` (or of the default header when `hdr` is null) before writing it.
int orvopenfile(const std::string& path, const std::string& mode, main_header* hdr);

// Closes a descriptor (and its linked source). -1 for a descriptor that is not open, else the OS
// close result.
int orvclosefile(int fd);

// Zeroes `item`, then sets processdate (now), the given fields, datapresent 1 and machine native.
// The caller fills history (orvsettext) afterwards.
item_header& orvnewheader(item_header& item, int datatype, int floating, int datasize, int framesize,
                          double frameduration, double offset, int windowsize, int overlap, int lxsync);

// The default main header (dbase "temp", comment "default header"), with creatdate and fid unset.
main_header orvdefaultheader();

// Base directory of the installation: machine key "SOFTWARE\ORV\ORV\<highest version>" value
// "BaseDir", else ORVBASE, else the installed data directory (cuevane: ORVBASE first).
std::string orvbasedir();

// Issues the next database id from <base>/dbase.id. 0 on success, 1 when the file can be neither
// read nor created, or is not a plain file (a FIFO, a folder: left as it is, without waiting on it);
// the id is then "ORV" 1.
int orvnextdbid(file_id& id);

// Name put before fatal messages.
extern std::string progname;

// The fatal routine: shows "<progname>: <message>" (cut to 1023 characters) titled
// "ORV fatal error", deletes every new-item channel's temporary file and ends the program with 1.
[[noreturn]] void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace orv
