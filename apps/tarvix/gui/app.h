#pragma once
// CTarvixApp: tarvix's application object. Start-up opens the workbench on a generated 1000 Hz
// sine through a resonator; the Help and Tutorial commands open the pages beside the program, and
// About shows the program's box.
//
// Lifecycle: main() builds one and calls run(); initInstance() configures the ORV and plotting
// libraries, the profile, the document template, and processes the command line. Tests build
// one after their QApplication and call initInstance() themselves. User-interface thread only.

#include <QString>

#include "platform/application.h"

namespace tarvix {

class CTarvixDoc;
class CTarvixView;
class CMainFrame;

class CTarvixApp : public platform::Application {
public:
    CTarvixApp();

    // The frame's size on a first start: room for six panels and both peak panes.
    static constexpr int kFirstWidth = 800, kFirstHeight = 640;

    bool initInstance() override;

    CTarvixDoc* Doc() const;
    CMainFrame* Frame() const;
    CTarvixView* View() const;

    void OnHelpContents();
    void OnHelpTutorial();
    void OnAppAbout();

    QString m_helpPath;
    QString m_tutorialPath;

private:
    void OpenPage(const QString& path);
};

}  // namespace tarvix
