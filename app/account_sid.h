#pragma once
// The users other processes run as, by their SIDs in string form ("S-1-5-21-..."): a SID names one
// account for good, where a name can be renamed or mean another account on another domain. (The
// program's own and the desktop user's accounts: program_accounts.h.)
#include <windows.h>

#include <string>

// The user of the process's token; "" when it cannot be read.
std::string ProcessUserSid(HANDLE process);

// "DOMAIN\name" of a SID, for texts a person reads; the SID itself when no name is found.
std::string AccountNameOfSid(const std::string& sid);
