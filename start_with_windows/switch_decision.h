#pragma once
// What choosing Start with Windows in the tray menu does: turns the desktop user's task off, turns it
// on, or refuses and says why. A pure decision over what the menu found, so that the cases real
// Windows has and Wine cannot show (elevation through another account) are table-tested.
#include <string>

#include "app/program_accounts.h"

enum class SwitchAction { TurnOff, TurnOn, Refuse };

struct SwitchDecision {
    SwitchAction action = SwitchAction::Refuse;
    const char* messageKey = nullptr;  // the refusal's language text
    std::string firstArgument;         // its arguments, in order ("" beyond those it takes)
    std::string secondArgument;
};

namespace switch_text {
inline constexpr const char* kUnprotectedFolder = "LNG40";  // the program's folder
inline constexpr const char* kOverTheShoulder = "LNG81";    // the desktop user, the administrator account
}  // namespace switch_text

// taskOn: the desktop user's task is on; protectedLocation: only administrators can change the exe
// and the folders above it; folder: the exe's folder.
SwitchDecision DecideStartWithWindows(bool taskOn, bool protectedLocation, const ProgramAccounts& accounts,
                                      const std::string& folder);
