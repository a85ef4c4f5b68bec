#pragma once

#include <QApplication>
#include <QCursor>

namespace korvane {

// The hourglass over every window of the program while a handler keeps the thread busy. Each owner counts
// the hourglasses it put up and takes down only those, all of them at its end at the latest, so a failure
// between the two halves never leaves the hourglass behind.
class BusyCursor {
public:
    BusyCursor() = default;
    ~BusyCursor() {
        while (shown_ > 0)
            show(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void show(bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            ++shown_;
        } else if (shown_ > 0) {
            QApplication::restoreOverrideCursor();
            --shown_;
        }
    }

private:
    int shown_ = 0;
};

}  // namespace korvane
