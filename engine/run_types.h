#pragma once
// What every layer says about a run: its kind, why a boost was set off, and how a run ended. The
// engine carries out the run, the automatic boost reasons about it, the run coordinator and its host
// start it and report its end.

enum class RunKind { Boost, Restore };

// Who set a boost off. One that the start of a game set off also raises that game and ends no
// game (the game lists are read afresh for it).
enum class BoostCause { User, GameStarted };

// How a run ended.
enum class RunEnd {
    Done,         // everything done; for a restore, nothing left to restore
    RecordsKept,  // a restore left records in the state files for a later one
};
