// The output of a synthesis: a line every 5 ms with the 48 parameter values, a header line
// before every 100 ms.

#include "synthpipe.h"
#include "tracks.h"
#include "unixcommon/fatal.h"

#include <cstdint>

using namespace morvik;

extern "C" void header(FILE* out)
{
    std::fputs("* Time", out);
    for (const char* name : symb) {
        std::fprintf(out, "%6s", name);
    }
    std::fputc('\n', out);
}

namespace {

constexpr int32_t kStepMs = 5;
constexpr int32_t kHeaderEveryMs = 100;

void writeTable(std::FILE* out)
{
    std::fprintf(out, "* Synthesis %d\n", currsynth);
    if (_abstime > lasttime) {
        lasttime = _abstime;
    }
    const param_rec* cursor[MORVIK_NPARAM];
    for (int p = 0; p < MORVIK_NPARAM; ++p) {
        cursor[p] = &parmtab[p];
    }
    // 64-bit time, so that a length near the top of int32 cannot overflow the step.
    for (int64_t t = 0; t <= lasttime; t += kStepMs) {
        if (t % kHeaderEveryMs == 0) {
            header(out);
        }
        std::fprintf(out, "%5d:", static_cast<int>(t));
        for (int p = 0; p < MORVIK_NPARAM; ++p) {
            while (cursor[p]->next != nullptr && cursor[p]->next->time <= t) {
                cursor[p] = cursor[p]->next;
            }
            const param_rec* from = cursor[p];
            const int32_t value =
                from->next != nullptr
                    ? interpolate(from->value, from->time, from->interp, from->next->value, from->next->time,
                                  static_cast<int32_t>(t))
                    : from->value;
            std::fprintf(out, "%6d", static_cast<int16_t>(value));
        }
        std::fputc('\n', out);
    }
}

}  // namespace

extern "C" void _morvikflush(void)
{
    if (somechange == 0) {
        return;
    }
    // The rules may lengthen a synthesis through _abstime; its bound is that of every breakpoint.
    if (_abstime > MORVIK_MAXTIME) {
        error("synthesis longer than 2 minute maximum");
    }
    if (synthnum >= 0 && synthnum != currsynth) {
        // Skipped: the number advances, the changes stay counted (a later flush without
        // _clearsynth outputs these tracks as the next synthesis).
        ++currsynth;
        return;
    }
    TableOutput output = synthsave ? TableOutput::toFile(filename) : TableOutput::toSynthesiser();
    writeTable(output.stream());
    output.close();
    somechange = 0;
    ++currsynth;
}
