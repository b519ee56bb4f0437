#include "start_with_windows/switch_decision.h"

SwitchDecision DecideStartWithWindows(bool taskOn, bool protectedLocation, const ProgramAccounts& accounts,
                                      const std::string& folder) {
    // Turning it off always works: a task left behind would start the program at every sign-in.
    if (taskOn) return {SwitchAction::TurnOff, nullptr, {}, {}};
    // Over the shoulder the desktop user is no administrator. A task runs with the rights of the
    // account it is registered for; "highest privileges" gives a standard user no more than their
    // own (Microsoft Learn, "Principal.RunLevel property" and "How User Account Control works"), and
    // the program's manifest demands administrator rights, so the task could never start it.
    if (accounts.split == AccountSplit::StandardDesktopUser) {
        return {SwitchAction::Refuse, switch_text::kOverTheShoulder, accounts.desktop.name, accounts.token.name};
    }
    // The task starts whatever exe lies at this path elevated, at every sign-in.
    if (!protectedLocation) return {SwitchAction::Refuse, switch_text::kUnprotectedFolder, folder, {}};
    return {SwitchAction::TurnOn, nullptr, {}, {}};
}
