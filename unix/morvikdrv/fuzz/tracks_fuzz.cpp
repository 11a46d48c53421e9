// Random sequences of in-range rule calls: the breakpoint lists stay ordered, a value just set
// reads back, and writing the table touches nothing outside the tracks.

#include "tracks.h"

#include <cstdlib>
#include <cstring>

// The library's morvikmain refers to SYNTH, so the linker needs one; the fuzzer calls the run-time
// functions itself.
extern "C" void SYNTH(char**) {}

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    // Builds the number with the first byte highest; past the end of the input the missing bytes
    // count as zero, so a lone last byte 0x01 read with take(2) gives 256.
    uint32_t take(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | (at < size ? data[at++] : 0u);
        }
        return value;
    }
};

// Each track must begin with its built-in record at time 0, and times must rise strictly, so two
// breakpoints at the same time also abort.
void checkOrdered()
{
    for (const param_rec& first : morvik::parmtab) {
        if (first.time != 0) {
            std::abort();
        }
        for (const param_rec* p = &first; p->next != nullptr; p = p->next) {
            if (p->next->time <= p->time || p->next->value < 0 || p->next->value > 32767) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tracks and settings are globals that outlive a call, so each input starts by resetting
    // them.
    _clearsynth();
    synthsave = 1;
    synthnum = -1;
    std::strcpy(filename, "/dev/null");
    int depth = 0;
    Bytes in{data, size};
    for (int step = 0; step < 2000 && in.more(); ++step) {
        switch (in.take(1) % 6) {
        case 0: {
            const int32_t p = static_cast<int32_t>(in.take(1) % MORVIK_NPARAM);
            // Gives -2 to 32767, so both special values occur: 0 becomes -2 and 1 becomes -1.
            const int32_t v = static_cast<int32_t>(in.take(2) % 32770) - 2;
            const int32_t i = static_cast<int32_t>(in.take(1) % 4) - 1;
            const int32_t t = static_cast<int32_t>(in.take(3) % (MORVIK_MAXTIME + 1));
            _setval(p, v, i, t);
            if (v >= 0 && _setval(p, -1, -1, t) != v) {
                std::abort();
            }
            break;
        }
        case 1:
            _maxlength(static_cast<int32_t>(in.take(4)));
            break;
        case 2:
            // The count mirrors the stack, so a push happens only below MORVIK_STACK entries; at
            // the limit this step pops one instead.
            if (depth < MORVIK_STACK) {
                push(static_cast<int32_t>(in.take(2)));
                ++depth;
            } else if (depth > 0) {
                pop();
                --depth;
            }
            break;
        case 3:
            // Short tables keep each run quick; the walk is the same as for long ones.
            _maxlength(static_cast<int32_t>(in.take(1)) * 5);
            // This minimum can exceed the length just set: with length 0 and 200 here, the table
            // runs to 200 ms.
            _abstime = static_cast<int32_t>(in.take(1));
            _morvikflush();
            break;
        case 4:
            _clearsynth();
            break;
        default:
            morvik::currentparm(static_cast<int32_t>(in.take(1) % MORVIK_NPARAM),
                                static_cast<int32_t>(in.take(3)));
            break;
        }
        checkOrdered();
    }
    // Entries left on the stack would carry over into the next input, whose count starts again at
    // 0.
    while (depth-- > 0) {
        pop();
    }
    _clearsynth();
    return 0;
}
