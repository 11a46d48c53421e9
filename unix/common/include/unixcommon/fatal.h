#pragma once
// The fatal-error routine of the command-line tools, callable from C and C++.
//
// Lifecycle: each program defines `progname` once (its own name, put before every message);
// any code of the program may then call error(), which prints "progname: message" and a newline
// on standard error and ends the program with exit status 1. It never returns.
//
// The C library has an unrelated error() in <error.h>; never include that header next to this one.

#ifdef __cplusplus
extern "C" {
#endif

// Defined by the program (or by the run-time module it links); read by error().
extern const char* progname;

#ifdef __cplusplus
[[noreturn]]
#endif
void error(const char* format, ...) __attribute__((format(printf, 1, 2)))
#ifndef __cplusplus
    __attribute__((noreturn))
#endif
    ;

#ifdef __cplusplus
}
#endif
