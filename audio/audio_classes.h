// Registration of the audio layer's class descriptors (InitAudio calls it).
#pragma once

void RegisterAudioClasses();
