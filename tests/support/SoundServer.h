#pragma once
// A private PulseAudio server for end-to-end tests: a null sink as its only (so default)
// output, its socket in the X session's runtime folder, and a recorder on the sink's
// monitor, so a test can hear what a program under test plays. The session's programs
// are pointed at this server and never reach a system or user one. What is started
// here is ended on destruction.

#include "XSession.h"

#include <cstddef>
#include <string>

namespace kestrune_test {

class SoundServer {
public:
    // True when pulseaudio, parec and pactl are installed; tests skip the sound otherwise.
    static bool Available();

    // Starts the server and sets PULSE_SERVER and PULSE_RUNTIME_PATH in the session's
    // environment; Ok() tells whether it came up.
    explicit SoundServer(XSession& session);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    // Starts recording the sink's monitor (signed 16-bit, mono); true once the server
    // lists the recorder, so everything played from then on is in the recording.
    bool StartRecording();
    // What was recorded so far.
    std::string Recorded() const;

private:
    void EndProcess(pid_t& pid);

    XSession& session_;
    std::string folder_;
    std::string recording_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    bool ok_ = false;
    std::string error_;
};

// True when a signed 16-bit little-endian sample in `samples` goes beyond ±threshold:
// something louder than silence or dither was heard.
bool HoldsSound(const std::string& samples, int threshold = 2000);

}  // namespace kestrune_test
