#pragma once
// Where the boost and restore runs report their lines. The main dialog implements it with its
// log panel; tests record the lines.
#include <string>

class ILogSink {
public:
    // stamped: prefix the line with the local time ("[hh:mm:ss] - text").
    virtual void AddLogLine(const std::string& text, bool stamped) = 0;

protected:
    ~ILogSink() = default;
};
