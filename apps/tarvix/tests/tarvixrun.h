#pragma once
// A whole tarvix started inside the test process (application, document, frame and view on the
// offscreen display), with its dialogs answered by the test and its replays recorded.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "paramdlgs.h"
#include "platform/messagebox.h"
#include "replayer.h"
#include "tarvixview.h"
#include "testsupport/events.h"
#include "testsupport/modalanswers.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tarvix::test {

class TarvixRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::answerModalDialogs(nullptr);
        SetPlayer([this](const sigclass::WaveShort& s) {
            played.emplace_back(s);
            return 0;
        });
        app = std::make_unique<CTarvixApp>();
        ASSERT_TRUE(app->initInstance());
        Frame()->resize(900, 700);
        testsupport::pump();
    }
    void TearDown() override
    {
        testsupport::answerModalDialogs(nullptr);
        SetPlayer(nullptr);
        app.reset();
        testsupport::pump();
    }

    CTarvixDoc* Doc() const { return app->Doc(); }
    CMainFrame* Frame() const { return app->Frame(); }
    CTarvixView* View() const { return app->View(); }
    bool Command(int id) { return Frame()->routeCommand(id); }

    // The next dialog gets `fill`, then OK; returns what the dialog's OK made of it.
    void AnswerWith(std::function<void(QDialog&)> fill)
    {
        testsupport::answerModalDialogs([fill](QDialog& d) {
            fill(d);
            d.setResult(QDialog::Rejected);
            d.accept();
            return d.result();
        });
    }
    void Cancel()
    {
        testsupport::answerModalDialogs([](QDialog& d) {
            d.reject();
            return int(QDialog::Rejected);
        });
    }
    // The next number dialog gets these texts in its edit boxes, then OK.
    void AnswerFields(std::vector<std::pair<int, QString>> texts)
    {
        AnswerWith([texts](QDialog& d) {
            auto& dlg = static_cast<CNumberDlg&>(d);
            for (const auto& [id, text] : texts) dlg.Edit(id)->setText(text);
        });
    }

    // No message box ever waits for a user; tests that look at boxes make their own capture.
    platform::MessageBoxCapture anyBoxes;
    std::unique_ptr<CTarvixApp> app;
    std::vector<sigclass::Signal> played;
};

}  // namespace tarvix::test
