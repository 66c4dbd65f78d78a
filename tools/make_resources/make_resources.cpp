// Writes the program's own alarm sounds (16-bit PCM mono wave files, synthesised here)
// and its icon (drawn here) into a resources folder. The output is the same on every
// run, so the committed files can be compared with a fresh run.
//   kestrune_make_resources <resources folder>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Samples per second. It sets the sample counts in Render and the rate fields in the wave header.
constexpr int kRate = 22050;

// One partial of a tone: frequency, share of the amplitude, decay per second.
struct Partial {
    double frequency;
    // Peak share of this partial before the envelope; the shares of one tone are summed together.
    double amplitude;
    // Rate k in exp(-k·t). 0 holds the partial steady for the whole note.
    double decay;
};

// A note starting at `start` seconds, lasting `length` seconds.
struct Note {
    double start;
    double length;
    std::vector<Partial> partials;
};

// Mixes the notes additively into a buffer of seconds × kRate samples, so overlapping notes add
// together. Note samples past the buffer's end are dropped. For example, 0.6 s gives 13230
// samples.
std::vector<double> Render(const std::vector<Note>& notes, double seconds)
{
    std::vector<double> samples(static_cast<std::size_t>(seconds * kRate), 0.0);
    for (const Note& note : notes) {
        const std::size_t first = static_cast<std::size_t>(note.start * kRate);
        const std::size_t count = static_cast<std::size_t>(note.length * kRate);
        for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // 5 ms in and 20 ms out, so no note starts or ends with a click.
            const double envelope = std::min({1.0, t / 0.005, (note.length - t) / 0.02});
            double v = 0;
            for (const Partial& p : note.partials)
                v += p.amplitude * std::exp(-p.decay * t) * std::sin(2 * std::numbers::pi * p.frequency * t);
            samples[first + i] += envelope * v;
        }
    }
    return samples;
}

// Little-endian, low byte first, as the wave format requires.
void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Each sample is scaled by volume and clamped to [-1, 1]. It is then rounded to a signed 16-bit
// value and stored in its two's-complement bits. The 44-byte header gives the RIFF size as 36 plus
// the data length.
bool WriteWave(const QString& path, const std::vector<double>& samples, double volume)
{
    std::string data;
    for (double s : samples) {
        const double v = std::clamp(s * volume, -1.0, 1.0);
        Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
    }
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, 1);  // PCM
    Put16(file, 1);  // mono
    Put32(file, kRate);
    // Byte rate: 22050 × 2 = 44100 for one 16-bit channel. The block align of 2 follows below.
    Put32(file, kRate * 2);
    Put16(file, 2);
    Put16(file, 16);
    file += "data";
    Put32(file, static_cast<std::uint32_t>(data.size()));
    file += data;
    QFile out(path);
    // Truncate so that a shorter rerun leaves no stale tail. The write counts as done only if
    // every byte went out.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           out.write(file.data(), static_cast<qint64>(file.size())) == static_cast<qint64>(file.size());
}

// The && chain stops at the first file that fails. In Chime the second note starts at 0.3 s while
// the first lasts until 0.35 s, so the two overlap for 50 ms. Alarm is three 0.12 s beeps started
// 0.2 s apart.
bool WriteSounds(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/Bells"));
    const std::vector<Partial> ding = {{1318.5, 0.8, 6}, {2637.0, 0.2, 10}};
    const std::vector<Partial> chimeHigh = {{1318.5, 0.8, 5}, {2637.0, 0.15, 9}};
    const std::vector<Partial> chimeLow = {{1046.5, 0.8, 5}, {2093.0, 0.15, 9}};
    const std::vector<Partial> beep = {{880.0, 0.8, 0}, {2640.0, 0.12, 0}};
    const std::vector<Partial> bell = {{523.25, 0.55, 3}, {1046.5, 0.25, 5}, {1444.2, 0.15, 7}, {2825.6, 0.05, 12}};
    return WriteWave(folder + QStringLiteral("/Ding.wav"), Render({{0, 0.6, ding}}, 0.6), 0.7) &&
           WriteWave(folder + QStringLiteral("/Chime.wav"), Render({{0, 0.35, chimeHigh}, {0.3, 0.45, chimeLow}}, 0.75),
                     0.7) &&
           WriteWave(folder + QStringLiteral("/Alarm.wav"),
                     Render({{0, 0.12, beep}, {0.2, 0.12, beep}, {0.4, 0.12, beep}}, 0.55), 0.5) &&
           WriteWave(folder + QStringLiteral("/Bells/Ring.wav"), Render({{0, 1.0, bell}}, 1.0), 0.75);
}

// A window of three bars on a blue ground: the program keeps bars on screen.
QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 256-unit square scaled to the requested size, so the same code serves any
    // icon size.
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient ground(0, 8, 0, 248);
    ground.setColorAt(0, QColor(0x3B, 0x7D, 0xD8));
    ground.setColorAt(1, QColor(0x00, 0x2C, 0x96));
    p.setPen(QPen(QColor(0x00, 0x1E, 0x66), 4));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    const QColor fills[3] = {QColor(0x4C, 0xC2, 0x4C), QColor(0xF7, 0xB0, 0x3C), QColor(0xF2, 0x5C, 0x4C)};
    const double shares[3] = {0.82, 0.55, 0.28};
    for (int i = 0; i < 3; ++i) {
        // The tracks sit at y = 52, 108 and 164, each 40 high with a 16-unit gap between them.
        const QRectF track(36, 52 + i * 56, 184, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(track, 12, 12);
        const QRectF fill = track.adjusted(6, 6, -6, -6);
        QRectF part = fill;
        // The bar widths are 82%, 55% and 28% of the inset track.
        part.setWidth(fill.width() * shares[i]);
        QLinearGradient shine(part.topLeft(), part.bottomLeft());
        shine.setColorAt(0, fills[i].lighter(125));
        shine.setColorAt(1, fills[i]);
        p.setBrush(shine);
        p.drawRoundedRect(part, 8, 8);
    }
    p.end();
    return image;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when writing a sound or the icon fails, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!WriteSounds(folder + QStringLiteral("/Sounds"))) {
        std::fprintf(stderr, "could not write the sounds\n");
        return 1;
    }
    if (!DrawIcon(256).save(folder + QStringLiteral("/kestrune.png"), "PNG")) {
        std::fprintf(stderr, "could not write the icon\n");
        return 1;
    }
    return 0;
}
