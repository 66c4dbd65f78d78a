#include "acWavPlayer.h"

#include "Ztutils_module.h"

#include <QApplication>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The header and first chunks of a wave file lie well within this; a file whose data
// chunk starts later is not taken for a wave.
constexpr std::size_t kHeadBytes = 64 * 1024;

std::uint32_t Le32(const QByteArray& b, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t Le16(const QByteArray& b, std::size_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool IdAt(const QByteArray& b, std::size_t at, const char* id)
{
    return at + 4 <= static_cast<std::size_t>(b.size()) && std::memcmp(b.constData() + at, id, 4) == 0;
}

// A regular file (never a folder or a FIFO, whose opening would wait for a writer).
bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// The real output lives in the sound module, loaded on the first sound to load. Without
// the module (or its libraries) the program is as it is without an audio device: a wave
// plays silently, and the beep still sounds.
class TModuleSoundOutput : public TSoundOutput {
public:
    void Load(const std::string& path) override
    {
        if (!real_ && !tried_) {
            tried_ = true;
            using Make = TSoundOutput* (*)();
            if (auto make = reinterpret_cast<Make>(ZtModuleSymbol("kestrune_sound", "KestruneMakeSoundOutput")))
                real_.reset(make());
        }
        if (real_)
            real_->Load(path);
    }

    void Play() override
    {
        if (real_)
            real_->Play();
    }

    void Beep() override { QApplication::beep(); }

private:
    std::unique_ptr<TSoundOutput> real_;
    bool tried_ = false;
};

}  // namespace

std::unique_ptr<TSoundOutput> ZtMakeSystemSoundOutput()
{
    return std::make_unique<TModuleSoundOutput>();
}

bool ZtIsPlayableWave(const QByteArray& bytes)
{
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    if (size < 12 || !IdAt(bytes, 0, "RIFF") || !IdAt(bytes, 8, "WAVE"))
        return false;
    bool formatOk = false;
    std::uint64_t at = 12;
    while (at + 8 <= size) {
        const std::uint64_t length = Le32(bytes, static_cast<std::size_t>(at + 4));
        const std::size_t body = static_cast<std::size_t>(at + 8);
        if (IdAt(bytes, static_cast<std::size_t>(at), "fmt ")) {
            if (length < 16 || body + 16 > size)
                return false;
            std::uint16_t tag = Le16(bytes, body);
            const std::uint16_t channels = Le16(bytes, body + 2);
            const std::uint32_t rate = Le32(bytes, body + 4);
            const std::uint16_t bits = Le16(bytes, body + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in its sub-format.
            if (tag == 0xFFFE) {
                if (length < 40 || body + 26 > size)
                    return false;
                tag = Le16(bytes, body + 24);
            }
            formatOk = tag == 1 && (bits == 8 || bits == 16) && channels >= 1 && rate > 0;
            if (!formatOk)
                return false;
        } else if (IdAt(bytes, static_cast<std::size_t>(at), "data")) {
            return formatOk;
        }
        at = body + length + (length & 1);
    }
    return false;
}

std::string ZtSoundFileForName(const std::string& soundsFolder, const std::string& name)
{
    if (name.empty() || name == "None")
        return std::string();
    std::string file = name;
    for (char& c : file) {
        if (c == '\\')
            c = '/';
    }
    std::string path = soundsFolder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + file + ".wav";
}

TacWavPlayer::TacWavPlayer(std::unique_ptr<TSoundOutput> output)
    : output_(output ? std::move(output) : ZtMakeSystemSoundOutput())
{}

TacWavPlayer::~TacWavPlayer() = default;

bool TacWavPlayer::LoadFromFile(const std::string& path)
{
    loaded_ = TLoaded::Bad;
    if (!IsRegularFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    QByteArray head(static_cast<qsizetype>(kHeadBytes), '\0');
    in.read(head.data(), static_cast<std::streamsize>(kHeadBytes));
    head.resize(static_cast<qsizetype>(in.gcount()));
    if (ZtIsPlayableWave(head)) {
        output_->Load(path);
        loaded_ = TLoaded::Playable;
    }
    return true;
}

void TacWavPlayer::Play()
{
    switch (loaded_) {
    case TLoaded::Nothing:
        break;
    case TLoaded::Playable:
        output_->Play();
        break;
    case TLoaded::Bad:
        output_->Beep();
        break;
    }
}

void TacWavPlayer::Beep()
{
    output_->Beep();
}

void TacWavPlayer::PlaySoundByName(const std::string& soundsFolder, const std::string& name, std::string& lastSoundPath)
{
    const std::string path = ZtSoundFileForName(soundsFolder, name);
    if (path.empty())
        return;
    std::error_code ec;
    const std::filesystem::path file(path);
    if (!std::filesystem::exists(file, ec) || std::filesystem::is_directory(file, ec)) {
        Beep();
        return;
    }
    if (path != lastSoundPath) {
        // A file that could not be read is tried again next time.
        lastSoundPath = LoadFromFile(path) ? path : std::string();
    }
    Play();
}
