// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// An expect picture step's comparison alone, on an 800×480 frame: no
// rendering, no files. From frames that are the same to the bit (the
// common case) to frames of which every pixel is off within the fuzz (a
// reference drawn by another renderer), the worst case.

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "PictureComparison.h"

namespace {

// Something like a screen: gradients, text-sized shapes, opaque.
QImage frame()
{
    QImage image(800, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 480);
    gradient.setColorAt(0, QColor(0x20, 0x24, 0x2a));
    gradient.setColorAt(1, QColor(0x54, 0x6e, 0x7a));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRectF(20 + (i % 8) * 95, 30 + (i / 8) * 85, 80, 60), QColor::fromHsv(i * 9, 160, 200));
    return image;
}

// `frame` with every `step`-th pixel moved by `by` in red.
QImage changed(const QImage &frame, int step, int by)
{
    QImage image = frame.copy();
    auto *pixels = reinterpret_cast<QRgb *>(image.bits());
    const int count = image.width() * image.height();
    for (int i = 0; i < count; i += step)
        pixels[i] = qRgb(qBound(0, qRed(pixels[i]) + by, 255), qGreen(pixels[i]), qBlue(pixels[i]));
    return image;
}

void compare(benchmark::State &state, const QImage &actual, const QImage &reference)
{
    const PictureComparison comparison;
    for (auto _ : state) {
        const PictureComparison::Result result = comparison.compare(actual, reference);
        benchmark::DoNotOptimize(result.differing);
    }
}

void BM_same(benchmark::State &state)
{
    const QImage reference = frame();
    compare(state, reference.copy(), reference);
}

// 1.8 % of the pixels far off: a failing step, without its files.
void BM_someDiffer(benchmark::State &state)
{
    const QImage reference = frame();
    compare(state, changed(reference, 55, 100), reference);
}

// Every pixel off by 4: each one looked into, none counted.
void BM_allWithinFuzz(benchmark::State &state)
{
    const QImage reference = frame();
    compare(state, changed(reference, 1, 4), reference);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("picture_compare/800x480/same", BM_same)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("picture_compare/800x480/1.8%_differ", BM_someDiffer)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("picture_compare/800x480/all_within_fuzz", BM_allWithinFuzz)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
