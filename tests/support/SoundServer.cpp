/*
 * Runs a private PulseAudio daemon with a null sink, polls it with pactl until it answers, and on
 * request starts parec writing that sink's monitor to a raw file that Recorded reads back.
 * StartRecording does nothing unless the constructor set ok_, and the destructor ends the recorder
 * before the server.
 */
#include "SoundServer.h"

#include "TestSupport.h"

#include <sys/stat.h>
#include <csignal>
#include <cstdint>

namespace kestrune_test {

namespace {

constexpr const char* kSink = "kestrune_rec";

}  // namespace

bool SoundServer::Available()
{
    return XSession::Installed("pulseaudio") && XSession::Installed("parec") && XSession::Installed("pactl");
}

SoundServer::SoundServer(XSession& session) : session_(session)
{
    folder_ = session.Home().Path() + "runtime/pulse";
    ::mkdir(folder_.c_str(), 0700);
    const std::string socket = folder_ + "/native";
    recording_ = folder_ + "/recorded.raw";
    session_.SetEnv("PULSE_RUNTIME_PATH", folder_);
    session_.SetEnv("PULSE_SERVER", "unix:" + socket);
    // -n: no default configuration, so no hardware, session bus or X11 modules are loaded.
    server_ = session_.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                              "--use-pid-file=no", "--log-level=error",
                              std::string("--load=module-null-sink sink_name=") + kSink,
                              "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    if (server_ < 0) {
        error_ = "pulseaudio could not be started";
        return;
    }
    int status = -1;
    // The daemon runs in the foreground and needs time to open its socket, so pactl info is
    // retried for up to 15 seconds, with each try capped at 3 seconds.
    ok_ = XSession::WaitUntil(
        [&] {
            session_.Run({"pactl", "info"}, &status, std::chrono::seconds(3));
            return status == 0;
        },
        std::chrono::seconds(15));
    if (!ok_)
        error_ = "pulseaudio did not answer on " + socket;
}

SoundServer::~SoundServer()
{
    EndProcess(recorder_);
    EndProcess(server_);
}

// Sends SIGTERM first and SIGKILL only when Wait returns -1 after up to 5 seconds. The pid is then
// set to -1, so a repeated call, or one for a process never started, does nothing.
void SoundServer::EndProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    session_.Signal(pid, SIGTERM);
    if (session_.Wait(pid, std::chrono::seconds(5)) == -1) {
        session_.Signal(pid, SIGKILL);
        session_.Wait(pid, std::chrono::seconds(5));
    }
    pid = -1;
}

bool SoundServer::StartRecording()
{
    if (!ok_ || recorder_ > 0)
        return false;
    // Small fragments, so what is heard reaches the file at once.
    recorder_ = session_.Start({"parec", std::string("--device=") + kSink + ".monitor", "--raw", "--format=s16le",
                                "--channels=1", "--rate=22050", "--latency-msec=50", recording_});
    if (recorder_ < 0)
        return false;
    // The sink's monitor gives no data while nothing plays, so the recorder is known to be
    // connected only from the server's list of recording streams.
    return XSession::WaitUntil(
        [&] {
            int status = -1;
            const std::string streams =
                session_.Run({"pactl", "list", "short", "source-outputs"}, &status, std::chrono::seconds(3));
            // Any non-blank line means some recording stream exists, and on this private server
            // that is taken to be the recorder.
            return status == 0 && streams.find_first_not_of(" \t\r\n") != std::string::npos;
        },
        std::chrono::seconds(15));
}

std::string SoundServer::Recorded() const
{
    return ReadFile(recording_);
}

bool HoldsSound(const std::string& samples, int threshold)
{
    // Bytes pair low byte first, and a trailing odd byte is skipped. For example, 0x30 0xF8 is
    // -2000, which is not beyond the default threshold, while 0x2F 0xF8 is -2001 and counts.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) |
                                                      (static_cast<unsigned char>(samples[i + 1]) << 8));
        if (sample > threshold || sample < -threshold)
            return true;
    }
    return false;
}

}  // namespace kestrune_test
