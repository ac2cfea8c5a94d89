// SPDX-License-Identifier: MIT
// A keystroke in the window: the redraw and the scan check it sets off, for
// about the widest Code 128 text the picture shows whole. Run offscreen
// (QT_QPA_PLATFORM=offscreen) or under an X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "Application.h"
#include "main.h"

namespace {

void BM_Keystroke(benchmark::State& state)
{
    qelvo::TForm1 form;
    form.show();
    form.ComboBox1->setCurrentIndex(qelvo::bcCode128B);
    emit form.ComboBox1->activated(qelvo::bcCode128B);
    // The last character typed over and over, so that every step redraws.
    const QString texts[] = {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmnoq")};
    std::size_t i = 0;
    for (auto _ : state)
        form.Edit1->setText(texts[i++ % 2]);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelvo::InitApplication();
    qelvo::SetMessageBoxSeam([](const qelvo::TMessage& m) {
        if (m.Kind == qelvo::TMessageKind::Error)
            std::fprintf(stderr, "error: %s\n", qPrintable(m.Text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
