/*
 * Sets up and runs the web dialog: it connects the browser's navigation events and the buttons to
 * a WebWindowCore, and carries out the WebWindowView calls that the core makes on the window. The
 * bottom row's buttons are placed from the right edge by CloseButtonRow and LanguageWindowRow.
 * Later panel resizes shift the buttons and the progress bar by the change in width, measured from
 * panelWidth_. Escape, the title bar and done all go through the close button or prepareToClose,
 * and deletion waits while the core or the browser is busy.
 */
#include "TWeb.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "QtBrowserView.h"
#include "WholeCaption.h"
#include "ui_TWeb.h"

namespace korvane {

namespace {

constexpr int kButtonPadding = 30;
constexpr int kRightMargin = 8;
constexpr int kButtonGap = 4;
constexpr int kRowLeft = 4;
constexpr int kAbortResult = 3;
constexpr int kOkResult = 1;

std::uint32_t Rgb(const QColor& colour) {
    return colour.rgb() & 0xFFFFFFu;
}

}  // namespace

BottomRow CloseButtonRow(int clientWidth, int button1CaptionWidth) {
    BottomRow row;
    // Example: a 400-pixel inside and a 50-pixel caption give a width of 80 and a left edge of 400
    // - 80 - 8 = 312.
    row.button1Width = button1CaptionWidth + kButtonPadding;
    row.button1Left = clientWidth - row.button1Width - kRightMargin;
    return row;
}

BottomRow LanguageWindowRow(int clientWidth, int button1CaptionWidth, int button2CaptionWidth) {
    BottomRow row = CloseButtonRow(clientWidth, button1CaptionWidth);
    row.button2Width = button2CaptionWidth + kButtonPadding;
    // Adding a 60-pixel second caption to that example gives a width of 90 and a left edge of 400
    // - 80 - 8 - 90 - 4 = 218, leaving the 4-pixel gap.
    row.button2Left = clientWidth - row.button1Width - kRightMargin - row.button2Width - kButtonGap;
    return row;
}

TWeb::TWeb(const WebWindowParts& parts, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TWeb>()) {
    ui_->setupUi(this);
    QtBrowserView& view = browser();
    view.setup(parts.makeClient(), *parts.pump, parts.site);
    // The core is created before the handlers below are installed, so no browser event finds core_
    // empty.
    core_ = std::make_unique<WebWindowCore>(*this, view, parts);
    // Returning true cancels every new-window request, so links marked for a new window are not
    // followed.
    view.setEvents({[this](const std::string& address) { return core_->BeforeNavigate(address); },
                    [] { return true; },  // no link opens a window of its own
                    [this] { core_->DocumentComplete(); }});

    action1_ = new QAction(this);
    action1_->setObjectName("Action1");
    action1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(action1_);
    connect(action1_, &QAction::triggered, this, [this] { core_->Action1Execute(); });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        if (closeHandler_) {
            closeHandler_();
        } else {
            done(kAbortResult);
        }
    });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { done(kOkResult); });

    // The window starts fixed at its designed size, and the two widths recorded next are the
    // starting points that eventFilter shifts from.
    setSizeable(false);
    // The bottom row keeps its right-anchored controls at their distance from the right edge.
    panelWidth_ = width();
    progressWidth_ = ui_->ProgressBar1->width();
    ui_->Panel1->installEventFilter(this);
}

TWeb::~TWeb() = default;

QtBrowserView& TWeb::browser() {
    return *ui_->WebBrowser1;
}

int TWeb::captionRoom(const QPushButton& button) const {
    // A button is its caption's width plus the padding of the row's rule, or as wide as the look needs to
    // show the caption whole where that is more.
    return ButtonWidthByRule(button, font(), kButtonPadding) - kButtonPadding;
}

void TWeb::placeButtons(const BottomRow& row) {
    ui_->Button1->setGeometry(row.button1Left, ui_->Button1->y(), row.button1Width, ui_->Button1->height());
    // CloseButtonRow leaves button2Width at 0, so the second button keeps its place in that row.
    if (row.button2Width > 0)
        ui_->Button2->setGeometry(row.button2Left, ui_->Button2->y(), row.button2Width,
                                  ui_->Button2->height());
    ui_->Label1->move(kRowLeft, ui_->Label1->y());
    panelWidth_ = width();
}

void TWeb::layOutLanguageRow() {
    const BottomRow row = LanguageWindowRow(width(), captionRoom(*ui_->Button1), captionRoom(*ui_->Button2));
    placeButtons(row);
    // With button2Left at 218 the bar is 210 wide and, starting at 4, ends 4 pixels before the
    // second button.
    progressWidth_ = row.button2Left - 8;
    ui_->ProgressBar1->setGeometry(kRowLeft, ui_->ProgressBar1->y(), std::max(0, progressWidth_),
                                   ui_->ProgressBar1->height());
}

