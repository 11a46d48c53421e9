// The idle updates run every time the event loop is about to wait (and every 100 ms), so one pass
// over a program-sized frame must stay cheap; and a view's invalidate-and-paint cycle is the path
// of every captured buffer.
#include "platform/application.h"
#include "platform/dc.h"
#include "platform/mainframe.h"
#include "platform/view.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace platform;

class BenchView : public View {
protected:
    void onPaint(DC& dc) override { dc.fillRect(Rect{0, 0, 100, 50}, rgb(0, 128, 0)); }
};

class BenchFrame : public MainFrame {
protected:
    bool onCreate() override
    {
        // A menu as large as the programs' (about 30 items in 5 pop-ups), a toolbar and 4 panes.
        std::vector<MenuItem> menu;
        std::vector<ToolButton> buttons;
        for (int i = 0; i < 30; ++i) {
            const CommandId id = 32771 + i;
            menu.emplace_back(QStringLiteral("Menu%1").arg(i / 6), id, QStringLiteral("Item %1").arg(i));
            if (i % 2 == 0)
                buttons.emplace_back(id, QStringLiteral("B%1").arg(i));
            if (i % 3 == 0)
                addUpdate(id, [i](CommandUpdate& u) { u.setCheck(i % 2 == 0); });
            else
                addCommand(id, [] {});
        }
        setMenu(menu);
        setToolBar(buttons);
        std::vector<StatusPane> panes;
        for (int p = 0; p < 4; ++p) {
            panes.emplace_back(59142 + p, QStringLiteral("00000.0Hz"));
            addUpdate(59142 + p, [](CommandUpdate& u) {
                u.enable();
                u.setText(QStringLiteral("440.0Hz"));
            });
        }
        setStatusPanes(panes);
        return true;
    }
    bool onCreateClient() override
    {
        setView(new BenchView);
        return true;
    }
};

class BenchApp : public Application {
public:
    BenchApp() : Application(QStringLiteral("guibench"))
    {
        DocumentTemplate t;
        t.makeFrame = [] { return std::make_unique<BenchFrame>(); };
        setDocumentTemplate(std::move(t));
        processShellCommand(CommandLineInfo());
        mainFrame()->resize(400, 300);
        mainFrame()->show();
        QCoreApplication::processEvents();
    }
};

void BM_IdleUpdatePass(benchmark::State& state)
{
    BenchApp app;
    for (auto _ : state)
        app.mainFrame()->runIdleUpdates();
}
BENCHMARK(BM_IdleUpdatePass);

void BM_InvalidateAndPaint(benchmark::State& state)
{
    BenchApp app;
    auto* view = static_cast<View*>(app.mainFrame()->centralWidget());
    for (auto _ : state) {
        view->invalidate(true);
        view->updateWindow();
    }
}
BENCHMARK(BM_InvalidateAndPaint);

}  // namespace

int main(int argc, char** argv)
{
    chooseHeadlessPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
