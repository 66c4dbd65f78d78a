/*
 * Tests the sound player from three sides: whether a byte buffer is a wave it can play, how a
 * sound name becomes a file path, and when playing by name loads, plays or beeps. The helpers at
 * the top build wave files byte by byte, so each case states its format fields directly. Wave
 * wraps a format chunk and a data chunk in a RIFF header, and Riff takes any chunk sequence for
 * the malformed cases. The fixture writes a folder of such files and gives the player a recorder,
 * and each test checks the recorder's counts of loads, plays and beeps. A last test reads the
 * sound files shipped with the program.
 */
#include "acWavPlayer.h"
#include "PlatformRecorders.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kestrune_test::SoundOutputRecorder;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

// Writes v little-endian, low byte first: 0x1234 appends 0x34 then 0x12.
void Put16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Writes v as four little-endian bytes: the low half first, then the high half, each through
// Put16.
void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string Chunk(const char* id, const std::string& body)
{
    // Takes exactly four bytes of id, so every id passed must be four characters long, padded with
    // a space as in "fmt ".
    std::string out(id, 4);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    // An odd body gets one NUL pad byte that the length field does not count. "INFOabc" is stored
    // as 8 bytes with length 7, which keeps the next chunk on an even offset.
    if (body.size() % 2 != 0)
        out += '\0';
    return out;
}

// Builds the 16-byte PCM format body and derives byte rate and block align from the other fields.
// For Format(1, 1, 22050, 16) the byte rate is 22050 * 1 * 16 / 8 = 44100 and the block align is
// 2.
std::string Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    std::string f;
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}

// WAVE_FORMAT_EXTENSIBLE with the given sub-format.
std::string Extensible(std::uint16_t subFormat, std::uint16_t bits)
{
    // Starts from a stereo 44100 Hz header with tag 0xFFFE, then appends the extension: its length
    // 22, the valid bits, a channel mask and the sub-format. The first two bytes of the sub-format
    // carry the PCM or float tag under test.
    std::string f = Format(0xFFFE, 2, 44100, bits);
    Put16(f, 22);
    Put16(f, bits);
    Put32(f, 3);
    Put16(f, subFormat);
    // Completes the 16-byte sub-format after its two-byte tag, so the extension is exactly the 22
    // bytes its length field claims: 2 valid-bits bytes, 4 mask bytes and 16 sub-format bytes.
    f += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return f;
}

// The size field counts the four bytes of "WAVE" plus the chunks, not the eight header bytes
// before it.
std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

// A well-formed wave: a format chunk followed by a data chunk, with 64 bytes of silence unless
// data is given.
std::string Wave(const std::string& format, const std::string& data = std::string(64, '\0'))
{
    return Riff(Chunk("fmt ", format) + Chunk("data", data));
}

