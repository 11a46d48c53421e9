/* A small rule program for the tests, in C like the compiled rule programs.
 * It prints what the command line set, then runs the scenario named by -X (default: three
 * syntheses with every interpolation kind, SAVE/RESTORE, and a last synthesis that main flushes). */

#include "morvik/morvik.h"

#include <stdlib.h>
#include <string.h>

enum { F0 = 0, AV = 1, F1 = 9, B1 = 10, F2 = 13, B2 = 14, F3 = 15, ANV = 42 };

static void printSettings(char** letters)
{
    printf("verbose=%d synthsave=%d synthnum=%d filename=%s abstime=%d\n", verbose, synthsave, synthnum,
           filename, (int)_abstime);
    for (int i = 0; i < 26; ++i) {
        if (letters[i] != NULL) {
            printf("%c=%s\n", 'A' + i, letters[i]);
        }
    }
    fflush(stdout);
}

static void threeSyntheses(void)
{
    /* Synthesis 0, 150 ms. */
    _setval(F0, 100, MORVIK_LINEAR, 0);
    _setval(F0, 200, -1, 100);
    _setval(AV, 100, MORVIK_HOLD, 0);
    _setval(AV, 200, MORVIK_HOLD, 100);
    _setval(F1, 100, MORVIK_LOG, 0);
    _setval(F1, 400, MORVIK_HOLD, 100);
    push(_setval(F0, -1, -1, 50)); /* SAVE the value of F0 at 50 ms (150) */
    push(7);
    _setval(B1, pop(), MORVIK_HOLD, 0);  /* 7 */
    _setval(B1, pop(), MORVIK_HOLD, 20); /* 150 */
    _setval(F2, 1000, MORVIK_HOLD, 0);
    _setval(F2, 2000, MORVIK_HOLD, 40);
    _setval(F2, -1, MORVIK_LINEAR, 0); /* only the interpolation changes */
    _setval(B2, 300, MORVIK_HOLD, 0);
    _setval(B2, -1, MORVIK_LINEAR, 60); /* a new breakpoint holding 300 */
    _setval(B2, 600, MORVIK_HOLD, 80);
    _setval(F3, 1000, MORVIK_LINEAR, 0);
    _setval(F3, 2000, MORVIK_HOLD, 100);
    _setval(F3, 5000, MORVIK_HOLD, 50); /* inserted between the two */
    _setval(ANV, -2, MORVIK_LINEAR, 10); /* no change at all */
    _maxlength(150);
    _morvikflush();
    _clearsynth();

    /* Synthesis 1: cut to 12 ms. */
    _setval(F0, 120, MORVIK_HOLD, 0);
    _setval(F0, 130, MORVIK_HOLD, 40);
    _maxlength(12);
    _morvikflush();
    _clearsynth();

    /* Synthesis 2: at least 30 ms long through _abstime; flushed by main. */
    _abstime = 30;
    _setval(ANV, 32767, MORVIK_HOLD, 0);
}

void SYNTH(char** letters)
{
    printSettings(letters);
    const char* scenario = letters['X' - 'A'] != NULL ? letters['X' - 'A'] : "";
    if (strcmp(scenario, "overflow") == 0) {
        for (int i = 0; i <= MORVIK_STACK; ++i) {
            push(i);
        }
    } else if (strcmp(scenario, "underflow") == 0) {
        push(1);
        pop();
        pop();
    } else if (strcmp(scenario, "toolong") == 0) {
        _setval(F0, 100, MORVIK_HOLD, MORVIK_MAXTIME + 1);
    } else if (strcmp(scenario, "abstime") == 0) {
        /* A synthesis whose length comes from _abstime alone (-T, in ms). */
        _setval(F0, 100, MORVIK_HOLD, 0);
        _abstime = (int32_t)strtol(letters['T' - 'A'], NULL, 10);
    } else if (strcmp(scenario, "flushonly") == 0) {
        /* Flushes without clearing: main's flush must not output these tracks a second time. */
        _setval(F0, 100, MORVIK_HOLD, 10);
        _morvikflush();
    } else {
        threeSyntheses();
    }
}
