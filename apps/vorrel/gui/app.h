#pragma once
// CVorrelApp: the application object. Start-up reads the command line (item specifications for
// ORV files, the version banner), builds the single-document template (CVorrelDoc, CMainFrame,
// CVorrelView) and opens the named file or a new document; it also answers Help, About and Print
// Setup.
//
// Lifecycle: main() builds one and calls run(); initInstance() runs once the toolkit is up.
#include "platform/application.h"

namespace vorrel {

class CMainFrame;
class CVorrelDoc;
class CVorrelView;

class CVorrelApp : public platform::Application {
public:
    CVorrelApp();

    bool initInstance() override;

    CVorrelDoc* doc() const;
    CMainFrame* frame() const;
    CVorrelView* view() const;
    // The help page: vorrel.htm beside the program file.
    QString helpPath() const;
    void OnHelp();
    void OnAbout();
};

}  // namespace vorrel