QByteArray Bytes(const std::string& s)
{
    // Passes the length explicitly, so the NUL bytes inside the built waves stay in the array.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Only plain PCM at 8 or 16 bits passes, in either a plain or an extensible header. Other sample
// formats, zero channels or rate, data before format, truncated files and non-RIFF input are
// rejected. Unknown chunks before the format or between format and data are skipped.
TEST(WaveCheck, AcceptsPcmOfEightAndSixteenBitsOnly)
{
    const std::string pcm16 = Wave(Format(1, 1, 22050, 16));
    const struct {
        const char* name;
        std::string bytes;
        bool playable;
    } cases[] = {
        {"16-bit mono", pcm16, true},
        {"8-bit stereo", Wave(Format(1, 2, 8000, 8)), true},
        {"extensible 16-bit PCM", Wave(Extensible(1, 16)), true},
        {"list chunk before the format, odd length padded",
         Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("data", "xy")), true},
        {"fact chunk between format and data",
         Riff(Chunk("fmt ", Format(1, 1, 22050, 16)) + Chunk("fact", "1234") + Chunk("data", "xy")), true},
        {"24-bit PCM", Wave(Format(1, 1, 44100, 24)), false},
        {"32-bit float", Wave(Format(3, 1, 44100, 32)), false},
        {"extensible float", Wave(Extensible(3, 32)), false},
        {"ADPCM", Wave(Format(2, 1, 22050, 4)), false},
        {"no channels", Wave(Format(1, 0, 22050, 16)), false},
        {"no sample rate", Wave(Format(1, 1, 0, 16)), false},
        {"data before the format", Riff(Chunk("data", "xy") + Chunk("fmt ", Format(1, 1, 22050, 16))), false},
        {"no data chunk", Riff(Chunk("fmt ", Format(1, 1, 22050, 16))), false},
        {"format chunk cut short", Riff(Chunk("fmt ", Format(1, 1, 22050, 16).substr(0, 10))), false},
        {"file cut inside the format", pcm16.substr(0, 30), false},
        {"chunk length past the end", Riff(std::string("JUNK\xff\xff\xff\xff", 8)), false},
        {"RIFX", "RIFX" + pcm16.substr(4), false},
        {"not a wave", Riff("AVI LIST"), false},
        {"text", "hello, this is not a sound", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // All cases share one EXPECT, so the trace is what names the failing case.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZtIsPlayableWave(Bytes(c.bytes)), c.playable);
    }
}

// Expected mapping: the folder, a slash only if the folder lacks one, the name with backslashes
// turned into slashes, then ".wav". Only the exact spelling "None" and the empty name give an
// empty path. Blanks inside the name are kept.
TEST(SoundFileForName, JoinsTheFolderAndTurnsBackslashesIntoSlashes)
{
    const struct {
        const char* name;
        const char* folder;
        const char* sound;
        const char* expected;
    } cases[] = {
        {"plain", "/opt/kestrune/Sounds", "Ding", "/opt/kestrune/Sounds/Ding.wav"},
        {"folder with slash", "/opt/kestrune/Sounds/", "Ding", "/opt/kestrune/Sounds/Ding.wav"},
        {"sub-folder label", "/s", "Bells\\Ring", "/s/Bells/Ring.wav"},
        {"sub-folder with slash", "/s", "Bells/Ring", "/s/Bells/Ring.wav"},
        {"none in lower case is a name", "/s", "none", "/s/none.wav"},
        {"NONE is a name", "/s", "NONE", "/s/NONE.wav"},
        {"blanks kept", "/s", " Ding ", "/s/ Ding .wav"},
        {"None plays nothing", "/s", "None", ""},
        {"empty plays nothing", "/s", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZtSoundFileForName(c.folder, c.sound), c.expected);
    }
}

// Each test gets a fresh Sounds folder with several kinds of entry: valid waves (one in the Bells
// sub-folder), a file with a RIFF header over junk, and a folder named like a wave. Playing by
// name can therefore reach each outcome.
class WavPlayerTest : public ::testing::Test {
protected:
    // The player owns a recorder in place of a real sound output, so tests count loads, plays and
    // beeps without audio.
    WavPlayerTest() : player(std::make_unique<SoundOutputRecorder>())
    {
        std::filesystem::create_directories(dir.Path() + "Sounds/Bells");
        const std::string wave = Wave(Format(1, 1, 22050, 16));
        WriteFile(Folder() + "/Ding.wav", wave);
        WriteFile(Folder() + "/Chime.wav", wave);
        WriteFile(Folder() + "/none.wav", wave);
        WriteFile(Folder() + "/Bells/Ring.wav", wave);
        WriteFile(Folder() + "/Broken.wav", "RIFF....WAVEthis is not a wave");
        // A folder whose name ends in .wav, so a path that exists but is not a file must also
        // fail.
        std::filesystem::create_directories(Folder() + "/Folder.wav");
    }

    std::string Folder() const { return dir.Path() + "Sounds"; }
    // The cast relies on Output() returning the recorder passed to the constructor.
    SoundOutputRecorder& Out() { return static_cast<SoundOutputRecorder&>(player.Output()); }
    // lastSoundPath is passed by reference. As the step table shows, the player compares against
    // it to skip reloading the same path and updates it only when a load succeeds.
    void Play(const std::string& name) { player.PlaySoundByName(Folder(), name, lastSoundPath); }

    // Declared before player, so the folder outlives the player: members are destroyed in reverse
    // order.
    TempDir dir;
    TacWavPlayer player;
    std::string lastSoundPath;
};

// Plays names in turn and checks the running totals after each. Only a change of resolved path
// loads. Ding, Chime, Ding loads three times because only the last path is remembered. Missing,
// broken and folder paths beep and record no load.
TEST_F(WavPlayerTest, PlaysByNameLoadingOnlyWhenThePathChanges)
{
    struct Step {
        const char* name;
        int loads;
        int plays;
        int beeps;
    };
    // Cumulative counts after each name.
    const Step steps[] = {
        {"", 0, 0, 0},
        {"None", 0, 0, 0},
        {"Ding", 1, 1, 0},
        {"Ding", 1, 2, 0},
        {"Chime", 2, 3, 0},
        {"Ding", 3, 4, 0},
        {"none", 4, 5, 0},
        {"Bells\\Ring", 5, 6, 0},
        {"Bells\\Ring", 5, 7, 0},
        {"Missing", 5, 7, 1},
        // A missing file leaves the loaded one: the next play of it loads nothing.
        {"Bells\\Ring", 5, 8, 1},
        {"Broken", 5, 8, 2},
        {"Broken", 5, 8, 3},
        {"Folder", 5, 8, 4},
        {"Ding", 6, 9, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after \"") + s.name + "\"");
        Play(s.name);
        EXPECT_EQ(static_cast<int>(Out().loads.size()), s.loads);
        EXPECT_EQ(Out().plays, s.plays);
        EXPECT_EQ(Out().beeps, s.beeps);
    }
    // The loads so far run Ding, Chime, Ding, none, so index 3 is none.wav: the lower-case name is
    // a real file, unlike "None".
    EXPECT_EQ(Out().loads[3], Folder() + "/none.wav");
    EXPECT_EQ(Out().loads[4], Folder() + "/Bells/Ring.wav");
    // The final Ding load replaced the remembered path.
    EXPECT_EQ(lastSoundPath, Folder() + "/Ding.wav");
}

