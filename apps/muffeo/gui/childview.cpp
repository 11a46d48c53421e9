/*
 * Connects the mouse, the loss processing and the replayer. Painting draws the picture off screen
 * and keeps the slider geometry in sliders_, which the mouse handlers use to turn a pointer
 * position into a slider value. A click on a source button may open or stop replay. From then on
 * each returned buffer asks for one new block, so the queue stays as full as it was at the start.
 */
#include "childview.h"

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/messagebox.h"

namespace muffeo {

namespace {

constexpr int kMargin = 10;
constexpr int kReplayRate = 44100;
constexpr int kBlocksAtStart = 4;

}  // namespace

CChildView::CChildView(SourceSet& sources, CMemPlay& replayer, QWidget* parent)
    : View(parent), sources_(sources), replayer_(replayer), font_(platform::pointFont("Arial", 14))
{
    replayer_.SetVolume(0xFFFFFFFFu);
    // With tracking on, moves arrive with no button down as well, so onMouseMove acts only on a
    // slider marked in dragging_.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CChildView::~CChildView()
{
    if (replayer_.IsOpen())
        replayer_.Stop();
}

void CChildView::onPaint(platform::DC& dc)
{
    const platform::Size size = PictureSize(width(), height());
    QImage picture = platform::makeBitmap(size.cx, size.cy);
    {
        // The inner scope ends the memory DC before the finished picture is copied to the window.
        platform::DC memory(picture);
        sliders_ = DrawPicture(memory, processing_, font_, size.cx, size.cy);
    }
    dc.drawImage(kMargin, kMargin, picture);
}

void CChildView::setSlider(int which, double value)
{
    processing_.setSlider(which, value);
    // Only the resolution slider needs its derived values renewed here; the high-frequency gains
    // are renewed by DrawGainCurve at the next paint.
    if (which == kResolution)
        processing_.UpdateResolutionBounds();
    invalidate(false);
}

void CChildView::onMouseDown(const platform::MouseInput& input)
{
    if (input.button != Qt::LeftButton)
        return;
    const int x = input.point.x - kMargin;
    const int y = input.point.y - kMargin;
    // The top tenth of the picture holds the buttons. A client width of 620 gives across = 600: x
    // below 200 is speech, below 400 music, below 600 noise, and beyond that nothing is switched.
    if (y < (height() - 20) / 10) {
        const int across = width() - 20;
        int which = -1;
        if (x < across / 3)
            which = kSpeech;
        else if (x < 2 * across / 3)
            which = kMusic;
        else if (x < across)
            which = kNoise;
        if (which >= 0) {
            processing_.setSourceOn(which, !processing_.sourceOn(which));
            invalidate(false);
        }
    } else {
        for (int s = 0; s < kSliderCount; ++s) {
            const platform::Rect& track = sliders_.tracks[s];
            if (!track.contains({x, y}))
                continue;
            setSlider(s, SliderValueAt(x, track, sliders_.thumbWidth, processing_.slider(s)));
            dragging_[s] = 1;  // the toolkit keeps the pointer with this window while the button is down
            break;
        }
    }
    // Runs after slider clicks too, so with a source on, any left click reopens a replayer that
    // has closed.
    startOrStopReplay();
}

void CChildView::startOrStopReplay()
{
    if (processing_.anySourceOn() && !replayer_.IsOpen()) {
        replayer_.Open(this, kReplayRate);
        // Four blocks fill all four buffers of the replayer; if Open failed, Write refuses them.
        for (int i = 0; i < kBlocksAtStart; ++i)
            processing_.ProcessBlock(sources_, replayer_);
    } else if (!processing_.anySourceOn() && replayer_.IsOpen()) {
        replayer_.Stop();
    }
}

void CChildView::onMouseMove(const platform::MouseInput& input)
{
    const int x = input.point.x - kMargin;
    for (int s = 0; s < kSliderCount; ++s) {
        if (!dragging_[s])
            continue;
        const platform::Rect& track = sliders_.tracks[s];
        // Only x is tested, so a drag goes on when the pointer leaves the row vertically; beyond
        // the track's ends the last value stays.
        if (track.left <= x && x < track.right)
            setSlider(s, SliderValueAt(x, track, sliders_.thumbWidth, processing_.slider(s)));
        break;
    }
}

void CChildView::onMouseUp(const platform::MouseInput& input)
{
    for (int s = 0; s < kSliderCount; ++s) {
        if (!dragging_[s])
            continue;
        invalidate(false);
        dragging_[s] = 0;
        break;
    }
}

bool CChildView::event(QEvent* event)
{
    if (event->type() != platform::WaveEvent::eventType())
        return View::event(event);
    const platform::WaveCompletion& completion = static_cast<platform::WaveEvent*>(event)->completion();
    if (completion.kind == platform::WaveCompletionKind::DeviceFailed) {
        // The device stopped of itself (its sound server went away): replay is silent until the
        // next click opens it again, and the user is told, as when it cannot be opened.
        if (!completion.stale()) {
            replayer_.Close();
            platform::messageBox(QStringLiteral("Failed to open replay device"), {}, platform::mb::IconExclamation);
        }
        return true;
    }
    if (!replayer_.Belongs(completion))
        return true;  // left over from an earlier opening
    if (completion.kind == platform::WaveCompletionKind::ReplayDone) {
        // Done must come first: it lowers the queued count, and Write refuses a block while that
        // count is still four.
        replayer_.Done();
        processing_.ProcessBlock(sources_, replayer_);
        invalidate(false);
    } else if (completion.kind == platform::WaveCompletionKind::ReplayClosed) {
        replayer_.Close();
    }
    return true;
}

}  // namespace muffeo
