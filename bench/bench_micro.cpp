// Micro-benchmarks of the pieces a run spends its time in: the two readers (bytes per
// second on one plate-reader workbook) and the keys (building a row key from cell values,
// case-folded hashing in the run's key map).
//
// BM_SaveXls saves a run's output grid (38,400 keys: plate, well, compound, three replicates)
// as .xls, the whole path from the cells to the file on disk.
//
// BM_DeflateSheetXml compresses the sheet XML of that grid in the .xlsx writer's blocks, on
// one thread, with our compressor; BM_DeflateSheetXmlZlib1 with zlib's level 1 for
// comparison. PELGRO_BENCH_SHEET_XML names a sheet XML file to use instead, cut into 1 MB
// blocks.
//
// The readers read PELGRO_BENCH_XLS / PELGRO_BENCH_XLSX when set (bench/run.sh points them
// at a workbook of the generated corpus, written by xlwt and openpyxl); otherwise a
// workbook of the same shape is written once with PELGRO's own writers.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <libdeflate.h>
#include <zlib.h>

#include "spreadsheet/Workbook.h"
#include "spreadsheet/WorkbookFiles.h"
#include "spreadsheet/Worksheet.h"
#include "spreadsheet/xls/XlsReader.h"
#include "spreadsheet/xls/XlsWriter.h"
#include "spreadsheet/xlsx/RawDeflate.h"
#include "spreadsheet/xlsx/XlsxReader.h"
#include "spreadsheet/xlsx/XlsxSheetXml.h"
#include "spreadsheet/xlsx/XlsxWriter.h"
#include "support/KeyedMap.h"
#include "support/Value.h"

