/*
 * Keeps each parameter's breakpoints as a singly linked list in time order, whose first node lives
 * inside parmtab and whose later nodes come from the heap. _setval checks its arguments, then
 * either reads the track through currentparm or gets a breakpoint from createparm and edits it;
 * values between breakpoints come from interpolate. Edits are counted in somechange and can raise
 * lasttime, and _clearsynth resets both along with the lists. push and pop share a separate fixed
 * stack, which _clearsynth leaves as it is.
 */
#include "tracks.h"

#include "unixcommon/fatal.h"

#include <cmath>
#include <new>

namespace morvik {

param_rec parmtab[MORVIK_NPARAM] = {};
int somechange = 0;
int32_t lasttime = 0;
int currsynth = 0;

namespace {

int32_t stack[MORVIK_STACK];
int sp = 0;  // next free place of stack

param_rec& track(int32_t p)
{
    if (p < 0 || p >= MORVIK_NPARAM) {
        error("parameter out of range");
    }
    return parmtab[p];
}

}  // namespace

int32_t interpolate(int32_t a, int32_t ta, int32_t itype, int32_t b, int32_t tb, int32_t t)
{
    // Both slopes below divide by tb - ta, so an empty interval keeps the start value.
    if (tb == ta) {
        return a;
    }
    switch (itype) {
    case -1:
    case MORVIK_HOLD:
        return a;
    case MORVIK_LINEAR: {
        // Single-precision slope and product, double-precision sum: the tables depend on it.
        const float slope = static_cast<float>(b - a) / static_cast<float>(tb - ta);
        const float rise = static_cast<float>(t - ta) * slope;
        return static_cast<int32_t>(a + 0.5 + rise);
    }
    case MORVIK_LOG: {
        // Zero has no logarithm and is treated like 1: from 0 to 100 the half-way value is exp(4.6
        // / 2), which gives 10.
        const float la = a == 0 ? 0.0f : std::log(static_cast<float>(a));
        const float lb = b == 0 ? 0.0f : std::log(static_cast<float>(b));
        const float l = la + static_cast<float>(t - ta) * ((lb - la) / static_cast<float>(tb - ta));
        return static_cast<int32_t>(std::exp(static_cast<double>(l)) + 0.5);
    }
    default:
        return 0;
    }
}

param_rec* createparm(int32_t p, int32_t t)
{
    param_rec* before = &track(p);
    // The strict comparison stops just before t, so a breakpoint already at t is either this node
    // or the next one, never a duplicate.
    while (before->next != nullptr && before->next->time < t) {
        before = before->next;
    }
    if (before->time == t) {
        return before;
    }
    param_rec* after = before->next;
    if (after != nullptr && after->time == t) {
        return after;
    }
    auto* made = new (std::nothrow) param_rec{};
    if (made == nullptr) {
        error("no memory for buffers");
    }
    made->value = after == nullptr
                      ? before->value
                      : interpolate(before->value, before->time, before->interp, after->value, after->time, t);
    // Holding from here flattens the rest of the old slope up to the next breakpoint.
    made->interp = MORVIK_HOLD;
    made->time = t;
    made->next = after;
    before->next = made;
    return made;
}

int32_t currentparm(int32_t p, int32_t t)
{
    const param_rec* at = &track(p);
    // Unlike in createparm, a breakpoint exactly at t is stepped onto, so its own value is the
    // answer.
    while (at->next != nullptr && at->next->time <= t) {
        at = at->next;
    }
    if (at->time == t || at->next == nullptr) {
        return at->value;
    }
    return interpolate(at->value, at->time, at->interp, at->next->value, at->next->time, t);
}

}  // namespace morvik

using namespace morvik;

extern "C" void push(int32_t val)
{
    if (sp >= MORVIK_STACK) {
        error("SAVE stack overflow");
    }
    stack[sp++] = val;
}

extern "C" int32_t pop(void)
{
    if (sp <= 0) {
        error("RESTORE stack underflow");
    }
    return stack[--sp];
}

extern "C" int32_t _setval(int32_t p, int32_t v, int32_t i, int32_t t)
{
    if (v == -2) {
        return p;
    }
    // Every check comes before any change, so a rejected call leaves the tracks as they were.
    if (p < 0 || p >= MORVIK_NPARAM) {
        error("parameter out of range");
    }
    if (v < -1 || v > 32767) {
        error("parameter value out of range");
    }
    if (i < -1 || i > MORVIK_LOG) {
        error("illegal interpolation operator");
    }
    if (t < 0 || t > MORVIK_MAXTIME) {
        error("synthesis longer than 2 minute maximum");
    }
    if (v == -1 && i == -1) {
        return currentparm(p, t);
    }
    param_rec* point = createparm(p, t);
    // Read before the edit; for a breakpoint just made, this is the value the track already had at
    // t.
    const int32_t previous = point->value;
    if (v != -1) {
        point->value = v;
    }
    if (i != -1) {
        point->interp = i;
    }
    ++somechange;
    if (t > lasttime) {
        lasttime = t;
    }
    return previous;
}

extern "C" void _maxlength(int32_t t)
{
    if (t >= 0 && t < MORVIK_MAXTIME) {
        lasttime = t;
    }
}

extern "C" void _clearsynth(void)
{
    // The first nodes are part of parmtab, so they are reset in place and only the later ones are
    // deleted.
    for (param_rec& first : parmtab) {
        for (param_rec* later = first.next; later != nullptr;) {
            param_rec* following = later->next;
            delete later;
            later = following;
        }
        first = param_rec{};
    }
    _abstime = 0;
    lasttime = 0;
    somechange = 0;
}
