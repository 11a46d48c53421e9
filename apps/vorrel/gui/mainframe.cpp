#include "mainframe.h"

#include "ids.h"
#include "vorrelview.h"

#include <QAction>
#include <QPalette>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace vorrel {

using platform::Accelerator;
using platform::CommandPrompt;
using platform::MenuItem;
using platform::StatusPane;
using platform::ToolButton;
namespace cmd = platform::cmd;

CVorrelView* CMainFrame::view() const { return dynamic_cast<CVorrelView*>(activeView()); }

bool CMainFrame::onCreate() {
    const QString file = QStringLiteral("&File"), edit = QStringLiteral("&Edit"), viewMenu = QStringLiteral("&View"),
                  help = QStringLiteral("&Help");
    setMenu({
        {file, cmd::FileOpen, "&Open...\tCtrl+O"},
        {file, cmd::FileSave, "&Save\tCtrl+S"},
        {file, cmd::FileSaveAs, "Save &As..."},
        {file, 0},
        {file, id::FileSaveStatistics, "Save Statistics"},
        {file, 0},
        {file, cmd::FilePrint, "&Print...\tCtrl+P"},
        {file, cmd::FilePrintPreview, "Print Pre&view"},
        {file, cmd::FilePrintSetup, "P&rint Setup..."},
        {file, 0},
        {file, cmd::FileMruFirst, "Recent File"},
        {file, 0},
        {file, cmd::AppExit, "E&xit"},
        {edit, id::EditCopyDisplay, "&Copy Display"},
        {edit, id::EditCopyStats, "Copy &Stats Table"},
        {viewMenu, id::ViewDx1, "Dx&1 Histogram"},
        {viewMenu, id::ViewCum1, "Dx1 &Percentiles"},
        {viewMenu, id::ViewDx2, "Dx&2 Histogram"},
        {viewMenu, id::ViewCum2, "Dx2 P&ercentiles"},
        {viewMenu, id::ViewOverlay, "&Overlay Dx1 && Dx2"},
        {viewMenu, id::ViewQx, "&Qx Histogram"},
        {viewMenu, id::ViewJitter, "&Jitter Histogram"},
        {viewMenu, id::ViewShimmer, "S&himmer Histogram"},
        {viewMenu, id::ViewCx, "&Cx Crossplot"},
        {viewMenu, id::ViewPhonetogram, "Pho&netogram"},
        {viewMenu, id::ViewStats, "St&ats Table"},
        {viewMenu, 0},
        {viewMenu, cmd::ViewToolbar, "&Toolbar"},
        {viewMenu, cmd::ViewStatusBar, "&Status Bar"},
        {help, id::HelpContents, "&Contents"},
        {help, cmd::AppAbout, "&About Vorrel..."},
    });
    setCommandPrompts({
        {cmd::FileNew, "Create a new document\nNew"},
        {cmd::FileOpen, "Open an existing document\nOpen"},
        {cmd::FileSave, "Save the active document\nSave"},
        {cmd::FileSaveAs, "Save the active document with a new name\nSave As"},
        {id::FileSaveStatistics, "Save Statistics to File\nSave Statistics"},
        {cmd::FilePrint, "Print the active document\nPrint"},
        {cmd::FilePrintPreview, "Display full pages\nPrint Preview"},
        {cmd::FilePrintSetup, "Change the printer and printing options\nPrint Setup"},
        {cmd::FileMruFirst, "Open this document"},
        {cmd::AppExit, "Quit the application; prompts to save documents\nExit"},
        {id::EditCopyDisplay, "Copy display image to clipboard\nCopy display"},
        {id::EditCopyStats, "Copy stats table to clipboard\nCopy Stats"},
        {id::ViewDx1, "Display Dx1 Histogram\nDx1"},
        {id::ViewCum1, "Display Dx1 Cumulative Histogram\nDx 1Percentiles"},
        {id::ViewDx2, "Display Dx2 Histogram\nDx2"},
        {id::ViewCum2, "Display Dx2 Cumulative Histogram\nDx2 Percentiles"},
        {id::ViewOverlay, "Overlay Dx1 and Dx2\nOverlay Dx1 & 2"},
        {id::ViewQx, "Display Qx Histogram\nQx Histogram"},
        {id::ViewJitter, "Display Jitter Histogram\nJitter"},
        {id::ViewShimmer, "Display Shimmer Histogram\nShimmer"},
        {id::ViewCx, "Display Cx Crossplot\nCx"},
        {id::ViewPhonetogram, "Display Phonetogram\nPhonetogram"},
        {id::ViewStats, "Display Stats Table\nStats"},
        {cmd::ViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
        {cmd::ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
        {id::HelpContents, "Display Help\nHelp"},
        {cmd::AppAbout, "Display program information, version number and copyright\nAbout"},
    });
    setAccelerators({
        {"Ctrl+N", cmd::FileNew},         {"Ctrl+O", cmd::FileOpen},       {"Ctrl+S", cmd::FileSave},
        {"Ctrl+P", cmd::FilePrint},       {"Ctrl+Z", cmd::EditUndo},       {"Ctrl+X", cmd::EditCut},
        {"Ctrl+C", cmd::EditCopy},        {"Ctrl+V", cmd::EditPaste},      {"Alt+Backspace", cmd::EditUndo},
        {"Shift+Delete", cmd::EditCut},   {"Ctrl+Insert", cmd::EditCopy},  {"Shift+Insert", cmd::EditPaste},
        {"F6", cmd::NextPane},            {"Shift+F6", cmd::PrevPane},
    });
    // The ten panel buttons, lettered in blue.
    const std::vector<ToolButton> panelButtons = {
        {id::ViewDx1, "Dx1"},
        {id::ViewDx2, "Dx2"},
        {id::ViewCum1, "Cm1"},
        {id::ViewCum2, "Cm2"},
        {id::ViewQx, "Qx"},
        {id::ViewJitter, "Jx"},
        {id::ViewShimmer, "Shx"},
        {id::ViewCx, "Cx"},
        {id::ViewPhonetogram, "Phx"},
        {id::ViewStats, "Sta"},
    };
    std::vector<ToolButton> buttons = {
        {cmd::FileNew, "New"},
        {cmd::FileOpen, "Open"},
        {id::FileSaveStatistics, "Save Stats"},  // not "Save": that is the file's own Save
        {0},
        {cmd::FilePrint, "Print"},
        {0},
    };
    buttons.insert(buttons.end(), panelButtons.begin(), panelButtons.end());
    QToolBar* bar = setToolBar(buttons);
    for (QAction* action : bar->actions()) {
        const auto isPanel = [&](const ToolButton& b) { return b.id == action->data().toInt(); };
        QWidget* button = bar->widgetForAction(action);
        if (!button || std::none_of(panelButtons.begin(), panelButtons.end(), isPanel)) continue;
        QPalette palette = button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::blue);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::blue);
        button->setPalette(palette);
    }
    setStatusPanes({StatusPane(id::CaptionPane, CVorrelView::caption(), true)});
    return true;
}

}  // namespace vorrel
