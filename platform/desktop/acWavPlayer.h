#pragma once
// The alarm-sound player: holds one wave file and plays it once, asynchronously; a new
// play cuts off the one still sounding. What reaches the speakers goes through a
// TSoundOutput, which tests replace with a recorder. A named sound that has no file
// gives the desktop's beep; a file that is not a wave this player can decode (16- or
// 8-bit PCM) beeps too. With no audio device the player stays silent without an error.

#include <QByteArray>

#include <memory>
#include <string>

class TSoundOutput {
public:
    virtual ~TSoundOutput() = default;
    // Takes the wave file at `path` as the sound to play; it was checked to be playable.
    virtual void Load(const std::string& path) = 0;
    // Plays the loaded sound once from its start, cutting off a sound still playing.
    virtual void Play() = 0;
    // The desktop's beep.
    virtual void Beep() = 0;
};

// The real output: Qt Multimedia in the sound module (Ztutils_module.h), loaded on the
// first load, so a program that never plays a sound never loads the audio back end; and
// the display's bell. Without the module, waves play silently, as with no audio device.
std::unique_ptr<TSoundOutput> ZtMakeSystemSoundOutput();

// True for a RIFF WAVE whose format is PCM with 8 or 16 bits per sample, at least one
// channel and a sample rate, followed by a data chunk. `bytes` may be just the start of
// the file (the header and the first chunks).
bool ZtIsPlayableWave(const QByteArray& bytes);

// The file of a sound name below the sounds folder: folder + "/" + name + ".wav", with
// "\" between sub-folders of the name turned into "/" ("Bells\Ring" -> "Bells/Ring.wav").
// Empty for the names that play nothing: the empty name and exactly "None".
std::string ZtSoundFileForName(const std::string& soundsFolder, const std::string& name);

class TacWavPlayer {
public:
    // nullptr gives the system output.
    explicit TacWavPlayer(std::unique_ptr<TSoundOutput> output = nullptr);
    ~TacWavPlayer();

    // Reads the file's header and hands it to the output when it is a playable wave.
    // False when the file cannot be read; a readable file that is not playable is held
    // as "bad" (playing it beeps).
    bool LoadFromFile(const std::string& path);
    // Plays what was loaded; a bad file beeps, nothing loaded does nothing.
    void Play();
    void Beep();

    // The main window's way to play a sound by name, whole: the empty name and "None"
    // play nothing; a missing file beeps; otherwise the file is loaded when its path
    // differs from `lastSoundPath` (which then takes the path) and played.
    void PlaySoundByName(const std::string& soundsFolder, const std::string& name, std::string& lastSoundPath);

    TSoundOutput& Output() { return *output_; }

private:
    std::unique_ptr<TSoundOutput> output_;
    enum class TLoaded { Nothing, Playable, Bad } loaded_ = TLoaded::Nothing;
};
