#pragma once
// The ORV data-file library: everything a program needs, in namespace orv.
//
//   format.h  the on-disk headers, item types, records and byte-order rules
//   records.h the fixed parts of structured records as values
//   config.h  the per-program configuration (cuevane's and tarvix's builds)
//   files.h   descriptors: opening, creating, closing; headers, base directory, ids, fatal errors
//   search.h  item specifications, finding and stepping through items, history patterns
//   labels.h  label dictionaries
//   read.h    reading item data and linked items
//   update.h  new items and merging them into a file

#include "orvlib/config.h"
#include "orvlib/files.h"
#include "orvlib/format.h"
#include "orvlib/labels.h"
#include "orvlib/read.h"
#include "orvlib/records.h"
#include "orvlib/search.h"
#include "orvlib/update.h"
