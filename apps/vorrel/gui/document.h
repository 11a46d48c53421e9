#pragma once
// CVorrelDoc: the document. It holds one Recording and runs its loading, analysis, statistics
// export and saving, showing every message the core hands back.
//
// Lifecycle: made once by the document template. New resets it; Open resets it, loads the file,
// and analyses it behind a progress dialog (commands blocked meanwhile); Save and Save As write
// ORV items or a WAV file. The view reads recording() to draw and calls refreshTitle() after
// every New and Open (the framework names the window after the file; vorrel adds item numbers).
#include "loading.h"
#include "platform/document.h"
#include "recording.h"

namespace vorrel {

class CVorrelDoc : public platform::Document {
public:
    CVorrelDoc();

    bool onNewDocument() override;
    bool onOpenDocument(const QString& path) override;
    bool onSaveDocument(const QString& path) override;
    void deleteContents() override;

    Recording& recording() { return m_rec; }
    const Recording& recording() const { return m_rec; }
    bool analysing() const { return m_analysing; }
    void refreshTitle();

    void SaveStatistics();
    void CopyStatistics();

    // The item specifications used for ORV files (from the command line).
    static void setItemSpecs(const ItemSpecs& specs);

private:
    void save(bool askForName);
    Recording m_rec;
    bool m_analysing = false;
};

}  // namespace vorrel
