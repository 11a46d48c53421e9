#pragma once
// CTarvixView: draws the whole document as one page of six panels (panels.h) on the screen and on
// paper, replays the input or the output on a click, shows the peaks in the status bar and runs
// the print commands (with the print-title dialog first).
//
// Lifecycle: the framework makes the one view with the frame; it draws afresh on every paint.
// m_showImpulse and m_printTitle last for the program's run. User-interface thread only.

#include <QString>

#include <memory>

#include "platform/printjob.h"
#include "platform/printpage.h"
#include "platform/view.h"

namespace tarvix {

class CTarvixDoc;

class CTarvixView : public platform::View {
public:
    explicit CTarvixView(QWidget* parent = nullptr);

    CTarvixDoc* GetDocument() const;

    // Draws a printed page (also the print preview's and a PDF's).
    void OnPrint(platform::DC& dc, const platform::PageInfo& page);
    void OnFilePrintTitled();
    void OnFilePrint();
    void OnFilePrintPreview();
    // The preview of the printed page; its Print button runs OnFilePrintTitled.
    std::unique_ptr<platform::PrintPreview> CreatePreview();
    void OnViewImpulseResponse();

    // The peak panes' texts: "Input Peak=%d" and "Output Peak=%d" with the peak truncated toward
    // zero (PeakPaneText).
    static QString PeakText(const char* name, double peak);

    bool m_showImpulse = false;
    QString m_printTitle;
    // The client rectangle of the last screen drawing; a click decides by its half. (A printed
    // page does not change it, so a click after printing still finds the right half.)
    platform::Rect m_drawRect;

protected:
    void onPaint(platform::DC& dc) override;
    void onMouseDown(const platform::MouseInput& input) override;
};

}  // namespace tarvix
