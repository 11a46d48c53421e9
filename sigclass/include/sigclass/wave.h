#pragma once
// Sampled signals as value-like objects: an array of samples with a sample period and the index by
// which the first sample is addressed. WaveShort (16-bit), WaveDouble (real) and WaveComplex
// (Complex) share the design of WaveArray below and differ only in their element type.
//
// Lifecycle: an array owns its buffer from construction to destruction; copies and the results
// of Cut, Concat and the conversions are new, independent objects. The only shared state is one
// static cell per class and access form that out-of-range indexing hands out; so objects must not
// be indexed out of range from two threads at once.

#include <cstdint>

namespace sigclass {

class Graph;

class Wave {
public:
    virtual ~Wave() = default;
    // Writes `count` samples (all that remain when negative or too many) from index `start`
    // (numbered from First()) to standard output, each followed by one blank, then flushes.
    virtual void Print(int count, int start) const = 0;
    // Draws the signal into a panel of `graph` with these panel title and axis labels.
    virtual void Plot(Graph& graph, int panel, const char* title, const char* xlabel,
                      const char* ylabel) const = 0;

    double Rate() const { return 1.0 / period; }
    int Length() const { return length; }
    int First() const { return first; }
    int Capacity() const { return capacity; }
    // The sample period in seconds (for a spectrum: the bin spacing in hertz).
    double Period() const { return period; }

protected:
    Wave(int capacity, int length, int first, double period)
        : capacity(capacity), length(length), first(first), period(period) {}
    Wave(const Wave&) = default;
    Wave& operator=(const Wave&) = default;

    int capacity;   // elements allocated: a multiple of 1024, at least 1024
    int length;     // valid samples, never above capacity
    int first;      // index of the first sample
    double period;  // 1 / rate
};

// The element type T and the concrete class Self (whose objects Cut, Concat and Append handle).
template <class T, class Self>
class WaveArray : public Wave {
public:
    // Zero-filled; capacity the smallest multiple of 1024 holding `length` (at least 1024).
    // A negative length is taken as 0.
    WaveArray(int length, double rate, int first);
    WaveArray(const WaveArray& other);
    WaveArray& operator=(const WaveArray& other);
    ~WaveArray() override;

    // The sample at `index` (numbered from First()); outside the samples a per-class static
    // cell, set to zero on each such access, so that reads give zero and writes are lost.
    T& operator[](int index);
    const T& operator[](int index) const;

    // Appends one sample, growing the capacity by 1024 when it is full.
    void Push(T value);
    // Appends other's samples (other may be this object). A rate differing by more than a
    // relative 1e-6 ends the program with status 1 after the class's message.
    Self& Append(const Self& other);
    // This object's samples then other's, at other's rate and with this object's first index.
    Self Concat(const Self& other) const;
    // `count` samples from `start`; an out-of-range start means the first sample, a negative
    // count 0, and a count past the end stops at the last sample.
    Self Cut(int start, int count) const;

    void Print(int count, int start) const override;

    // The samples themselves, for readers and writers that fill whole blocks.
    T* Data() { return buffer; }
    const T* Data() const { return buffer; }

protected:
    // Sets the length and the rate directly (recording fills the buffer, then says how much).
    // The length is limited to the capacity.
    void SetFilled(int newLength, double rate);

    T* buffer;

private:
    void CheckRate(const Wave& other) const;
    void Grow(int newCapacity);
};

}  // namespace sigclass
