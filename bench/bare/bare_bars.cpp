// The floor of the idle benchmark: a bare Qt window of 20 QProgressBars doing what
// Kestrune's 20 date bars do. Bar i spans from a day before the start to 10 + i minutes
// after it, on a 250 ms timer, in as many steps as a date gauge has, and shows the time
// left as "N minutes, S seconds remaining", a text that changes every second. The window
// is as wide as Kestrune's.

#include <QApplication>
#include <QDateTime>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <vector>

namespace {

constexpr int kBars = 20;
constexpr int kSteps = 2000;

QString Unit(qint64 count, const char* one, const char* many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare bars"));
    auto* layout = new QVBoxLayout(&window);
    const QDateTime started = QDateTime::currentDateTime();
    struct Bar {
        QProgressBar* widget;
        QDateTime start;
        QDateTime end;
    };
    std::vector<Bar> bars;
    for (int i = 0; i < kBars; ++i) {
        auto* bar = new QProgressBar(&window);
        bar->setRange(0, kSteps);
        layout->addWidget(bar);
        bars.push_back({bar, started.addDays(-1), started.addSecs(60 * (10 + i))});
    }
    const auto update = [&] {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Bar& bar : bars) {
            const qint64 left = std::max<qint64>(now.secsTo(bar.end), 0);
            const double done = double(bar.start.msecsTo(now)) / double(bar.start.msecsTo(bar.end));
            bar.widget->setValue(std::min(int(done * kSteps), kSteps));
            bar.widget->setFormat(Unit(left / 60, "minute", "minutes") + QStringLiteral(", ") +
                                  Unit(left % 60, "second", "seconds") + QStringLiteral(" remaining"));
        }
    };
    update();
    QTimer timer;
    timer.setInterval(250);
    QObject::connect(&timer, &QTimer::timeout, update);
    timer.start();
    // As wide as Kestrune's window, so the text fits on one line as there.
    window.resize(360, window.sizeHint().height());
    window.show();
    return QApplication::exec();
}
