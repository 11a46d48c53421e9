// A tiny program on the application shell, used by the tests of headless runs: a frame with a
// menu, a status pane and two splitter rows that paint known colours. Flags:
//   -number    print "number: %.2f" of 0.5 at start-up (the numeric locale check)
//   -capture   capture sound into 4 buffers and count them in the status pane
//   -box       ask a Yes/No/Cancel question (No by default) at start-up, print "answer: <id>"
//   -fill F    write 4096 bytes into file F, print "fill: ok" or "fill: <errno name>", and end
//              the start-up with failure (status 1)
//   -ready     print "ready" once the event loop runs (the window is up; with -dialog, once the
//              dialog is up)
//   -replay    replay a tone, queue after queue, for as long as the program runs
//   -dialog D  once running, open a modal dialog from a command, as a user would, and leave it
//              open: about (a dialog on the command's stack), box (a message box), open, save
//              (file dialogs), print, setup (the printer dialogs), preview (print preview)
//   -exit      once running (and -ready said), leave through File > Exit
// At exit the frame saves its placement in "position" and the exit step writes "Exit"/"framed":
// 1 when the frame and the document still existed.
#include "platform/application.h"
#include "platform/dc.h"
#include "platform/mainframe.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"
#include "platform/printjob.h"
#include "platform/profile.h"
#include "platform/view.h"
#include "platform/wavein.h"
#include "platform/waveout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace platform;

constexpr CommandId kCountPane = 59142;
constexpr CommandId kOpenDialog = 32771;

class DemoOptions : public CommandLineInfo {
public:
    void parseParam(const QString& param, bool isFlag, bool isLast) override
    {
        if (isFlag && param == QLatin1String("number"))
            printNumber = true;
        else if (isFlag && param == QLatin1String("capture"))
            capture = true;
        else if (isFlag && param == QLatin1String("box"))
            askQuestion = true;
        else if (isFlag && param == QLatin1String("fill"))
            fillNext = true;
        else if (isFlag && param == QLatin1String("ready"))
            sayReady = true;
        else if (isFlag && param == QLatin1String("replay"))
            replay = true;
        else if (isFlag && param == QLatin1String("exit"))
            exitAtOnce = true;
        else if (isFlag && param == QLatin1String("dialog"))
            dialogNext = true;
        else if (dialogNext) {
            dialog = param;
            dialogNext = false;
        } else if (fillNext) {
            fillPath = param;
            fillNext = false;
        }
    }
    bool printNumber = false;
    bool capture = false;
    bool askQuestion = false;
    bool fillNext = false;
    bool sayReady = false;
    bool replay = false;
    bool exitAtOnce = false;
    bool dialogNext = false;
    QString dialog;
    QString fillPath;
};

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Opens the dialog `kind` (see the flags above) modally and returns when it closes; says "ready"
// (when asked to) from inside its loop.
void runDialog(const QString& kind, QWidget* owner, bool sayReady)
{
    if (sayReady)
        QTimer::singleShot(0, [] { say("ready"); });
    if (kind == QLatin1String("about")) {
        QDialog about(owner);
        about.setWindowTitle(QStringLiteral("About Demo"));
        auto* layout = new QVBoxLayout(&about);
        layout->addWidget(new QLabel(QStringLiteral("Demo"), &about));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
        layout->addWidget(buttons);
        runModal(about);
    } else if (kind == QLatin1String("box")) {
        messageBox(QStringLiteral("Keep going?"), QStringLiteral("Demo question"), mb::YesNo);
    } else if (kind == QLatin1String("open") || kind == QLatin1String("save")) {
        FileDialogRequest request;
        request.filter = QStringLiteral("Demo Files (*.dmo)|*.dmo||");
        if (kind == QLatin1String("open"))
            getOpenFileName(request, owner);
        else
            getSaveFileName(request, owner);
    } else if (kind == QLatin1String("print")) {
        runPrintJob(owner, "demo", [](DC&, const PageInfo&) {});
    } else if (kind == QLatin1String("setup")) {
        runPrintSetup(owner);
    } else if (kind == QLatin1String("preview")) {
        PrintPreview(owner, [](DC&, const PageInfo&) {}, [] {}).exec();
    }
}

// Writes 4096 bytes into `path`; "ok", or the name of the error that stopped the writing.
const char* fill(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return "open failed";
    const std::vector<char> bytes(4096, 'x');
    std::size_t done = 0;
    const char* result = "ok";
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            result = errno == EFBIG ? "EFBIG" : "other error";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return result;
}

class DemoView : public View {
public:
    explicit DemoView(Color background, Color mark) : mark_(mark) { setBackgroundColor(background); }

