#pragma once

namespace korvane {

// The pull-account editor on the first page, as start-up resets it.
class PullAccountEditor {
public:
    virtual ~PullAccountEditor() = default;
    virtual void oskeltFelderLeeren() = 0;  // editor empty and locked
};

}  // namespace korvane
