// The real sound output, a module of its own (libkestrune_sound.so) so that Qt Multimedia
// and the audio back end are loaded only when a run plays its first sound: a QSoundEffect
// for the wave, the display's bell for the beep.

#include "acWavPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <memory>

namespace {

class TQtSoundOutput : public TSoundOutput {
public:
    void Load(const std::string& path) override
    {
        if (!effect_) {
            effect_ = std::make_unique<QSoundEffect>();
            QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(), [this] {
                // Data the decoder refuses after all: beep in place of the sound.
                if (effect_->status() == QSoundEffect::Error && playWanted_) {
                    playWanted_ = false;
                    Beep();
                }
                if (effect_->status() == QSoundEffect::Ready)
                    playWanted_ = false;
            });
        }
        effect_->setSource(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
    }

    void Play() override
    {
        // No audio device: silent, and no error to show.
        if (!effect_ || QMediaDevices::audioOutputs().isEmpty())
            return;
        effect_->stop();
        playWanted_ = effect_->status() != QSoundEffect::Ready;
        effect_->play();
    }

    void Beep() override { QApplication::beep(); }

private:
    std::unique_ptr<QSoundEffect> effect_;
    bool playWanted_ = false;
};

}  // namespace

// The module's one entry: a new output, owned by the caller.
extern "C" TSoundOutput* KestruneMakeSoundOutput()
{
    return new TQtSoundOutput;
}
