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
 * fatal: a message on standard error and exit status 1.
 *
 * A rule program is built by linking its SYNTH with the `morvikdrv` library, which brings main;
 * `morvikdrv_runtime` is the same library without main. */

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

/* The breakpoint of parameter p (0..47) at t ms (0..120000), made when missing: its value
 * becomes v (0..32767) and its interpolation i (0..2); -1 for either leaves that one alone.
 * The result is the breakpoint's value before the call. v = -1 with i = -1 only reads the
 * track's value at t; v = -2 does nothing and gives back p. Arguments out of range are fatal. */
int32_t _setval(int32_t p, int32_t v, int32_t i, int32_t t);
/* Sets the length of the synthesis (0..119999 ms, shorter or longer); other values are ignored. */
void _maxlength(int32_t t);
/* Empties the tracks for the next synthesis (also _abstime and the length). */
void _clearsynth(void);
/* Outputs the current synthesis when anything changed since the last output (see -n). */
void _morvikflush(void);
/* Writes the table's header line ("* Time" and the 48 names). */
void header(FILE* out);

#ifdef __cplusplus
}
#endif

#endif
