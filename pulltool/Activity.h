#pragma once

#include <string_view>

namespace korvane::oskelt {

// Every step of a run is announced here before it starts, so that a step that stalls can be ended and
// named.
class Activity {
public:
    virtual ~Activity() = default;
    virtual void SetActivity(std::string_view stepText) = 0;
};

}  // namespace korvane::oskelt
