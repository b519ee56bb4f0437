#include "ui/main_window/sound.h"

#include "app/paths.h"
#include "app/system_library.h"

void PlayProgramSound(const char* pathInProgramFolder, UINT flags) {
    // winmm.dll is loaded from the system folder on first use and kept for the run: an
    // asynchronous sound goes on playing after this call returns.
    static const SystemLibrary winmm("winmm.dll");
    static const auto playSound = winmm.Find<decltype(::sndPlaySoundA)>("sndPlaySoundA");
    if (!playSound) return;  // no sound is no reason to stop the command
    playSound((GetModuleFolder() + pathInProgramFolder).c_str(), flags);
}
