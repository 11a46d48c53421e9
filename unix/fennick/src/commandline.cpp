/*
 * Parses the options, settles the host and the input stream, and passes them to process(), whose
 * result it returns. The host starts as the one taken from $DISPLAY and -h replaces it; its length
 * is checked after parsing so that the check covers both sources. Bad options are gathered during
 * the loop and reported once after it.
 */
#include "commandline.h"

#include "transfer.h"
#include "unixcommon/decimal.h"
#include "unixcommon/fatal.h"
#include "unixcommon/startup.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace fennick {

namespace {

constexpr const char* kUsage = "usage: %s (-h hostname) (-r rate) (-c chan) (-s) (rawfile)";
constexpr const char* kVersion = "1.0";

// A positive decimal count that fits the block header.
bool parsecount(const char* text, int32_t& value)
{
    long parsed = 0;
    // On failure value is left untouched, so the format keeps what it held before.
    if (!unixcommon::parsedecimal(text, 1, INT32_MAX, parsed)) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

std::string checkedhost(const std::string& host)
{
    if (host.size() > kMaxHostName) {
        error("host name longer than %zu characters: '%.40s...'", kMaxHostName, host.c_str());
    }
    return host;
}

// The default host: $DISPLAY up to its first ':'.
std::string displayhost()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr) {
        return {};
    }
    const std::string text = display;
    // ":0" gives an empty host and "box:0.0" gives "box"; without a colon, find returns npos and
    // the whole text is kept.
    return text.substr(0, text.find(':'));
}

}  // namespace

int runfennick(int argc, char** argv, std::FILE* standardInput, int port, std::chrono::milliseconds closeWait,
               std::chrono::milliseconds sendStall, std::chrono::milliseconds connectWait)
{
    unixcommon::toolstartup();
    std::string host = displayhost();
    StreamFormat format;
    bool bad = false;

    optind = 0;  // a full reset, so that the parser can run more than once in a process
    opterr = 1;
    for (int c; (c = getopt(argc, argv, "I:r:c:h:s")) != -1;) {
        switch (c) {
        // This option takes an argument, so a bare -I ends up in default. With one it returns at
        // once, ahead of any bad option gathered so far.
        case 'I':
            std::fprintf(stderr, "%s: Win32 Audio Replay Client Vs%s\n", "fennick", kVersion);
            return 0;
        case 'r':
            // parsecount() stands first so that it runs even when bad is already set; "|| bad"
            // keeps a later good option from clearing an earlier failure.
            bad = !parsecount(optarg, format.srate) || bad;
            break;
        case 'c':
            bad = !parsecount(optarg, format.nchan) || bad;
            break;
        case 'h':
            host = optarg;
            break;
        case 's':
            format.exchange = false;
            break;
        default:
            bad = true;
            break;
        }
    }
    if (bad) {
        error(kUsage, "fennick");
    }
    host = checkedhost(host);

    std::FILE* input = standardInput;
    const char* rawfile = optind < argc ? argv[optind] : nullptr;
    if (rawfile != nullptr) {
        input = std::fopen(rawfile, "rb");
        if (input == nullptr) {
            error("could not open '%s'", rawfile);
        }
    }
    const int result = process(host, input, format, port, closeWait, sendStall, connectWait);
    // Only a file opened here is closed; standardInput stays open for the caller.
    if (rawfile != nullptr) {
        std::fclose(input);
    }
    return result;
}

}  // namespace fennick
