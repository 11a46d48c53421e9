#pragma once
// CChildView: the whole user interface of muffeo. It fills the main frame's client area with
// three source buttons, three loss sliders and the Bark-band spectrum of the output, and drives
// replay: it opens the replayer when the first source is switched on, computes a block for every
// buffer the device returns and stops the replayer when the last source is switched off.
//
// Lifecycle: the main frame builds it in its onCreateClient with the application's sources and
// replayer, which outlive it; the destructor stops the replayer when it is open. Everything,
// the replayer's completions included (as platform::WaveEvent), runs on the user-interface thread.

#include "lossprocessing.h"
#include "memplay.h"
#include "picture.h"

#include "platform/font.h"
#include "platform/view.h"

#include <array>

namespace muffeo {

class CChildView : public platform::View {
public:
    CChildView(SourceSet& sources, CMemPlay& replayer, QWidget* parent = nullptr);
    ~CChildView() override;

    LossProcessing& processing() { return processing_; }
    const SliderLayout& sliderLayout() const { return sliders_; }
    bool dragging(int slider) const { return dragging_[slider] != 0; }

protected:
    void onPaint(platform::DC& dc) override;
    void onMouseDown(const platform::MouseInput& input) override;
    void onMouseMove(const platform::MouseInput& input) override;
    void onMouseUp(const platform::MouseInput& input) override;
    bool event(QEvent* event) override;

private:
    void setSlider(int which, double value);
    void startOrStopReplay();

    SourceSet& sources_;
    CMemPlay& replayer_;
    platform::Font font_;
    LossProcessing processing_;
    SliderLayout sliders_;
    std::array<int, kSliderCount> dragging_{};
};

}  // namespace muffeo
