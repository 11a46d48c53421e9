#include "sigclass/vekdevice.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devicemap.h"
#include "orvlib/files.h"
#include "platform/plainfile.h"
#include "vek/device.h"
#include "vek/lines.h"

namespace {

// A device opened by vekdevice and not yet closed; read by the interrupt handler.
volatile std::sig_atomic_t deviceOpen = 0;
bool exitRegistered = false;  // vekatexit is registered once for the process
volatile std::sig_atomic_t interruptPending = 0;

struct Choice {
    char code = 0;
    int param = 0;
    bool chosen = false;
};

using sigclass::DeviceMapLine;

// A device map is a few lines; a file far larger is not one and is not read into memory.
constexpr std::size_t kMaxDeviceMapBytes = std::size_t(1) << 16;

// The entries of the device map; a missing file has none. So has anything in its place that is not
// a plain file of at most kMaxDeviceMapBytes (a FIFO would hold the open until a writer came), with
// a warning that names it.
std::vector<DeviceMapLine> ReadDeviceMap() {
    const std::string path = orv::orvbasedir() + "/data/vekmap";
    std::string text;
    switch (platform::readPlainFile(path, kMaxDeviceMapBytes, text)) {
    case platform::PlainFileRead::Read:
        return sigclass::ParseDeviceMap(text);
    case platform::PlainFileRead::CannotOpen:
        break;
    case platform::PlainFileRead::NotPlain:
        std::fprintf(stderr, "vekdevice: '%s' is not a regular file; ignored\n", path.c_str());
        break;
    case platform::PlainFileRead::TooLarge:
        std::fprintf(stderr, "vekdevice: '%s' is larger than %zu bytes; ignored\n", path.c_str(), kMaxDeviceMapBytes);
        break;
    case platform::PlainFileRead::ReadError:
        std::fprintf(stderr, "vekdevice: cannot read '%s'; ignored\n", path.c_str());
        break;
    }
    return {};
}

// Every map line whose name equals `name` sets the choice; the last one wins.
void MatchName(const std::vector<DeviceMapLine>& map, const std::string& name, Choice& choice) {
    for (const DeviceMapLine& line : map) {
        if (line.name == name) choice = {line.code, line.param, true};
    }
}

std::string EnvOr(const char* first, const char* second) {
    if (const char* v = std::getenv(first)) return v;
    if (second) {
        if (const char* v = std::getenv(second)) return v;
    }
    return {};
}

void OnInterrupt(int) {
    // With no device open there is no drawing to finish: the program ends at once, without the
    // at-exit work, which may not run inside a signal handler (the interrupted code may be in the
    // middle of an allocation or of changing the data that work frees).
    if (!deviceOpen) _exit(1);
    if (interruptPending) _exit(1);  // a second interrupt before the first was handled
    interruptPending = 1;
}

// Catches the interrupt signal unless it is being ignored. With a device open the handler only
// marks the request, which the next drawing call (or closing the device) acts on; blocking reads
// are not restarted, so a pause waiting for a key returns to handle it.
void CatchInterrupt() {
    struct sigaction previous {};
    sigaction(SIGINT, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

void vekdevice(char code, std::FILE* out, int catchinterrupt) {
    std::string name(1, code);
    Choice choice;
    if (code == 0 || code == ' ') {
        if (!isatty(STDOUT_FILENO) && !std::getenv("GFORCE")) {
            choice = {'o', 0, true};
            if (!out) out = stdout;
        } else {
            name = EnvOr("GTERM", "TERM");
            if (name.empty()) choice = {'X', 0, true};
            MatchName(ReadDeviceMap(), name, choice);
        }
    } else if (code == 1) {
        name = EnvOr("GPRINT", nullptr);
        if (name.empty()) choice = {'D', 0, true};
        MatchName(ReadDeviceMap(), name, choice);
    } else {
        for (const DeviceMapLine& line : ReadDeviceMap()) {
            if (line.code == code) choice = {line.code, line.param, true};
        }
    }
    if (!choice.chosen) choice = {'X', 0, true};

    const vekdriver* table = vekdevices();
    int index = -1;
    for (int i = 0; i < vekdevicecount(); ++i) {
        if (table[i].code == choice.code) index = i;
    }
    // An entry without a drawing slot is a driver that this program was built without (the window
    // driver outside a windowed program): it cannot be used here any more than an unknown code.
    if (index < 0 || !table[index].polyline)
        orv::error("(vek) unable to set graphics device type for '%s'", name.c_str());

    if (deviceOpen) vekclose(0);
    veklinereset();
    const vekdriver& d = table[index];
    vekstate.device = index;
    vekstate.devcode = choice.code;
    vekstate.subtype = choice.param;
    vekstate.params = vekparams{};
    if (d.params) d.params(choice.param, &vekstate.params);
    vekusesize(vekstate.params);
    vekdevclip(0, 0, vekstate.devwidth - 1, vekstate.devheight - 1);

    vekstate.out = nullptr;
    if (out) vekstate.out = out;
    else if (d.open) d.open(&vekstate.out);
    if (!vekstate.out) vekstate.out = stdout;
    vekstate.opened = 1;
    deviceOpen = 1;
    vekwindow(1.0f, 1.0f, 0);

    if (catchinterrupt) CatchInterrupt();
    if (d.begin) d.begin();
    if (!exitRegistered) {
        exitRegistered = true;
        std::atexit(vekatexit);
    }
}

void vekclose(int flags) {
    if (!deviceOpen) return;
    vekflush();
    const vekdriver& d = vekcurrent();
    // A metafile holds nothing but records: no bell goes into it and no key is awaited.
    if ((flags & 1) && vekstate.out == stdout && vekstate.devcode != 'o') vekpause();
    if (flags & 2) vekclear();
    veklinereset();
    if (d.close) d.close();
    deviceOpen = 0;
    vekstate.opened = 0;
    // An interrupt that came while the device was open is not lost with it.
    vekpollinterrupt();
}

void vekclear() {
    vekflush();
    const vekdriver& d = vekcurrent();
    if (d.clear) d.clear();
    vekpollinterrupt();
}

int vekpause() {
    vekflush();
    const vekdriver& d = vekcurrent();
    int result;
    if (d.pause) {
        result = d.pause();
    } else {
        std::fputc(7, stdout);
        std::fflush(stdout);
        result = std::getchar();
    }
    vekpollinterrupt();
    return result;
}

void vekinterrupt(int) {
    interruptPending = 0;  // handled here: closing the device must not act on it again
    if (deviceOpen) {
        const vekdriver& d = vekcurrent();
        if (d.abort) d.abort();
    }
    vekclose(0);
    std::exit(1);
}

void vekatexit() {
    interruptPending = 0;  // the program is ending already
    vekclose(0);
}

void vekpollinterrupt() {
    if (interruptPending) vekinterrupt(SIGINT);
}

void vekbox(int colour, float x0, float y0, float x1, float y1) {
    vekline(colour, x0, y0, x1, y0);
    vekline(colour, x1, y0, x1, y1);
    vekline(colour, x1, y1, x0, y1);
    vekline(colour, x0, y1, x0, y0);
}

void vekdevbox(int colour, int x0, int y0, int x1, int y1) {
    vekdevline(colour, x0, y0, x1, y0);
    vekdevline(colour, x1, y0, x1, y1);
    vekdevline(colour, x1, y1, x0, y1);
    vekdevline(colour, x0, y1, x0, y0);
}
