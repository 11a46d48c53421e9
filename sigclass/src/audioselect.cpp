// Device selection by name for replay and recording, and the family dispatch.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include "sigclass/audio.h"
#include "sigclass/endpoint.h"

namespace sigclass {

namespace {

struct DeviceName {
    const char* name;
    int family;
    int variant;
};

constexpr DeviceName kReplayNames[] = {
    {"sun", 0, 0},        {"sparc2", 0, 0},     {"sun8", 0, 1},       {"sun8-spkr", 0, 0}, {"sun8-phone", 0, 1},
    {"sun8-line", 0, 2},  {"sparc10", 1, 0},    {"sun16", 1, 0},      {"dbri", 1, 0},      {"sun16-spkr", 1, 0},
    {"sun16-phone", 1, 1}, {"sun16-line", 1, 2}, {"0", 2, 0},          {"1", 2, 1},         {"2", 2, 2},
    {"3", 2, 3},          {"4", 2, 4},          {"5", 2, 5},          {"6", 2, 6},         {"7", 2, 7},
    {"ansi", 3, 0},       {"ansi16", 3, 0},     {"ansi12", 3, 1},     {"pp", 4, 1},        {"dt2811", 4, 2},
    {"pclx", 4, 3},       {"eb12", 4, 4},       {"sb8", 4, 5},        {"sb16", 4, 6},      {"extend", 5, 0},
    {"pipe", 6, 0},       {"linux", 7, 0},      {"windows", 8, 0},    {"win32", 8, 0},
};

constexpr DeviceName kRecordNames[] = {
    {"sun", 0, 0},     {"sparc2", 0, 0},  {"sun8", 0, 0},      {"sun8-mic", 0, 0},  {"sun8-line", 0, 1},
    {"sparc10", 1, 0}, {"sun16", 1, 0},   {"dbri", 1, 0},      {"sun16-mic", 1, 0}, {"sun16-line", 1, 1},
    {"pclx", 4, 0},    {"sb16", 3, 0},    {"extend", 2, 0},    {"windows", 5, 0},   {"win32", 5, 0},
};

constexpr int kPcFamily = 4;
constexpr int kWindowsReplay = 8;
constexpr int kWindowsRecord = 5;

struct Selection {
    int family = -1;
    int variant = 0;
    short* lastbuffer = nullptr;
    int lastcount = 0;
    double lastrate = 0;
    int lastbits = 0;
    int lastchannels = 0;
};

Selection replay;
Selection record;
double recordedrate = 0;

// Looks the name up (an explicit name, else the variable, else "win32") and keeps the family
// when it is one of the accepted ones.
int Select(Selection& sel, const char* name, const char* variable, const DeviceName* table, std::size_t n,
           bool (*accepted)(int)) {
    if (!name) name = std::getenv(variable);
    if (!name) name = "win32";
    sel.family = -1;
    sel.variant = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::strcmp(table[i].name, name) == 0) {
            sel.family = table[i].family;
            sel.variant = table[i].variant;
            break;
        }
    }
    if (sel.family < 0) return -1;
    if (!accepted(sel.family)) {
        sel.family = -1;
        return -1;
    }
    return sel.family;
}

void Remember(Selection& sel, short* buffer, int count, double rate, int bits, int channels) {
    sel.lastbuffer = buffer;
    sel.lastcount = count;
    sel.lastrate = rate;
    sel.lastbits = bits;
    sel.lastchannels = channels;
}

// The device calls take the rate as a whole number of hertz and the size in bytes, both as int:
// a request outside that (or a rate that is not a number) is an unsupported format.
bool DeviceCanTake(int count, double rate) {
    return rate >= 1.0 && rate <= static_cast<double>(INT_MAX) && count >= 0 && count <= INT_MAX / 2;
}

void ReportUnsupported() { std::fputs("Unsupported waveform format/rate", stderr); }

}  // namespace

int dacopen(const char* name) {
    if (replay.family >= 0) dacclose(0);
    return Select(replay, name, "DAC", kReplayNames, std::size(kReplayNames),
                  [](int f) { return f == kPcFamily || f == kWindowsReplay; });
}

void dacclose(int) { replay = Selection{}; }

int dacplay(short* buffer, int count, double rate, int bits, int channels, int repeats) {
    Remember(replay, buffer, count, rate, bits, channels);
    if (replay.family == kPcFamily) return pcplay(replay.variant, buffer, count, rate, bits, channels, repeats);
    if (replay.family != kWindowsReplay) return -1;
    if (!DeviceCanTake(count, rate)) {
        ReportUnsupported();
        return 0;
    }
    for (int i = 0; i < repeats; ++i) winplay(buffer, 2 * count, static_cast<int>(rate), 2, channels);
    return 0;
}

int dacreplay(int start, int count, int repeats) {
    if (!replay.lastbuffer || start < 0 || count < 0 || static_cast<long long>(start) + count > replay.lastcount ||
        replay.family != kWindowsReplay)
        return -1;
    return dacplay(replay.lastbuffer + start, count, replay.lastrate, replay.lastbits, replay.lastchannels, repeats);
}

void dacplayonce(short* buffer, int count, double rate) {
    if (dacopen(nullptr) > 0) {
        dacplay(buffer, count, rate, 16, 1, 1);
        dacclose(0);
    }
}

int pcplay(int, short*, int, double, int, int, int) { return 0; }

int adcopen(const char* name) {
    if (record.family >= 0) adcclose(0);
    return Select(record, name, "ADC", kRecordNames, std::size(kRecordNames),
                  [](int f) { return f == kWindowsRecord; });
}

void adcclose(int) { record = Selection{}; }

int adcrecord(short* buffer, int count, double rate, int channels, int endpoint) {
    Remember(record, buffer, count, rate, 16, channels);
    const bool fits = DeviceCanTake(count, rate);
    if (endpoint && fits) epinit(rate);
    if (record.family != kWindowsRecord) return -1;
    if (!fits) {
        ReportUnsupported();
        return 0;
    }
    const int r = winrecord(buffer, 2 * count, static_cast<int>(rate), 2, channels, endpoint);
    recordedrate = rate;
    return r / 2;
}

double adcrecordedrate() { return recordedrate; }

}  // namespace sigclass
