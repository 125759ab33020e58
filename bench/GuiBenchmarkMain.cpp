// The main function of the GUI's benchmark programs: the benchmarks run
// inside one QApplication, on Qt's offscreen platform unless a platform is
// asked for (QT_QPA_PLATFORM=xcb under an X server paints and sends every
// picture as a desktop would).
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
