#pragma once
// Addresses on the maker's web site. The host is a build setting (CMake cache variable
// TARVELO_SITE_HOST); every address is https.
#include <string>

// The text that names the newest published version.
extern const char UpdateInfoUrl[];
// The product's download page, opened when the user accepts an offered update.
extern const char DownloadPageUrl[];
// The product's support page.
extern const char SupportPageUrl[];

// The key of Settings.ini (section "Settings") whose non-empty value replaces UpdateInfoUrl, for a
// mirror or a local server. It changes only where the version is read, never which page opens.
inline constexpr const char* kUpdateInfoUrlKey = "UpdateInfoUrl";

// UpdateInfoUrl, or the value of kUpdateInfoUrlKey in the settings file when that is not empty.
std::string CurrentUpdateInfoUrl(const std::string& settingsPath);
