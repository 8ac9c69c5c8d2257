// Report benchmark: the print preview and the PDF of a large report, as the
// user waits for them. Reads a data file, analyses it as the calculate
// command does, then times
//   - composing the report and showing the preview's first page,
//   - scrolling the preview one page on,
//   - printing every page into a PDF file (drawing on the way the figures
//     the preview left for their pages), and again with every figure drawn,
// and prints the page count, each time (best of the repeats), the core
// count and the load average.
//
//   bench_report [data file [repeats]]   default: the medium frame that
//                                        bench_engine --models writes
//   bench_report --records OUT [data file]
//                                        writes every page's records (and the
//                                        preview's notes) to OUT, to compare
//                                        two builds' reports byte for byte
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "model/analysis_driver.h"
#include "model/data_file.h"
#include "model/frame_model.h"
#include "model/frame_results.h"
#include "platform/paths.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/printer.h"
#include "platform/sysutils.h"
#include "report/page_pool.h"
#include "report/print_preview.h"
#include "report/report_cover.h"
#include "report/report_run.h"
#include "report/report_template.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double v = -1;
    in >> v;
    return v;
}

// The medium frame of the engine benchmark, written by it.
std::string DefaultModel() {
    const std::string folder = "/tmp/vextor_bench_report";
    const std::string file = folder + "/medium_frame.$O1";
    if (!FileExists(file)) {
        const std::string command =
            GetExeFolder() + "bench_engine --models " + folder + " >/dev/null";
        if (std::system(command.c_str()) != 0) return "";
    }
    return file;
}

// The report as the preview composes it, every pool page's records in
// order, then the notes under the preview.
int WriteRecords(const std::string& out, FrameModel& model, const FrameResults* results) {
    TFmPriPrev window;
    window.Compose = [&] { return BuildCalculationReport(model, results, nullptr); };
    window.FormShow(nullptr);
    // Figures not shown yet are drawn now, as a print of every page would.
    PoolCompleteAll();
    std::ofstream f(out, std::ios::binary);
    for (int page = 0; page <= PoolLastPage(); ++page) {
        const PoolPage& p = PagePool.pages[page];
        const std::int32_t head[2] = {page, p.used};
        f.write(reinterpret_cast<const char*>(head), sizeof head);
        f.write(
            reinterpret_cast<const char*>(p.buffer.data()),
            static_cast<std::streamsize>(sizeof(std::uint32_t) * static_cast<std::size_t>(p.used)));
    }
    for (const std::string& note : PreviewNoteText) f << note << '\n';
    std::printf("%s: %d pages (%d contents, %d body)\n", out.c_str(), PoolLastPage() + 1,
                window.ContentsPageCount(), window.BodyPageCount());
    return f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    StartApplication(argc, argv);
    const bool records = argc > 2 && std::string(argv[1]) == "--records";
    const int skip = records ? 2 : 0;
    const std::string file = argc > 1 + skip ? argv[1 + skip] : DefaultModel();
    const int repeats = argc > 2 + skip ? std::max(1, std::atoi(argv[2 + skip])) : 3;
    std::unique_ptr<FrameModel> model = NewFrameModelRecord();
    std::string warnings;
    if (file.empty() || !ReadFrameDataFile(file, *model, warnings)) {
        std::fprintf(stderr, "bench_report: cannot read %s\n", file.c_str());
        return 1;
    }
    PrepareMemberLoads(*model);
    FrameResults* results = AllocateFrameResults();
    ClearFrameResults(*results);
    std::unique_ptr<FrameModel> copy = NewFrameModelRecord();
    *copy = *model;
    if (!RunFrameAnalysis(*results, *copy, false, false, 20)) {
        std::fprintf(stderr, "bench_report: the analysis failed\n");
        return 1;
    }
    SetResultPoints(*results, *model);
    if (records) return WriteRecords(argv[2], *model, results);

    TFmPriPrev window;
    double body = 1e9;
    window.Compose = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        const int pages = BuildCalculationReport(*model, results, nullptr);
        body = std::min(body, Seconds(t0));
        return pages;
    };
    window.Form.SetBounds(0, 0, 1000, 800);
    const std::string pdf = "/tmp/vextor_bench_report/report.pdf";
    SetPrintDialogHook([&](TPrinter& printer) {
        printer.SetPdfFile(pdf);
        return true;
    });
    double show = 1e9, scroll = 1e9, print = 1e9, again = 1e9;
    int waiting = 0;
    for (int r = 0; r < repeats; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        window.FormShow(nullptr);
        ProcessMessages();
        show = std::min(show, Seconds(t0));
        waiting = PoolPendingDrawings();
        t0 = std::chrono::steady_clock::now();
        window.FormMouseWheel(-120);
        window.FormMouseWheel(-120);
        window.FormMouseWheel(-120);
        window.FormMouseWheel(-120);
        ProcessMessages();
        scroll = std::min(scroll, Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        window.BtnPrintAllClick();
        print = std::min(print, Seconds(t0));
        // The same again: every figure is drawn by now.
        t0 = std::chrono::steady_clock::now();
        window.BtnPrintAllClick();
        again = std::min(again, Seconds(t0));
    }
    const int pages = 1 + window.ContentsPageCount() + window.BodyPageCount();
    std::printf("report of %s: %d pages (%d contents, %d body)\n", file.c_str(), pages,
                window.ContentsPageCount(), window.BodyPageCount());
    std::printf("  compose + first preview page  %8.3f s\n", show);
    std::printf("    of which composing the body  %8.3f s\n", body);
    std::printf("  one page on (4 wheel notches)  %8.3f s\n", scroll);
    struct stat st {};
    const long long bytes = stat(pdf.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    std::printf("  PDF of every page              %8.3f s  (%lld bytes)\n", print, bytes);
    std::printf("    with %d figures and notes drawn on the way, left by the preview\n", waiting);
    std::printf("  the PDF again, figures drawn   %8.3f s\n", again);
    std::printf("  best of %d; %u cores, load average %.2f\n", repeats,
                std::thread::hardware_concurrency(), LoadAverage());
    return 0;
}
