#pragma once
// The definition of the logon task as Task Scheduler 2.0 XML, built from plain values so that it
// can be checked without a scheduler.
#include <string>

struct LogonTaskDefinition {
    std::string userId;  // the registering user, "DOMAIN\name"; the trigger and the principal
    int startYear = 0;   // the registration date: the trigger starts at its midnight
    int startMonth = 0;
    int startDay = 0;
    std::string applicationPath;  // the program started at logon
    std::string workingDirectory;
    std::string parameters;  // left out of the XML when empty
};

// Special characters (& < > " ') as XML entities; every other byte, UTF-8 included, as it is.
std::string EscapeXmlText(const std::string& text);

// The user id of the task's principal, the account it runs as, with entities decoded; "" when the
// definition names none (a scheduler that keeps no principal, as Wine's).
std::string PrincipalUserIdInXml(const std::string& xml);

// A task started at the user's logon from the registration date on, in the user's session only
// (interactive token), with the highest privileges available, on battery power too, without a
// run-time limit (the program lives in the tray until the user ends it) and at normal priority.
std::string BuildLogonTaskXml(const LogonTaskDefinition& definition);
