// Class descriptors of sounds and channels, for scripts and the run-time type
// information. The drivers' own sound and channel classes are reached as these.
#include "audio/audio_classes.h"

#include "audio/audio_driver.h"
#include "core/class_declare.h"

namespace {

constinit const ClassDeclaration kChannelDeclarations[] = {
    OSTREL_METHOD(TChannel, Stop, "()i"),       OSTREL_METHOD(TChannel, SetPaused, "(i)i"),
    OSTREL_METHOD(TChannel, SetVolume, "(f)i"), OSTREL_METHOD(TChannel, SetPan, "(f)i"),
    OSTREL_METHOD(TChannel, SetDepth, "(f)i"),  OSTREL_METHOD(TChannel, SetRate, "(f)i"),
    OSTREL_METHOD(TChannel, Playing, "()i"),    {}};

constinit const ClassDeclaration kSoundDeclarations[] = {
    OSTREL_METHOD_NULLABLE(TSound, Play, "(:TChannel):TChannel"),
    OSTREL_METHOD_NULLABLE(TSound, Cue, "(:TChannel):TChannel"),
    {}};

constinit const ClassDescriptor kChannelClass =
    OSTREL_CLASS(TChannel, "TChannel", &kObjectClassDescriptor, kChannelDeclarations);
constinit const ClassDescriptor kSoundClass =
    OSTREL_CLASS(TSound, "TSound", &kObjectClassDescriptor, kSoundDeclarations);

}  // namespace

void RegisterAudioClasses() {
  RegisterClassDescriptor(kChannelClass);
  RegisterClassDescriptor(kSoundClass);
}
