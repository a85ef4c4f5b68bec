#pragma once

namespace korvane {

// The application's terminate request: the event loop ends once the handler that runs now has
// returned, with no closing question, no saving and no service stop; the main window is still
// destroyed as usual. A request made before the event loop runs cannot end it, so the program's main
// block asks `requested()` before it starts the loop.
class QtTerminateRequest {
public:
    void request();
    bool requested() const { return requested_; }

private:
    bool requested_ = false;
};

}  // namespace korvane