void TWeb::setSizeable(bool sizeable) {
    sizeable_ = sizeable;
    if (sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

void TWeb::setClientSize(int width, int height) {
    if (sizeable_) {
        resize(width, height);
    } else {
        // A fixed window must change its fixed size too, or its minimum and maximum would hold it
        // at the old size.
        setFixedSize(width, height);
    }
}

void TWeb::setCaption(const std::string& text) {
    setWindowTitle(QString::fromStdString(text));
}

void TWeb::setCloseButtonCaption(const std::string& text) {
    ui_->Button1->setText(QString::fromStdString(text));
    const BottomRow row = CloseButtonRow(width(), captionRoom(*ui_->Button1));
    ui_->Button1->setGeometry(row.button1Left, ui_->Button1->y(), row.button1Width, ui_->Button1->height());
    panelWidth_ = width();
}

void TWeb::showProgressText(const std::string& text, bool enabled) {
    ui_->Label1->setText(QString::fromStdString(text));
    ui_->Label1->setEnabled(enabled);
}

void TWeb::startProgressBar(std::int64_t maximum) {
    ui_->ProgressBar1->setEnabled(true);
    // The bar's range is an int, so an expected size of 3,000,000,000 bytes is capped at INT_MAX.
    ui_->ProgressBar1->setRange(0, static_cast<int>(std::min<std::int64_t>(maximum, INT_MAX)));
    ui_->ProgressBar1->setValue(0);
}

void TWeb::setProgressPosition(std::int64_t position) {
    // Positions past the maximum, such as more bytes than were announced, stop at a full bar.
    ui_->ProgressBar1->setValue(
        static_cast<int>(std::min<std::int64_t>(position, ui_->ProgressBar1->maximum())));
}

void TWeb::stopProgress() {
    ui_->Label1->setEnabled(false);
    ui_->ProgressBar1->setEnabled(false);
}

bool TWeb::progressBarVisible() {
    return !ui_->ProgressBar1->isHidden();
}

void TWeb::setButton2Visible(bool visible) {
    ui_->Button2->setVisible(visible);
}

void TWeb::hideWaitingPanel() {
    ui_->WebArea->setCurrentWidget(ui_->WebBrowser1);
}

WindowGeometry TWeb::geometry() {
    return {width(), height(), y(), x()};
}

void TWeb::setGeometry(const WindowGeometry& geometry) {
    setClientSize(geometry.width, geometry.height);
    move(geometry.left, geometry.top);
}

void TWeb::detachFromOwner() {
    if (parentWidget() == nullptr)
        return;
    const bool shown = isVisible();
    // Qt hides a widget whose parent changes, so the window is shown again if it was visible;
    // passing the flags keeps it a dialog window.
    setParent(nullptr, windowFlags());
    if (shown)
        show();
}

WindowLook TWeb::look() {
    // Rgb drops the alpha byte of QColor::rgb, leaving the 0xRRGGBB value that ColorToHexTriplet
    // expects.
    WindowLook look;
    look.editWindow = Rgb(ui_->Edit1->palette().color(QPalette::Base));
    look.windowText = Rgb(palette().color(QPalette::WindowText));
    look.btnFace = Rgb(palette().color(QPalette::Window));
    look.btnHighlight = Rgb(QApplication::palette().color(QPalette::Light));
    look.btnShadow = Rgb(QApplication::palette().color(QPalette::Dark));
    look.fontName = font().family().toStdString();
    look.fontPoints = font().pointSize();
    return look;
}

void TWeb::endModal(int result) {
    if (isModal()) {
        done(result);
    } else {
        setResult(result);
    }
}

void TWeb::prepareToClose() {
    core_->windowClosing();
}

void TWeb::done(int result) {
    // Every ending through done reaches the core first, including the close button without a
    // handler and endModal on a modal window.
    prepareToClose();
    QDialog::done(result);
}

void TWeb::reject() {
    // Escape closes the window the way its close button does.
    ui_->Button1->click();
}

void TWeb::closeEvent(QCloseEvent* event) {
    // The close request is ignored and routed through the close button, as Escape is, so a close
    // handler decides what happens.
    event->ignore();
    ui_->Button1->click();
}

bool TWeb::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate: {
            const bool handled = QDialog::event(event);
            core_->FormActivate();
            return handled;
        }
        case QEvent::WindowDeactivate: {
            const bool handled = QDialog::event(event);
            core_->FormDeactivate();
            return handled;
        }
        case QEvent::DeferredDelete:
            // A handler of this window is still waiting (in a box or a transfer): the window goes once it
            // has returned.
            if (core_->busy() || browser().loading()) {
                // Deletion is retried every 50 ms until neither the core nor the browser is busy,
                // and returning true drops this request.
                QTimer::singleShot(50, this, [this] { deleteLater(); });
                return true;
            }
            break;
        default:
            break;
    }
    return QDialog::event(event);
}

bool TWeb::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Panel1 && event->type() == QEvent::Resize) {
        const int newWidth = ui_->Panel1->width();
        // Example: the panel grows from 500 to 520, so both buttons move 20 to the right and the
        // bar becomes 20 wider.
        const int delta = newWidth - panelWidth_;
        if (delta != 0) {
            for (QWidget* anchored :
                 {static_cast<QWidget*>(ui_->Button1), static_cast<QWidget*>(ui_->Button2)})
                anchored->move(anchored->x() + delta, anchored->y());
            // The bar's width may pass below 0 while the window shrinks; it comes back when it grows.
            progressWidth_ += delta;
            // progressWidth_ keeps the unclamped width: 10 shrunk by 30 becomes -20 and is drawn
            // as 0, and growing by 30 gives 10 again.
            ui_->ProgressBar1->resize(std::max(0, progressWidth_), ui_->ProgressBar1->height());
            panelWidth_ = newWidth;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace korvane
