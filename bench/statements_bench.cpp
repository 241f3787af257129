// Reading statements at the largest sizes the application sends: a 12 MB,
// 100,000-row CSV in the Lloyds layout (Windows-1252, newest first) and a
// 20-page PDF of about 600 rows through the isolated reader process. Each
// also reports its time as a ratio to a floor measured in the same run
// (reading and splitting the file into lines; Poppler's extraction alone),
// so the figure means the same on a slower machine.

#include "pdftext/pdf_statement_reader.h"
#include "pdftext/pdf_text_extract.h"
#include "pdftext/pdf_text_process.h"
#include "statements/csv_statement.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_statement_csv.h"

#include <chrono>
#include <cstring>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// ---- CSV ----

void BM_CsvLloyds100k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statement.csv"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(lloydsCsv(100'000));
    }
    Clock::duration floor = Clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(readAndSplit(path));
        floor = std::min(floor, Clock::now() - start);
    }
    const long residentBefore = maxResidentKiB();
    Clock::duration total{};
    qint64 runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const ReadResult result = readCsvStatement(file.readAll(), QDate(2026, 12, 14));
        total += Clock::now() - start;
        ++runs;
        if (!result.ok() || result.statement.rows.size() != 100'000u || !result.statement.reconciled) {
            const std::string why = "the benchmark statement did not read cleanly: " + result.error.toStdString()
                + " rows " + std::to_string(result.statement.rows.size()) + " notes "
                + result.statement.notes.join(QLatin1Char(';')).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.statement.rows.data());
    }
    state.counters["file_MB"] = double(QFile(path).size()) / 1e6;
    state.counters["floor_ms"] = secondsOf(floor) * 1e3;
    state.counters["ratio_to_floor"] = secondsOf(total) / double(runs) / secondsOf(floor);
    state.counters["max_rss_growth_MB"] = double(maxResidentKiB() - residentBefore) / 1024.0;
}
BENCHMARK(BM_CsvLloyds100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- PDF ----

QByteArray twentyPagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &writer);
    auto text = [&](double x, double y, const QString &s, bool right = false) {
        painter.drawText(QPointF(right ? x - metrics.horizontalAdvance(s) : x, y + metrics.ascent()), s);
    };
    auto money = [](qint64 pence) {
        return QStringLiteral("%L1.%2").arg(pence / 100).arg(pence % 100, 2, 10, QLatin1Char('0'));
    };
    qint64 balance = 10'000'00;
    QDate date(2026, 1, 1);
    for (int page = 0; page < 20; ++page) {
        if (page > 0)
            writer.newPage();
        text(40, 40, QStringLiteral("Everyday account statement"));
        text(40, 55, QStringLiteral("1 January 2026 to 31 December 2026"));
        text(40, 90, QStringLiteral("Date"));
        text(110, 90, QStringLiteral("Description"));
        text(400, 90, QStringLiteral("Money out"), true);
        text(470, 90, QStringLiteral("Money in"), true);
        text(550, 90, QStringLiteral("Balance"), true);
        for (int row = 0; row < 30; ++row) {
            const double y = 105 + row * 23;
            const qint64 amount = 1'00 + (page * 30 + row) * 7 % 9'000;
            balance -= amount;
            text(40, y, QLocale(QLocale::English).toString(date, QStringLiteral("d MMM")));
            text(110, y, QStringLiteral("CARD PAYMENT TO GROCER & SONS %1").arg(row));
            text(400, y, money(amount), true);
            text(550, y, money(balance), true);
            text(110, y + 10, QStringLiteral("HIGH STREET LONDON"));
            if (row % 2)
                date = date.addDays(1);
        }
    }
    painter.end();
    return bytes;
}

void BM_Pdf20Pages(benchmark::State &state)
{
    const QByteArray pdf = twentyPagePdf();
    Clock::duration floor = Clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        const PdfExtraction extraction = extractPdfWords(pdf);
        floor = std::min(floor, Clock::now() - start);
        benchmark::DoNotOptimize(extraction.pages.data());
    }
    Clock::duration total{};
    qint64 runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const ReadResult result = readPdfStatement(pdf, QDate(2026, 12, 14));
        total += Clock::now() - start;
        ++runs;
        if (!result.ok() || result.statement.rows.size() != 600u)
            state.SkipWithError("the benchmark statement did not read cleanly");
        benchmark::DoNotOptimize(result.statement.rows.data());
    }
    state.counters["pdf_KB"] = double(pdf.size()) / 1e3;
    state.counters["floor_ms"] = secondsOf(floor) * 1e3;
    state.counters["ratio_to_floor"] = secondsOf(total) / double(runs) / secondsOf(floor);
}
BENCHMARK(BM_Pdf20Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The PDF reader process is this binary run as "pdf-text".
    if (argc > 1 && std::strcmp(argv[1], "pdf-text") == 0)
        return runPdfTextCommand(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
