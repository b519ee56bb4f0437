#pragma once
// The program's click and change sounds.
#include <windows.h>
#include <mmsystem.h>  // the SND_ flags

// Plays a sound file of the program's folder ("\sounds\name.wav") with sndPlaySoundA's flags:
// SND_ASYNC hands the sound over and goes on, no flags waits until it is over. Windows falls back to
// its default sound when the file is missing.
void PlayProgramSound(const char* pathInProgramFolder, UINT flags);
