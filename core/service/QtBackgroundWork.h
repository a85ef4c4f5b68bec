#pragma once

#include <QObject>
#include <memory>
#include <mutex>

#include "BackgroundWork.h"

namespace korvane {

// Each job on a thread of its own, its result handed to the thread this object belongs to through the
// event loop. A job left running when the program ends is abandoned, not waited for: a service manager
// that hangs must not hold up the end of the program either.
class QtBackgroundWork final : public QObject, public BackgroundWork {
public:
    QtBackgroundWork();
    // Whatever jobs still running hand back is dropped from now on.
    ~QtBackgroundWork() override;

    void start(Job job) override;

private:
    struct Receiver {
        std::mutex mutex;
        QObject* object = nullptr;  // null once the work is gone
    };
    std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
};

}  // namespace korvane
