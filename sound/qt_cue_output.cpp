// The sound output module: Qt Multimedia's QSoundEffect behind CueOutput.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "sound/cue_output.h"

namespace drill::sound {
namespace {

class QtCueOutput final : public CueOutput {
public:
    // Qt caches the device list, so the check costs next to nothing; Qt's
    // one warning when it finds no sound server comes at the first call.
    bool HasDevice() override { return !QMediaDevices::audioOutputs().isEmpty(); }

    void Play(const QString& absoluteFile) override {
        // A fresh effect for each cue takes the file as it is now.
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(absoluteFile));
        effect_->play();
    }

    bool IsPlaying() const override { return effect_ && effect_->isPlaying(); }

    void Stop() override {
        if (effect_) effect_->stop();
        effect_.reset();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace
}  // namespace drill::sound

extern "C" Q_DECL_EXPORT drill::sound::CueOutput* drill_new_cue_output() {
    return new drill::sound::QtCueOutput;
}
