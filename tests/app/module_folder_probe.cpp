// Prints what the program would take as its folder and its Settings.ini path, and one setting read
// from there with a macro, so a script can run it from the root of a drive.
#include <cstdio>

#include "app/paths.h"
#include "app/settings.h"

int main() {
    const std::string folder = GetModuleFolder();
    const std::string settings = JoinPath(folder, "Settings.ini");
    std::printf("%s\n%s\n%s\n", folder.c_str(), settings.c_str(),
                ReadSettingText(kSettingsSection, "LanguageFile", "<default>", settings).c_str());
    return 0;
}
