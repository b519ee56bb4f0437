#pragma once
// The program's click and change sounds.
#include <windows.h>
#include <mmsystem.h>  // the SND_ flags

// Plays a sound file of the program's folder ("\sounds\name.wav") with sndPlaySoundA's flags
// (SND_ASYNC returns at once, no flags returns when the sound has played). A missing file plays
// the system's default sound.
void PlayProgramSound(const char* pathInProgramFolder, UINT flags);
