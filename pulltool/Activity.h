#pragma once

namespace korvane::oskelt {

// Every step of a run is announced here before it starts, so that a step that stalls can be ended and
// named. A step is named by a text that lasts as long as the run (the steps are named by literals), so
// an announcement is kept without a copy: there is one for every line of a message.
class Activity {
public:
    virtual ~Activity() = default;
    virtual void SetActivity(const char* stepText) = 0;
};

}  // namespace korvane::oskelt