namespace {

constexpr int kRows = 384;
constexpr int kColumns = 16;

QString wellName(int n)
{
    return QString(QLatin1Char(static_cast<char>('A' + n / 12 % 8))) +
           QString::number(n % 12 + 1).rightJustified(2, QLatin1Char('0'));
}

// A "data" sheet like the corpus: A1 date text, header in row 2, 384 wells below it.
void fillPlateSheet(pelgro::Worksheet& sheet)
{
    sheet.setCell(1, 1, pelgro::Value(QStringLiteral("12/05/2002 10:31:08")));
    for (int c = 1; c <= kColumns; ++c)
        sheet.setCell(2, c, pelgro::Value(QStringLiteral("Column %1").arg(c)));
    for (int r = 0; r < kRows; ++r) {
        const int row = r + 3;
        sheet.setCell(row, 1, pelgro::Value(101 + r / 96));
        sheet.setCell(row, 2, pelgro::Value(wellName(r)));
        sheet.setCell(row, 3, pelgro::Value(QStringLiteral("CMP-%1").arg(100000 + r)));
        for (int c = 4; c <= kColumns; ++c)
            sheet.setCell(row, c, pelgro::Value(0.001 * ((r * 37 + c * 101) % 2500)));
    }
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray sampleBytes(const char* variable, const char* extension)
{
    if (const char* given = std::getenv(variable); given && *given)
        return readAll(QString::fromLocal8Bit(given));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.") + QLatin1String(extension));
    if (!QFile::exists(path)) {
        pelgro::Workbook book;
        fillPlateSheet(book.addWorksheet(QStringLiteral("data")));
        pelgro::saveWorkbookFile(book, path);
    }
    return readAll(path);
}

template <typename Reader>
void readBytes(benchmark::State& state, const QByteArray& bytes, Reader read)
{
    if (bytes.isEmpty()) {
        state.SkipWithError("no sample workbook");
        return;
    }
    for (auto _ : state) {
        auto book = read(bytes);
        benchmark::DoNotOptimize(book.get());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_ReadXls(benchmark::State& state)
{
    static const QByteArray bytes = sampleBytes("PELGRO_BENCH_XLS", "xls");
    readBytes(state, bytes, [](const QByteArray& b) { return pelgro::readXls(b); });
}
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);

void BM_ReadXlsx(benchmark::State& state)
{
    static const QByteArray bytes = sampleBytes("PELGRO_BENCH_XLSX", "xlsx");
    readBytes(state, bytes, [](const QByteArray& b) { return pelgro::readXlsx(b); });
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

// The consolidated output of the medium corpus: a header row, then one row per key with the
// plate number, the well, a compound ID of its own and three replicates (now and then one is
// missing).
std::unique_ptr<pelgro::Workbook> outputWorkbook(int keys)
{
    auto book = std::make_unique<pelgro::Workbook>();
    pelgro::Worksheet& sheet = book->addWorksheet(QStringLiteral("Sheet1"));
    const char* headers[] = {"plate_96", "well_96",   "chem_id",    "A",
                             "B",        "C",         "screen_num", "row_num",
                             "vic_num",  "plate_384", "well_384",   "plate_id"};
    for (int c = 0; c < 12; ++c)
        sheet.setCell(1, c + 1, pelgro::Value(headers[c]));
    sheet.reserveRows(keys + 1);
    for (int i = 0; i < keys; ++i) {
        const int row = i + 2;
        sheet.setCell(row, 1, pelgro::Value(101 + i / 96));
        sheet.setCell(row, 2, pelgro::Value(wellName(i)));
        sheet.setCell(row, 3, pelgro::Value(QStringLiteral("CMP-%1").arg(100000 + i)));
        for (int c = 4; c <= 6; ++c) {
            if ((i * 7 + c) % 1601 != 0)
                sheet.setCell(row, c, pelgro::Value(0.001 * ((i * 37 + c * 101) % 2000)));
        }
    }
    return book;
}

// Saving the output of a run: rows, threads.
void saveOutput(benchmark::State& state, const char* fileName,
                void (*write)(const pelgro::Workbook&, const QString&, int))
{
    const auto book = outputWorkbook(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(fileName));
    const int threads = static_cast<int>(state.range(1));
    for (auto _ : state)
        write(*book, path, threads);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["file_bytes"] = static_cast<double>(QFile(path).size());
}

void BM_SaveXls(benchmark::State& state)
{
    saveOutput(state, "out.xls", pelgro::writeXls);
}
BENCHMARK(BM_SaveXls)
    ->Args({38400, 1})
    ->Args({38400, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveXlsx(benchmark::State& state)
{
    saveOutput(state, "out.xlsx", pelgro::writeXlsx);
}
BENCHMARK(BM_SaveXlsx)
    ->Args({38400, 1})
    ->Args({38400, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Forming the sheet XML alone, the part of an .xlsx save that is not deflate.
void BM_FormSheetXml(benchmark::State& state)
{
    const auto book = outputWorkbook(38400);
    const pelgro::xlsx::SheetXml xml(book->worksheet(1), true);
    std::string out;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int i = 0; i < xml.blockCount(); ++i) {
            out.clear();
            xml.appendBlock(i, out);
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FormSheetXml)->Unit(benchmark::kMillisecond);

std::vector<std::string> sheetXmlBlocks()
{
    std::vector<std::string> blocks;
    if (const char* given = std::getenv("PELGRO_BENCH_SHEET_XML"); given && *given) {
        const QByteArray bytes = readAll(QString::fromLocal8Bit(given));
        constexpr qsizetype kBlock = 1 << 20;
        for (qsizetype at = 0; at < bytes.size(); at += kBlock)
            blocks.emplace_back(bytes.constData() + at, std::min(kBlock, bytes.size() - at));
        return blocks;
    }
    const auto book = outputWorkbook(38400);
    const pelgro::xlsx::SheetXml xml(book->worksheet(1), true);
    for (int i = 0; i < xml.blockCount(); ++i)
        xml.appendBlock(i, blocks.emplace_back());
    return blocks;
}

// Level 1 as the writer used it, with the CRC, each block ending on a byte boundary as ours
// do.
std::size_t zlibLevel1(const std::string& block, bool last, std::string& out)
{
    benchmark::DoNotOptimize(
        crc32_z(0, reinterpret_cast<const Bytef*>(block.data()), block.size()));
    z_stream stream{};
    deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    out.resize(deflateBound(&stream, static_cast<uLong>(block.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(block.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const std::size_t size = out.size() - stream.avail_out;
    deflateEnd(&stream);
    return size;
}

template <typename Compress> void deflateBlocks(benchmark::State& state, Compress compress)
{
    static const std::vector<std::string> blocks = sheetXmlBlocks();
    std::size_t input = 0;
    std::size_t output = 0;
    for (auto _ : state) {
        input = 0;
        output = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            output += compress(blocks[i], i + 1 == blocks.size());
            input += blocks[i].size();
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input));
    state.counters["xml_bytes"] = static_cast<double>(input);
    state.counters["compressed_bytes"] = static_cast<double>(output);
    state.counters["blocks"] = static_cast<double>(blocks.size());
}

void BM_DeflateSheetXml(benchmark::State& state)
{
    deflateBlocks(state, [](const std::string& block, bool last) {
        const pelgro::xlsx::DeflatedBlock deflated = pelgro::xlsx::deflateBlock(block, last);
        benchmark::DoNotOptimize(deflated.bytes.data());
        return deflated.bytes.size();
    });
}
BENCHMARK(BM_DeflateSheetXml)->Unit(benchmark::kMillisecond);

void BM_DeflateSheetXmlZlib1(benchmark::State& state)
{
    deflateBlocks(state, [out = std::string()](const std::string& block, bool last) mutable {
        const std::size_t size = zlibLevel1(block, last, out);
        benchmark::DoNotOptimize(out.data());
        return size;
    });
}
BENCHMARK(BM_DeflateSheetXmlZlib1)->Unit(benchmark::kMillisecond);

// libdeflate's level 1 with its CRC. It compresses whole buffers only, so each block is a
// stream of its own, closed; the size is what counts here.
void BM_DeflateSheetXmlLibdeflate1(benchmark::State& state)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    deflateBlocks(state, [compressor, out = std::string()](const std::string& block, bool) mutable {
        benchmark::DoNotOptimize(libdeflate_crc32(0, block.data(), block.size()));
        out.resize(libdeflate_deflate_compress_bound(compressor, block.size()));
        const std::size_t size = libdeflate_deflate_compress(compressor, block.data(), block.size(),
                                                             out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        return size;
    });
    libdeflate_free_compressor(compressor);
}
BENCHMARK(BM_DeflateSheetXmlLibdeflate1)->Unit(benchmark::kMillisecond);

const QString kPlate = QStringLiteral("Cell Plate #");
const QString kWell = QStringLiteral("Cell Plate Wells ##");

// The key text of a row as the engine forms it: name, "=", value as text, ";" per column.
QString rowKey(const pelgro::Value& plate, const pelgro::Value& well)
{
    return kPlate + QLatin1Char('=') + plate.toText() + QLatin1Char(';') + kWell +
           QLatin1Char('=') + well.toText() + QLatin1Char(';');
}

std::vector<QString> plateKeys(int count)
{
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(rowKey(pelgro::Value(101 + i / 96), pelgro::Value(wellName(i))));
    return keys;
}

void BM_BuildRowKey(benchmark::State& state)
{
    const pelgro::Value plate(1234);
    const pelgro::Value well(QStringLiteral("H12"));
    for (auto _ : state) {
        QString key = rowKey(plate, well);
        benchmark::DoNotOptimize(key.constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildRowKey);

// The engine's folding (an ASCII fast path) against Qt's full Unicode tables.
void BM_CaseFoldKey(benchmark::State& state)
{
    const QString key = rowKey(pelgro::Value(1234), pelgro::Value(QStringLiteral("H12")));
    for (auto _ : state) {
        QString folded = pelgro::foldCase(key);
        benchmark::DoNotOptimize(folded.constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaseFoldKey);

void BM_CaseFoldKeyQt(benchmark::State& state)
{
    const QString key = rowKey(pelgro::Value(1234), pelgro::Value(QStringLiteral("H12")));
    for (auto _ : state) {
        QString folded = key.toCaseFolded();
        benchmark::DoNotOptimize(folded.constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaseFoldKeyQt);

// A whole run's worth of first sightings: every key added once to a case-insensitive map.
void BM_KeyedMapTextAdd(benchmark::State& state)
{
    const std::vector<QString> keys = plateKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pelgro::KeyedMap<int> map(pelgro::KeyCompare::Text);
        int row = 2;
        for (const QString& key : keys)
            map.add(key, row++);
        benchmark::DoNotOptimize(map.count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
}
BENCHMARK(BM_KeyedMapTextAdd)->Arg(3072)->Arg(38400)->Unit(benchmark::kMillisecond);

// The run's key map after the first replicate: every key with its output row.
pelgro::KeyedMap<int> mapOfRows(const std::vector<QString>& keys)
{
    pelgro::KeyedMap<int> map(pelgro::KeyCompare::Text);
    int row = 2;
    for (const QString& key : keys)
        map.add(key, row++);
    return map;
}

std::vector<QString> lowerCased(const std::vector<QString>& keys)
{
    std::vector<QString> probes;
    probes.reserve(keys.size());
    for (const QString& key : keys)
        probes.push_back(key.toLower());
    return probes;
}

// The later replicates: every key looked up again, in another case than it was stored in.
void BM_KeyedMapTextFind(benchmark::State& state)
{
    const std::vector<QString> keys = plateKeys(static_cast<int>(state.range(0)));
    const pelgro::KeyedMap<int> map = mapOfRows(keys);
    const std::vector<QString> probes = lowerCased(keys);
    for (auto _ : state) {
        long long sum = 0;
        for (const QString& probe : probes)
            sum += *map.find(probe);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(probes.size()));
}
BENCHMARK(BM_KeyedMapTextFind)->Arg(3072)->Arg(38400)->Unit(benchmark::kMillisecond);

// What a row costs the engine: its key folded once, then looked up by the folded form.
void BM_KeyedMapTextFoldOnceFind(benchmark::State& state)
{
    const std::vector<QString> keys = plateKeys(static_cast<int>(state.range(0)));
    const pelgro::KeyedMap<int> map = mapOfRows(keys);
    const std::vector<QString> probes = lowerCased(keys);
    for (auto _ : state) {
        long long sum = 0;
        for (const QString& probe : probes) {
            const QString folded = map.fold(probe);
            if (map.existsFolded(folded))
                sum += *map.findFolded(folded);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(probes.size()));
}
BENCHMARK(BM_KeyedMapTextFoldOnceFind)->Arg(3072)->Arg(38400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
