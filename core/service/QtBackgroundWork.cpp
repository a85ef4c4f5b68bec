/*
 * Runs each job on a detached thread, posting its result to this object's thread through a
 * receiver both share.
 */
#include "QtBackgroundWork.h"

#include <QMetaObject>
#include <thread>

namespace korvane {

QtBackgroundWork::QtBackgroundWork() {
    receiver_->object = this;
}

QtBackgroundWork::~QtBackgroundWork() {
    // Events already posted to this object go with it.
    const std::lock_guard<std::mutex> lock(receiver_->mutex);
    receiver_->object = nullptr;
}

void QtBackgroundWork::start(Job job) {
    std::thread([receiver = receiver_, job = std::move(job)] {
        Done done = job();
        // Under the lock, the destructor cannot clear the object between this check and the post.
        const std::lock_guard<std::mutex> lock(receiver->mutex);
        if (receiver->object != nullptr && done)
            QMetaObject::invokeMethod(receiver->object, std::move(done), Qt::QueuedConnection);
    }).detach();
}

}  // namespace korvane
