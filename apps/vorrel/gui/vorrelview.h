#pragma once
// CVorrelView: the panel view. It draws the analysis of the document as a grid of panels through
// the plotting library (on screen and on paper), switches the panels with eleven View commands
// (kept in the profile section "Display"), prints with a title, and copies its picture.
//
// Lifecycle: made by the document template with the frame. Construction reads the panel flags,
// destruction writes them back. After every New and Open (onInitialUpdate) it renames the window
// and, once per loaded recording with too little voice, says so; it never raises a message while
// painting. A recording whose analysis is still running is drawn as empty.
#include "panels.h"
#include "platform/printpage.h"
#include "platform/view.h"

namespace vorrel {

class CVorrelDoc;

class CVorrelView : public platform::View {
public:
    CVorrelView();
    ~CVorrelView() override;

    CVorrelDoc* doc() const;
    const PanelFlags& flags() const { return m_flags; }
    // Draws the screen picture (the paint step; also for tests).
    void draw(platform::DC& dc);
    // Draws the page as printed (also for tests and the print preview).
    void paintPage(platform::DC& dc, const platform::PageInfo& page);
    void OnFilePrint();
    void OnFilePrintPreview();
    void CopyDisplay();

    static QString caption();  // the text of status pane 59142

protected:
    void onInitialUpdate() override;
    void onPaint(platform::DC& dc) override;

private:
    void toggle(Panel p);
    bool drawable() const;
    void drawEmptyPicture(platform::DC& dc);

    platform::Rect m_rect;
    double m_lineheight = 0;
    PanelFlags m_flags;
};

}  // namespace vorrel
