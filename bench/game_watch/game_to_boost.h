#pragma once
// The time from a game's start to its boost's start, through the program's own game watch and boost,
// with and without profile folders beside the program, side by side in one run.
#include <string>

// gameExe: the stand-in game, copied into a games folder of its own. Prints every round, then medians.
void MeasureGameToBoost(const std::string& gameExe, int rounds);
