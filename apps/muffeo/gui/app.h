#pragma once
// CMuffeoApp: muffeo's application object. It owns the three source recordings and the replayer,
// builds the main frame (which holds the child view and shows the splash), loads the sources and
// handles the Help commands.
//
// Lifecycle: main() builds one and calls run(); initInstance() parses the command line and calls
// startUp(); exitInstance() stops replay. Tests build one after their QApplication and call
// startUp() themselves. User-interface thread only.

#include "memplay.h"
#include "sourceset.h"

#include "platform/application.h"

#include <QString>

namespace muffeo {

class CChildView;
class CMainFrame;

// The command line: "-nologo" (any case) turns the splash off; nothing else is used.
class CMuffeoCommandLine : public platform::CommandLineInfo {
public:
    void parseParam(const QString& param, bool isFlag, bool isLast) override;
    bool showSplash = true;
};

// What the frame and its view use: held in a base built before, and destroyed after, the
// application base, which destroys the frame.
struct MuffeoAudio {
    SourceSet sources_;
    CMemPlay replayer_;
};

class CMuffeoApp : private MuffeoAudio, public platform::Application {
public:
    // The source files, each with the peak it is scaled to; the peaks add up to 30000 so that the
    // mix of all three stays inside 16 bits.
    struct SourceFile {
        const char* name;
        int peak;
    };
    static constexpr SourceFile kSourceFiles[kSourceCount] = {
        {"sprache.wav", 15000}, {"music.wav", 10000}, {"noise.wav", 5000}};

    CMuffeoApp();
    ~CMuffeoApp() override;

    static CMuffeoApp* get();

    bool initInstance() override;
    int exitInstance() override;

    // Start-up after the command line: frame, view, splash, sources; shows the frame.
    bool startUp(const CMuffeoCommandLine& commandLine);
    // Reads the three sources (a failure shows its warning and leaves that source silent).
    void LoadSources();

    // Where a source file is read from: the name in the current folder; when it is not there, the
    // copy in the data folder of the ORV base directory ($ORVBASE/data/muffeo, or the installed
    // one when ORVBASE is not set), if any.
    static QString SourcePath(const char* name);

    CMainFrame* frame() const;
    CChildView* view() const;
    SourceSet& sources() { return sources_; }
    CMemPlay& replayer() { return replayer_; }

private:
    void onAbout();
    void onHomePage();
};

}  // namespace muffeo