TEST_F(WavPlayerTest, AFileThatCannotBeOpenedBeepsWithoutWaiting)
{
    // A FIFO would block a plain open until a writer comes.
    const std::string fifo = Folder() + "/Pipe.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The failed play must beep and record no load.
    Play("Pipe");
    EXPECT_EQ(Out().beeps, 1);
    EXPECT_TRUE(Out().loads.empty());
    // Not remembered as loaded, so it is tried again.
    EXPECT_EQ(lastSoundPath, "");
}

// Play with nothing ever loaded is silent. After a failed LoadFromFile the same call beeps
// instead.
TEST_F(WavPlayerTest, NothingLoadedPlaysNothing)
{
    player.Play();
    EXPECT_EQ(Out().plays + Out().beeps, 0);
    EXPECT_FALSE(player.LoadFromFile(Folder() + "/Missing.wav"));
    player.Play();
    EXPECT_EQ(Out().beeps, 1);
}

// Walks the shipped Sounds folder and its sub-folders, and every .wav must pass ZtIsPlayableWave.
// At least four files must be found, one of them under Bells, so an empty or misplaced folder also
// fails.
TEST(ShippedSounds, AreAllPlayableWaves)
{
    int count = 0;
    QDirIterator it(QStringLiteral(KESTRUNE_RUNTIME_DIR "Sounds"), {QStringLiteral("*.wav")}, QDir::Files,
                    QDirIterator::Subdirectories);
    bool inSubFolder = false;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Reads at most 64 KiB. The size check below makes sure that read covered the whole file.
        EXPECT_TRUE(ZtIsPlayableWave(file.read(64 * 1024)));
        EXPECT_LT(file.size(), 64 * 1024);
        inSubFolder = inSubFolder || path.contains(QStringLiteral("/Sounds/Bells/"));
        ++count;
    }
    EXPECT_GE(count, 4);
    EXPECT_TRUE(inSubFolder);
}

}  // namespace
