#include "snapshot.h"

#include "platform/application.h"
#include "platform/filereplace.h"
#include "platform/mainframe.h"
#include "platform/soundbackend.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

namespace {

std::atomic<std::uint64_t> buffersWanted{0};
std::atomic<bool> snapshotTaken{false};
std::atomic<bool> snapshotFailed{false};

// A positive whole number from the environment, or -1.
long long envCount(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || !*v)
        return -1;
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    if (end == v || *end != '\0' || n < 0) {
        std::fprintf(stderr, "%s: not a whole number: %s\n", name, v);
        return -1;
    }
    return n;
}

QWidget* windowToGrab()
{
    if (Application* app = Application::instance(); app && app->mainFrame())
        return app->mainFrame();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

void takeSnapshot()
{
    if (snapshotTaken.exchange(true))
        return;
    const char* path = std::getenv("SUITE_SNAPSHOT");
    std::string error;
    const bool saved = saveWindowPng(windowToGrab(), path, &error);
    if (saved)
        std::printf("%s\n", path);
    else
        std::fprintf(stderr, "snapshot: cannot write %s: %s\n", path, error.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    snapshotFailed = !saved;
    // Ends the main loop and any dialog's loop inside it (a later one returns at once), so the
    // program leaves through its exit step and keeps its settings.
    QCoreApplication::exit(0);
}

void onCaptureCompletion(std::uint64_t count)
{
    // Called on a sound thread: hand the snapshot to the user-interface thread.
    if (count >= buffersWanted.load())
        QMetaObject::invokeMethod(qApp, &takeSnapshot, Qt::QueuedConnection);
}

}  // namespace

int snapshotExitStatus(int status)
{
    return snapshotFailed.load() ? 1 : status;
}

bool saveWindowPng(QWidget* window, const char* path, std::string* error)
{
    if (!window || !path || !*path) {
        if (error)
            *error = "no window";
        return false;
    }
    // grab() renders the widgets now, running pending paints of the views.
    const QImage image = window->grab().toImage();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&png, "PNG")) {
        if (error)
            *error = "the window could not be made into a PNG image";
        return false;
    }
    // Written old-or-new and checked to the end: a full disk is a failure, not a short file, and a
    // FIFO or a folder at the path is refused without waiting for a reader.
    const QByteArray& bytes = png.data();
    return replaceFile(path, std::string_view(bytes.constData(), std::size_t(bytes.size())), error);
}

void armSnapshot(Application&)
{
    const char* path = std::getenv("SUITE_SNAPSHOT");
    if (!path || !*path)
        return;
    const long long ms = envCount("SUITE_SNAPSHOT_AFTER_MS");
    const long long buffers = envCount("SUITE_SNAPSHOT_AFTER_BUFFERS");
    if (buffers >= 0) {
        buffersWanted = static_cast<std::uint64_t>(buffers);
        setCaptureCompletionHook(&onCaptureCompletion);
        if (captureCompletionCount() >= buffersWanted.load())
            QTimer::singleShot(0, qApp, &takeSnapshot);
    }
    if (ms >= 0 || buffers < 0)
        QTimer::singleShot(ms >= 0 ? int(ms) : 3000, qApp, &takeSnapshot);
}

}  // namespace platform
