// Typing benchmark: the main window (offscreen) on the benchmarks' 400-node
// frame (bench/bench_models.h: 741 members, 65 load cases and combinations)
// and on the engine benchmark's largest frame (the 40-span viaduct, 790
// members), each opened from its data file. Prints for each the time of the
// calculate command, then with 逐次計算 and 自動保存 on and keys typed into
// node 2's x as a person types them, per key the time the key takes to be
// handled (what holds up the next key), the time of the calculation that
// follows the pause in typing (not saved), and of Enter (commit, calculation
// and save), then of the figure drawn again with its results (what a wheel
// notch or a drag waits for); last the core count and load. Figures only;
// nothing is asserted.
//
//   bench_typing [work folder [keys [frame|viaduct]]]
//                               (default /tmp/vextor_bench_typing, 8, both)
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "bench/bench_models.h"
#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "platform/encoding.h"
#include "platform/qt/dialogs.h"
#include "platform/sysutils.h"
#include "rccheck/rc_records.h"
#include "rccheck/rebar_table.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void Send(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                            &release);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// What a wheel notch or a drag waits for: the whole figure drawn again
// with the results shown (the diagram and its values placed anew).
void PrintRedraws(TFmMain& window) {
    std::vector<double> redraws;
    for (int k = 0; k < 5; ++k) {
        const Clock::time_point p0 = Clock::now();
        window.Paint1Paint();
        redraws.push_back(Ms(p0, Clock::now()));
    }
    std::printf("figure redrawn with results:    median %8.2f ms, worst %8.2f ms (5 redraws)\n",
                Median(redraws), *std::max_element(redraws.begin(), redraws.end()));
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double v = -1;
    in >> v;
    return v;
}

// Opens the model's data file in the main window, calculates it with the
// calculate command, types into node 2's x with 逐次計算 and 自動保存 on,
// commits with Enter and draws the figure again; prints each time.
int Measure(const char* name, const std::string& file, const FrameModel& model, int keys) {
    if (!WriteFrameDataFile(file, model)) {
        std::fprintf(stderr, "bench_typing: cannot write %s\n", file.c_str());
        return 1;
    }
    CommandLineOptions options;
    options.fileName = file;
    auto window = std::make_unique<TFmMain>(options);
    window->Timer1.SetEnabled(false);
    window->Timer1Timer();
    window->Timer1Timer();
    window->Show();
    ProcessMessages();
    std::printf("%s: %d nodes, %d members, %d load cases\n", name, FrameData->nodeCount,
                FrameData->memberCount, FrameData->loadCaseCount);
    const Clock::time_point c0 = Clock::now();
    window->CalcExecClick(CalcSender::CalcKVD1);
    std::printf("calculate command:              %8.2f ms (results: %s)\n", Ms(c0, Clock::now()),
                ResultData->memberCount > 0 ? "yes" : "no");
    window->CalcAuto->SetChecked(true);
    window->AutoSave->SetChecked(true);

    TStringGrid& grid = window->Grid(kSgPoint);
    QWidget* client = grid.ClientWidget();
    const TRect r = grid.CellRect(2, 2);
    const QPointF at((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(client, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, client->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &release);

    std::vector<double> perKey, afterPause;
    for (int k = 0; k < keys; ++k) {
        const int digit = 1 + k % 9;
        ResultData->memberCount = 0;
        const Clock::time_point t0 = Clock::now();
        Send(QApplication::focusWidget(), Qt::Key_0 + digit, QString::number(digit));
        const Clock::time_point t1 = Clock::now();
        perKey.push_back(Ms(t0, t1));
        // The results follow once typing pauses.
        const Clock::time_point limit = t1 + std::chrono::seconds(60);
        while (ResultData->memberCount == 0 && Clock::now() < limit)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        afterPause.push_back(Ms(t1, Clock::now()));
    }
    const Clock::time_point e0 = Clock::now();
    Send(QApplication::focusWidget(), Qt::Key_Return, "\r");
    const double enter = Ms(e0, Clock::now());
    std::printf("key handled:                    median %8.2f ms, worst %8.2f ms (%d keys)\n",
                Median(perKey), *std::max_element(perKey.begin(), perKey.end()), keys);
    std::printf("results after the pause:        median %8.2f ms (pause included)\n",
                Median(afterPause));
    std::printf("Enter (commit, calculate, save): %8.2f ms\n", enter);
    std::printf("saved after Enter: %s\n", ModifiedFlag ? "no" : "yes");
    PrintRedraws(*window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string folder = argc > 1 ? argv[1] : "/tmp/vextor_bench_typing";
    const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    ForceDirectories(folder);
    setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
    StartApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    SetMessageDlgHook([](const std::string&, TMsgDlgType, int) { return mrOk; });
    AllocateRcCheckData();
    LoadRebarTable();

    const std::string only = argc > 3 ? argv[3] : "";
    std::unique_ptr<FrameModel> model = NewFrameModelRecord();
    bench::BuildLargeFrame(*model);
    if (only != "viaduct" && Measure("frame", folder + "/typing_frame.$O1", *model, keys) != 0)
        return 1;
    // The largest frame of the engine benchmark, the 40-span viaduct.
    bench::BuildViaduct(*model, 40, 65);
    if (only != "frame" && Measure("viaduct", folder + "/typing_viaduct.$O1", *model, keys) != 0)
        return 1;
    std::printf("%u cores, load average %.2f\n", std::thread::hardware_concurrency(),
                LoadAverage());
    return 0;
}
