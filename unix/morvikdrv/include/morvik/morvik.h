#ifndef MORVIK_MORVIK_H
#define MORVIK_MORVIK_H
/* The run-time interface of compiled rule-synthesis programs (C and C++).
 *
 * Lifecycle: the morvikdrv library supplies main(). It reads the command line, calls the rule
 * program's SYNTH(letpar) once, then outputs the last synthesis and exits with status 0.
 * Inside SYNTH the rules set breakpoints on 48 parameter tracks with _setval(), may use the
 * SAVE/RESTORE stack (push, pop), output a finished synthesis with _morvikflush() and start
 * the next one with _clearsynth(). Each output is a table with a line every 5 ms, piped to a
 * newly started `voxtract` or, with -s, appended to the parameter file. Every failure is
 * fatal: a message on standard error and exit status 1. */

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MORVIK_NPARAM 48
#define MORVIK_STACK 100
#define MORVIK_MAXTIME 120000 /* ms: the longest synthesis */

/* Interpolation from a breakpoint to the next. */
#define MORVIK_HOLD 0
#define MORVIK_LINEAR 1
#define MORVIK_LOG 2

/* One breakpoint of a parameter track. */
typedef struct param_rec {
    int32_t value;          /* 0..32767 */
    int32_t interp;         /* 0 or -1 hold, 1 linear, 2 logarithmic, towards the next breakpoint */
    int32_t time;           /* ms from the start of the synthesis */
    struct param_rec* next; /* later breakpoint, or null */
} param_rec;

/* Supplied by the rule program. */
void SYNTH(char** letpar);

/* Shared with the rule program. */
extern const char* progname;             /* "morvik": the prefix of fatal messages */
extern int verbose;                      /* raised by -v */
extern int synthsave;                    /* raised by -s: append to `filename` instead of piping */
extern int synthnum;                     /* -n: the only synthesis to output; negative: all */
extern char filename[256];               /* the parameter file */
extern char* letpar[26];                 /* values of -A .. -Z, null where not given */
extern int32_t _abstime;                 /* the least length of a synthesis in ms */
extern const char* const symb[MORVIK_NPARAM]; /* parameter names */

/* SAVE and RESTORE. */
void push(int32_t val);
int32_t pop(void);

/* Sets (or, with v = -1 and i = -1, reads) parameter p at time t; see the library's notes. */
int32_t _setval(int32_t p, int32_t v, int32_t i, int32_t t);
void _maxlength(int32_t t);
void _clearsynth(void);
void _morvikflush(void);
void header(FILE* out);

#ifdef __cplusplus
}
#endif

#endif
