/*
 * Turns the options into the shared globals, then runs the rules once and outputs what they left
 * unwritten. All options are parsed before a bad one is reported, so a usage error leaves an
 * existing parameter file alone. That file must be removed before SYNTH runs, because the rules
 * may flush syntheses into it themselves.
 */
#include "commandline.h"

#include "morvik/morvik.h"
#include "unixcommon/decimal.h"
#include "unixcommon/fatal.h"
#include "unixcommon/startup.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace morvik {

namespace {

constexpr const char* kOptions = "Isn:vA:B:C:D:E:F:G:H:J:K:L:M:N:O:P:Q:R:S:T:U:V:W:X:Y:Z:";
constexpr const char* kVersion = "1.1";

}  // namespace

int morvikmain(int argc, char** argv)
{
    unixcommon::toolstartup();
    bool bad = false;
    optind = 0;  // a full reset of the parser
    for (int c; (c = getopt(argc, argv, kOptions)) != -1;) {
        if (c == 'I') {
            std::fprintf(stderr, "%s: MORVIK run-time program V%s\n", "morvik", kVersion);
            return 0;
        }
        if (c == 's') {
            synthsave = 1;
        } else if (c == 'v') {
            verbose = 1;
        } else if (c == 'n') {
            long number = 0;
            // The bounds are those of int, so the cast below keeps the value.
            if (unixcommon::parsedecimal(optarg, INT_MIN, INT_MAX, number)) {
                synthnum = static_cast<int>(number);
            } else {
                bad = true;
            }
        } else if (c >= 'A' && c <= 'Z') {
            letpar[c - 'A'] = optarg;
        } else {
            bad = true;
        }
    }
    if (bad) {
        error("usage: %s (-I) (-n num) (-s output.syn) (-v)", "morvik");
    }
    if (optind < argc) {
        const char* name = argv[optind];
        // The buffer holds 256 bytes including the final null, so 255 characters is the longest
        // name that fits.
        if (std::strlen(name) >= sizeof filename) {
            error("output file name longer than %zu characters: '%.40s...'", sizeof filename - 1, name);
        }
        std::strcpy(filename, name);
    } else if (synthsave) {
        error("no output file specified");
    }
    // The file receives only this run's syntheses (they are appended to it): an old file that
    // stays would be taken for part of this run.
    if (synthsave && unlink(filename) != 0 && errno != ENOENT) {
        error("unable to remove '%s'", filename);
    }
    _abstime = 0;
    SYNTH(letpar);
    // Does nothing when the rules already flushed their last changes.
    _morvikflush();
    return 0;
}

}  // namespace morvik
