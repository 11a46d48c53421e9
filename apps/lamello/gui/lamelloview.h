#pragma once
// CLamelloView: lamello's one window. It owns the simulation (cochlear model, frame ring and
// worker), shows one frame per tick of its frame timer, and draws the picture on the screen and
// on pages.
//
// Lifecycle: made by the frame (the template's view factory); builds the model and the ring at
// once. Start resets the ring and starts a worker pass and the timer; each tick releases one more
// frame, starts a pass when the ring has room and asks for a paint without erasing; each paint
// consumes the released frames and draws. Five ticks in a row without a complete paint pause the
// simulation. The destructor waits for a running pass. User-interface thread, except the worker.

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>

#include "history.h"
#include "picture.h"
#include "platform/printpage.h"
#include "platform/view.h"
#include "signalsource.h"
#include "simulation.h"

namespace lamello {

class CLamelloDoc;

class CLamelloView : public platform::View {
 public:
  explicit CLamelloView(QWidget* parent = nullptr);
  ~CLamelloView() override;

  CLamelloDoc* doc() const;

  // --- commands (also reachable through routeCommand)
  void OnStart();
  void OnPause();
  void OnStop();
  void OnConfiguration();
  void OnFilePrint();
  void OnFilePrintPreview();

  // --- the frame timer's tick (public so tests can drive the pacing without real time)
  void tick();

  // --- state, for the frame and for tests
  bool running() const { return running_; }
  bool paused() const { return paused_; }
  int framesPerSecond() const { return framesPerSecond_; }
  int slowdown() const { return slowdown_; }
  int samplesPerFrame() const { return simulation_->samplesPerFrame(); }
  int timerInterval() const;  // the frame timer's milliseconds; 0 while it is off
  int missedTicks() const { return missedTicks_; }
  const QString& title() const { return title_; }
  Simulation& simulation() { return *simulation_; }
  const DisplayHistory& history() const { return history_; }
  const PictureResult& lastPicture() const { return lastPicture_; }
  // The page routine of Print and Print Preview.
  void drawPage(platform::DC& dc, const platform::PageInfo& page);

 protected:
  void onPaint(platform::DC& dc) override;
  void onTimer(int id) override;
  void onKeyDown(const platform::KeyInput& input) override;

 private:
  void startTimer();
  void consumeFrames();
  bool askTitle();
  void printPage();  // the printer dialog and the page, with the current title
  PictureData pictureData() const;

  int slowdown_ = 200;
  int framesPerSecond_ = 25;
  bool running_ = false;
  bool paused_ = false;
  bool painted_ = true;
  int missedTicks_ = 0;
  QString title_;
  DisplayHistory history_;
  std::atomic<SignalSource*> source_{nullptr};  // what the worker draws from
  std::unique_ptr<Simulation> simulation_;
  QImage ovalScreen_;
  QImage ovalPrint_;
  PictureResult lastPicture_;
};

}  // namespace lamello
