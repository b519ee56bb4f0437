#pragma once
// Where the boost and restore runs report their lines, and where they find the user's texts for
// them: the engine reads no language table of its own.
#include <string>

class ILogSink {
public:
    // stamped: prefix the line with the local time ("[hh:mm:ss] - text").
    virtual void AddLogLine(const std::string& text, bool stamped) = 0;
    // The text of a language key ("LNG16") in the user's language, escapes expanded.
    virtual std::string LookupText(const std::string& key) const = 0;

protected:
    ~ILogSink() = default;
};
