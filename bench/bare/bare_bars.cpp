// The yardstick for the idle benchmark: a bare Qt window of 20 QProgressBars updated on
// the same 250 ms timer as Kestrune's bars.

#include <QApplication>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare bars"));
    auto* layout = new QVBoxLayout(&window);
    std::vector<QProgressBar*> bars;
    for (int i = 0; i < 20; ++i) {
        auto* bar = new QProgressBar(&window);
        bar->setRange(0, 1000);
        layout->addWidget(bar);
        bars.push_back(bar);
    }
    int tick = 0;
    QTimer timer;
    timer.setInterval(250);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++tick;
        for (int i = 0; i < 20; ++i)
            bars[std::size_t(i)]->setValue((tick + i * 37) % 1000);
    });
    timer.start();
    window.show();
    return QApplication::exec();
}
