#pragma once
// The users processes run as, by their SIDs in string form ("S-1-5-21-..."): a SID names one
// account for good, where a name can be renamed or mean another account on another domain.
#include <windows.h>

#include <string>

// The user of the process's token; "" when it cannot be read.
std::string ProcessUserSid(HANDLE process);

// The user who owns the session's desktop: the user of the shell process that owns the desktop's
// shell window. When no shell runs yet, the calling process's own user. "" when neither can be read.
std::string DesktopUserSid();

// "DOMAIN\name" of a SID, for texts a person reads; the SID itself when no name is found.
std::string AccountNameOfSid(const std::string& sid);