    void startCapture()
    {
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            buffers_[i] = WaveBuffer{};
            buffers_[i].data = storage_[i].data();
            buffers_[i].bytes = static_cast<std::uint32_t>(storage_[i].size());
        }
        if (!in_.open(11025, 2, WaveDelivery::toObject(this)))
            return;
        for (auto& b : buffers_)
            in_.addBuffer(&b);
        in_.start();
    }
    int captured() const { return captured_; }

    void startReplay()
    {
        for (std::size_t i = 0; i < buffers_.size(); ++i) {
            for (std::size_t k = 0; k + 1 < storage_[i].size(); k += 2)
                storage_[i][k + 1] = char((k / 2) % 50 < 25 ? 16 : -16);  // a square wave
            buffers_[i] = WaveBuffer{};
            buffers_[i].data = storage_[i].data();
            buffers_[i].bytes = static_cast<std::uint32_t>(storage_[i].size());
        }
        if (!out_.open(11025, 1, 16, WaveDelivery::toObject(this)))
            return;
        for (auto& b : buffers_)
            out_.write(&b);
    }

protected:
    void onPaint(DC& dc) override { dc.fillRect(Rect{10, 10, 60, 40}, mark_); }

    bool event(QEvent* event) override
    {
        if (event->type() != WaveEvent::eventType())
            return View::event(event);
        const WaveCompletion& c = static_cast<WaveEvent*>(event)->completion();
        if (c.stale() || !c.buffer)
            return true;
        if (c.kind == WaveCompletionKind::ReplayDone) {
            out_.write(c.buffer);
        } else {
            ++captured_;
            in_.addBuffer(c.buffer);
        }
        return true;
    }

private:
    Color mark_;
    WaveIn in_;
    WaveOut out_;
    std::array<WaveBuffer, 4> buffers_{};
    std::array<std::vector<char>, 4> storage_{std::vector<char>(4096), std::vector<char>(4096),
                                              std::vector<char>(4096), std::vector<char>(4096)};
    int captured_ = 0;
};

class DemoFrame : public MainFrame {
public:
    DemoView* top = nullptr;

protected:
    bool onCreate() override
    {
        setMenu({{QStringLiteral("&File"), cmd::FileNew, QStringLiteral("&New\tCtrl+N")},
                 {QStringLiteral("&File"), cmd::AppExit, QStringLiteral("E&xit")}});
        setAccelerators({{QStringLiteral("Ctrl+N"), cmd::FileNew}});
        setStatusPanes({{kCountPane, QStringLiteral("0000 buffers")}});
        addUpdate(kCountPane, [this](CommandUpdate& u) {
            u.enable();
            u.setText(QStringLiteral("%1 buffers").arg(top ? top->captured() : 0));
        });
        resize(320, 240);
        return true;
    }
    void onDestroy() override
    {
        if (Application* app = Application::instance())
            savePlacement(app->profile(), QStringLiteral("position"));
    }
    bool onCreateClient() override
    {
        top = new DemoView(rgb(200, 30, 30), rgb(255, 255, 0));
        auto* bottom = new DemoView(rgb(30, 30, 200), rgb(0, 255, 0));
        createSplitter({top, bottom});
        setRowHeight(0, 80);
        setRowHeight(1, 100);
        return true;
    }
};

class DemoApp : public Application {
public:
    DemoApp() : Application(QStringLiteral("guidemo")) {}

    bool initInstance() override
    {
        setRegistryKey(QStringLiteral("Orvane"));
        loadStdProfileSettings(4);
        DemoOptions options;
        parseCommandLine(options);
        if (options.printNumber) {
            std::printf("number: %.2f\n", 0.5);
            std::fflush(stdout);
        }
        if (!options.fillPath.isEmpty()) {
            std::printf("fill: %s\n", fill(options.fillPath));
            std::fflush(stdout);
            return false;
        }
        if (options.askQuestion) {
            const int answer = messageBox(QStringLiteral("Keep going?"), QStringLiteral("Demo question"),
                                          mb::YesNoCancel | mb::DefaultButton2);
            std::printf("answer: %d\n", answer);
            std::fflush(stdout);
        }
        DocumentTemplate t;
        t.strings = QStringLiteral("Demo\n\nDemo\nDemo Files (*.dmo)\n.dmo\nDemo.Document\nDemo Document");
        t.makeFrame = [] { return std::make_unique<DemoFrame>(); };
        setDocumentTemplate(std::move(t));
        if (!processShellCommand(options))
            return false;
        mainFrame()->show();
        if (options.capture)
            static_cast<DemoFrame*>(mainFrame())->top->startCapture();
        if (options.replay)
            static_cast<DemoFrame*>(mainFrame())->top->startReplay();
        MainFrame* frame = mainFrame();
        const bool sayReady = options.sayReady;
        if (!options.dialog.isEmpty()) {
            addCommand(kOpenDialog, [frame, kind = options.dialog, sayReady] { runDialog(kind, frame, sayReady); });
            QTimer::singleShot(0, frame, [frame] { frame->routeCommand(kOpenDialog); });
        } else if (sayReady || options.exitAtOnce) {
            QTimer::singleShot(0, frame, [frame, sayReady, exitAtOnce = options.exitAtOnce] {
                if (sayReady)
                    say("ready");
                if (exitAtOnce)
                    frame->routeCommand(cmd::AppExit);
            });
        }
        return true;
    }

    int exitInstance() override
    {
        profile().writeInt(QStringLiteral("Exit"), QStringLiteral("framed"), mainFrame() && document() ? 1 : 0);
        return Application::exitInstance();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    DemoApp app;
    return app.run(argc, argv);
}
