#pragma once
// Replay and recording of 16-bit sample buffers through audio devices chosen by name.
//
// Names come from a table of hardware families; in this system the "windows"/"win32" family
// plays and records through the default sound device (platform_sound), and the PC audio-card
// family is accepted for replay but plays nothing. Replay blocks the caller until the buffer has
// been played; recording blocks until the buffer is full, the Escape key is pressed on the
// terminal, or the endpoint detector reports the end of an utterance.
//
// Lifecycle: dacopen -> dacplay / dacreplay (any number) -> dacclose; adcopen -> adcrecord ->
// adcclose. Each winplay and winrecord opens and closes its own device. The selections are one
// static record per direction: call from one thread at a time. The buffer of the last dacplay is
// not owned: keep it alive until dacclose when dacreplay may be used. During a recording the
// driver's thread copies into the caller's buffer and runs the endpoint detector; the caller's
// thread adds buffers back, polls the key and tears the device down, which waits for any
// delivery in progress. Messages go to standard error.

namespace sigclass {

// Replay ----------------------------------------------------------------------------------------

// Selects by name (null: $DAC, else "win32"); the family (4 or 8), or -1 with nothing selected.
int dacopen(const char* name);
// Forgets the selection and the last request.
void dacclose(int flag);
// Plays `count` 16-bit values (frames x channels) `repeats` times, each a complete device
// open-play-close; 0 (also when the device failed), or -1 when the selected family cannot play.
int dacplay(short* buffer, int count, double rate, int bits, int channels, int repeats);
// Plays part of the last buffer again (it becomes the last request); -1 without a last buffer,
// with a negative start or count, past its end, or when the family is not 8.
int dacreplay(int start, int count, int repeats);
// Selects the default device, plays 16-bit mono once and releases it.
void dacplayonce(short* buffer, int count, double rate);
// One blocking replay: 0, or -1 after "Unsupported waveform format/rate" or
// "Unable to open waveform output device\n" or "Error on write to wave out device\n" (refused, or
// not played within the sound's duration plus a margin) on standard error.
int winplay(void* data, int bytes, int rate, int bytespersample, int channels);
// The PC audio-card family's replay: plays nothing and returns 0.
int pcplay(int variant, short* buffer, int count, double rate, int bits, int channels, int repeats);

// Recording -------------------------------------------------------------------------------------

// Selects by name (null: $ADC, else "win32"); 5, or -1 with nothing selected.
int adcopen(const char* name);
void adcclose(int flag);
// Records up to `count` 16-bit values at `rate`; with `endpoint` non-zero leading silence is
// dropped and the recording stops after the end of an utterance. The samples recorded, or -1
// when the selected family cannot record (0 when the device failed).
int adcrecord(short* buffer, int count, double rate, int channels, int endpoint);
// The rate of the last completed recording.
double adcrecordedrate();
// One blocking recording into `bytes` bytes: the bytes recorded, or -1 after
// "Unsupported waveform format/rate" or "Unable to open waveform input device\n".
int winrecord(void* buffer, int bytes, int rate, int bytespersample, int channels, int endpoint);

// 1 when Escape is pending on the terminal (standard input), another non-zero value (above 255)
// for another key, 0 when none is pending or standard input is not a terminal.
int winkeyhit();
// Replaces the key source that recording polls (null restores winkeyhit); returns the previous.
// For programs without a terminal and for tests.
using KeySource = int (*)();
KeySource setkeysource(KeySource source);

}  // namespace sigclass
