#pragma once
// Shared pieces of the shell's tests: a temporary config home, event-loop helpers, and a small
// program (application, document, frame, views) whose handlers record what reached them.

#include "platform/application.h"
#include "platform/dc.h"
#include "platform/mainframe.h"
#include "platform/view.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace guitest {

using namespace platform;

// Points XDG_CONFIG_HOME at a fresh directory for the life of the object.
class ScopedConfigHome {
public:
    ScopedConfigHome()
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1);
    }
    ~ScopedConfigHome()
    {
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool hadOld_ = false;
    std::string old_;
};

// Runs the event loop until `done` holds; a guard of some seconds turns a hang into a failure.
inline bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Lets the event loop go idle once (so the idle updates run).
inline void spinIdle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

using Log = std::vector<std::string>;

// A view that records its erase and paint steps and its input.
class RecordingView : public View {
public:
    explicit RecordingView(Log* log, std::string name = "view") : log_(log), name_(std::move(name)) {}
    Color markColour = rgb(255, 0, 0);
    Point mark{5, 5};
    std::vector<Rect> paintRects;

    void handle(CommandId id, Log* log, std::string name)
    {
        addCommand(id, [log, name] { log->push_back(name); });
    }

protected:
    void onErase(DC& dc) override
    {
        log_->push_back("erase");
        View::onErase(dc);
    }
    void onPaint(DC& dc) override
    {
        log_->push_back("paint");
        paintRects.push_back(paintRect());
        dc.setPixel(mark.x, mark.y, markColour);
    }
    void onMouseDown(const MouseInput&) override { log_->push_back(name_ + ":down"); }
    void onMouseUp(const MouseInput&) override { log_->push_back(name_ + ":up"); }
    void onDoubleClick(const MouseInput&) override { log_->push_back(name_ + ":double"); }
    void onKeyDown(const KeyInput& k) override
    {
        log_->push_back(name_ + ":keydown" + (k.autoRepeat ? "(repeat)" : ""));
    }
    void onKeyUp(const KeyInput&) override { log_->push_back(name_ + ":keyup"); }
    void onChar(const KeyInput& k) override { log_->push_back(name_ + ":char[" + k.text.toStdString() + "]"); }

private:
    Log* log_;
    std::string name_;
};

// A target that handles command `id` when asked to, recording its name.
template <typename Base>
class Recording : public Base {
public:
    using Base::Base;
    void handle(CommandId id, Log* log, std::string name)
    {
        this->addCommand(id, [log, name] { log->push_back(name); });
    }
    void update(CommandId id, std::function<void(CommandUpdate&)> f) { this->addUpdate(id, std::move(f)); }
};

class TestDocument : public Recording<Document> {
public:
    Log* log = nullptr;
    int newCount = 0;
    std::vector<QString> opened;
    bool openSucceeds = true;

    bool onNewDocument() override
    {
        ++newCount;
        return Document::onNewDocument();
    }
    bool onOpenDocument(const QString& path) override
    {
        opened.push_back(path);
        return openSucceeds;
    }
};

class TestFrame : public Recording<MainFrame> {
public:
    std::vector<View*> rows;  // made in onCreateClient; one row means no splitter
    Log* log = nullptr;
    int rowCountWanted = 2;

    // Qt delivers drops only to the target of a drag in progress: tests hand the drop over here.
    void drop(QDropEvent* event) { dropEvent(event); }

protected:
    bool onCreateClient() override
    {
        resize(300, 250);
        if (rowCountWanted == 1) {
            rows = {new RecordingView(log, "v0")};
            setView(rows[0]);
        } else {
            for (int i = 0; i < rowCountWanted; ++i)
                rows.push_back(new RecordingView(log, "v" + std::to_string(i)));
            createSplitter(rows);
            for (int i = 0; i < rowCountWanted; ++i)
                setRowHeight(i, 60);
        }
        return true;
    }
};

class TestApp : public Recording<Application> {
public:
    explicit TestApp(int rows = 2) : Recording<Application>(QStringLiteral("guitest"))
    {
        setRegistryKey(QStringLiteral("Orvane"));
        loadStdProfileSettings(4);
        DocumentTemplate t;
        t.strings = QStringLiteral("Test Shell\n\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document");
        t.makeDocument = [this] {
            auto d = std::make_unique<TestDocument>();
            d->log = &log;
            return d;
        };
        t.makeFrame = [this, rows] {
            auto f = std::make_unique<TestFrame>();
            f->log = &log;
            f->rowCountWanted = rows;
            return f;
        };
        setDocumentTemplate(std::move(t));
        CommandLineInfo info;
        processShellCommand(info);
    }
    TestDocument* doc() { return static_cast<TestDocument*>(document()); }
    TestFrame* frame() { return static_cast<TestFrame*>(mainFrame()); }
    RecordingView* view(int i) { return static_cast<RecordingView*>(frame()->rows.at(i)); }

    Log log;
};

}  // namespace guitest
