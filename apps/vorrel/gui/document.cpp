#include "document.h"

#include "analysis.h"
#include "ids.h"
#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "platform/messagebox.h"
#include "progressdlg.h"
#include "saving.h"
#include "statistics.h"
#include "title.h"

namespace vorrel {
namespace {

ItemSpecs g_specs;

void warning(const std::string& text) {
    platform::messageBox(QString::fromStdString(text), {}, platform::mb::IconExclamation);
}

}  // namespace

void CVorrelDoc::setItemSpecs(const ItemSpecs& specs) { g_specs = specs; }

CVorrelDoc::CVorrelDoc() {
    addCommand(platform::cmd::FileSave, [this] { save(false); });
    addCommand(platform::cmd::FileSaveAs, [this] { save(true); });
    addCommand(id::FileSaveStatistics, [this] { SaveStatistics(); });
    addCommand(id::EditCopyStats, [this] { CopyStatistics(); });
    // Exports of an empty document would be zeros and 0/0.
    auto needTX = [this](platform::CommandUpdate& u) { u.enable(m_rec.hasTX() && m_rec.m_analysed); };
    addUpdate(id::FileSaveStatistics, needTX);
    addUpdate(id::EditCopyStats, needTX);
}

void CVorrelDoc::deleteContents() { m_rec.reset(); }

bool CVorrelDoc::onNewDocument() {
    deleteContents();
    setModified(false);
    refreshTitle();
    return true;
}

bool CVorrelDoc::onOpenDocument(const QString& path) {
    if (m_analysing) return false;  // no second open while the first is being analysed
    deleteContents();
    const std::string file = path.toStdString();
    if (!openRecording(m_rec, file, g_specs, warning)) {
        updateAllViews(nullptr);  // the document is empty now
        return false;
    }
    m_analysing = true;
    bool analysed = false;
    {
        platform::CommandBlocker block;
        CProgressDlg progress(frame());
        analysed = analyse(m_rec, progress);
    }
    m_analysing = false;
    if (!analysed) {
        m_rec.reset();
        warning("Not enough memory to analyse '" + file + "'");
        updateAllViews(nullptr);
        return false;
    }
    return true;
}

bool CVorrelDoc::onSaveDocument(const QString& path) {
    if (m_analysing) return false;
    return saveDocument(m_rec, path.toStdString(), [](const std::string& text, bool isWarning) {
        platform::messageBox(QString::fromStdString(text), {},
                             isWarning ? platform::mb::IconExclamation : platform::mb::IconNone);
    });
}

void CVorrelDoc::save(bool askForName) {
    if (doSave(askForName ? QString() : pathName())) {
        setModified(false);
        refreshTitle();
    }
}

void CVorrelDoc::refreshTitle() { setTitle(QString::fromStdString(documentTitle(m_rec))); }

void CVorrelDoc::SaveStatistics() {
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("txt");
    request.initialName = QString::fromStdString(statisticsFileName(m_rec.m_path));
    const auto chosen = platform::getSaveFileName(request, frame());
    if (!chosen) return;
    const std::string failed = writeStatisticsFile(m_rec, chosen->toStdString());
    if (!failed.empty()) warning(failed);
}

void CVorrelDoc::CopyStatistics() { platform::setClipboardCsv(QString::fromStdString(statisticsCsv(m_rec))); }

}  // namespace vorrel
