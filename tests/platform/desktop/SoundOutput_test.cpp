// The real sound output: a shipped sound played through Qt Multimedia (the sound module,
// loaded on the first sound) reaches a PulseAudio null sink (read back from its monitor);
// with no sound server at all, or without the sound module, playing stays silent without
// an error.
//
// The parent test starts its own PulseAudio daemon and runs this same program against it,
// limited to the child test, which plays and listens on its own.

#include "SoundServer.h"
#include "TestSupport.h"
#include "acWavPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr const char* kChildVariable = "KESTRUNE_SOUND_CHILD";

std::string OwnExecutable()
{
    char path[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool PumpUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the child test with the given sound server; its output, status through `status`.
QString RunChild(const QString& mode, const QString& server, const std::string& home, int* status)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromUtf8(kChildVariable), mode);
    env.insert(QStringLiteral("PULSE_SERVER"), server);
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QString::fromStdString(OwnExecutable()), {QStringLiteral("--gtest_filter=SoundOutputChild.*")});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
    }
    *status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return QString::fromUtf8(child.readAll());
}

TEST(SoundOutput, PlaysThroughTheSoundServerAndIsSilentWithoutOne)
{
    if (std::getenv(kChildVariable) != nullptr)
        GTEST_SKIP() << "running as the child";
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        GTEST_SKIP() << "pulseaudio or parec is not installed";

    kestrune_test::TempDir home;
    const QString socket = QString::fromStdString(home.File("native"));
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.Path()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.Path()));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    server.setProcessEnvironment(env);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                  QStringLiteral("--load=module-null-sink sink_name=kestrune_rec"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(socket); }, 10000)) << "the sound server did not start";

    int status = -1;
    QString output = RunChild(QStringLiteral("play"), QStringLiteral("unix:") + socket, home.Path(), &status);
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    output = RunChild(QStringLiteral("nodevice"), QStringLiteral("unix:") + QString::fromStdString(home.File("none")),
                      home.Path(), &status);
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    output = RunChild(QStringLiteral("nomodule"), QStringLiteral("unix:") + socket, home.Path(), &status);
    EXPECT_EQ(status, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();

    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished();
    }
}

TEST(SoundOutputChild, Plays)
{
    const char* mode = std::getenv(kChildVariable);
    if (mode == nullptr)
        GTEST_SKIP() << "only runs under SoundOutput";
    kestrune_test::TempDir empty;
    std::optional<kestrune_test::ScopedModuleFolder> noModules;
    if (std::strcmp(mode, "nomodule") == 0)
        noModules.emplace(empty.Path());
    TacWavPlayer player;
    // Qt Multimedia comes with the first sound, not with the player.
    EXPECT_FALSE(kestrune_test::MapsFile("libQt6Multimedia"));
    ASSERT_TRUE(player.LoadFromFile(KESTRUNE_RUNTIME_DIR "Sounds/Ding.wav"));
    EXPECT_EQ(kestrune_test::MapsFile("libQt6Multimedia"), !noModules);

    if (std::strcmp(mode, "nodevice") == 0) {
        // No server: nothing to hear, nothing to fail.
        player.Play();
        PumpUntil([] { return false; }, 300);
        player.Play();
        return;
    }

    // A recorder with a small latency keeps the null sink at a small latency too. At the
    // server's default of about two seconds, a stream that starts in an underrun is
    // rewound in the sink after its silence already went to the monitor, and the sound is
    // never heard there.
    QProcess recorder;
    recorder.start(QStringLiteral("parec"), {QStringLiteral("--device=kestrune_rec.monitor"), QStringLiteral("--raw"),
                                             QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                                             QStringLiteral("--rate=22050"), QStringLiteral("--latency-msec=50")});
    ASSERT_TRUE(recorder.waitForStarted());
    QByteArray heard;
    // Listening before the first play: the monitor's silence arrives once the recorder is
    // connected, so a play is not missed for want of a listener.
    ASSERT_TRUE(PumpUntil(
        [&] {
            heard += recorder.readAllStandardOutput();
            return !heard.isEmpty();
        },
        10000))
        << "the recorder heard nothing at all";
    // Played again now and then all the same; a new play cuts off the one still starting,
    // so not so often that a slow start (a loaded machine) is always cut off.
    QElapsedTimer sincePlay;
    const bool loud = PumpUntil(
        [&] {
            if (!sincePlay.isValid() || sincePlay.elapsed() > 4000) {
                player.Play();
                sincePlay.start();
            }
            heard += recorder.readAllStandardOutput();
            return kestrune_test::HoldsSound(heard.toStdString());
        },
        noModules ? 2500 : 20000);
    recorder.kill();
    recorder.waitForFinished();
    if (noModules)
        EXPECT_FALSE(loud) << "heard a sound without the sound module";
    else
        EXPECT_TRUE(loud) << heard.size() << " bytes recorded, all quiet";
}

}  // namespace
