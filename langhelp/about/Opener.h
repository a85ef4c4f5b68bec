#pragma once

#include <string>

namespace korvane {

// Opens a file or a web address with the desktop's program for it, as a double click would. Nothing is
// reported: without such a program nothing happens.
class Opener {
public:
    virtual ~Opener() = default;
    virtual void open(const std::string& fileOrAddress) = 0;
};

// Through the desktop's own opener, started with an argument vector (never a shell).
class DesktopOpener final : public Opener {
public:
    void open(const std::string& fileOrAddress) override;
};

}  // namespace korvane
