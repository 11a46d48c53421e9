#pragma once
// The row of a status bar: the message pane, which takes what the fixed panes leave, then the
// fixed panes at their own widths, left to right. When the window is too narrow for them all, the
// message pane shrinks to nothing and the fixed panes keep their widths and run on past the right
// edge, where the row cuts them off: panes never slide over one another.
//
// Lifecycle: the main frame makes one when it gets its status panes, and puts it into its status
// bar; the row owns its labels. User-interface thread only.

#include <QWidget>

#include <vector>

class QLabel;

namespace platform {

class StatusPaneRow : public QWidget {
public:
    explicit StatusPaneRow(QWidget* parent);

    QLabel* messageLabel() const { return message_; }
    // Adds a fixed pane as wide as `sizingText` with the label's frame and margins.
    QLabel* addPane(const QString& sizingText, bool noBorders);
    void clearPanes();
    // The gap between two neighbouring panes, in pixels.
    static constexpr int kGap = 2;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    int rowHeight() const;

    QLabel* message_;
    std::vector<QLabel*> panes_;
};

}  // namespace platform
