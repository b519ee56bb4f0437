#pragma once
// Whose ended programs a restore starts again. A program ended by a boost is started again through
// the desktop's shell, so it runs as the user at the desktop: starting another user's program there
// would hand it to the wrong person (their files, their settings, their account). So a restore takes
// only the records of the user at the desktop; the others wait for their owner's next start.
#include <string_view>

// Well-known SIDs of the accounts services run as: nobody signs in as them, so nobody else would
// ever take their records (Microsoft's "Well-known SIDs": S-1-5-18 LocalSystem, S-1-5-19
// LocalService, S-1-5-20 NetworkService).
bool IsServiceAccountSid(std::string_view sid);

// True when a restore run for restoringUserSid starts a program recorded as ended for recordUserSid
// (either "" when it could not be read, or when an older version wrote the record).
bool RestoreTakesEndedProgram(std::string_view recordUserSid, std::string_view restoringUserSid);
