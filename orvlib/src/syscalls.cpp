// The system calls the library reads, writes and replaces files through.
#include "internal.h"

#include <cstdio>
#include <unistd.h>

namespace orv::detail {

syscalls realsyscalls() { return {::pread, ::pwrite, ::read, ::write, ::fsync, ::rename, ::writev}; }

syscalls& sys() {
  static syscalls calls = realsyscalls();
  return calls;
}

}  // namespace orv::detail
