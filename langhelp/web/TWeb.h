#pragma once

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>

#include "WebWindowCore.h"
#include "WebWindowView.h"

class QAction;

namespace Ui {
class TWeb;
}

namespace korvane {

class QtBrowserView;

// Where the buttons of a web window's bottom row go, measured in pixels of its inside.
struct BottomRow {
    int button1Left = 0;
    int button1Width = 0;
    int button2Left = 0;
    int button2Width = 0;
};

// The close button alone: as wide as its caption plus 30, 8 pixels from the right edge.
BottomRow CloseButtonRow(int clientWidth, int button1CaptionWidth);
// The language window's row: the close button at the right, the second button 4 pixels left of it.
BottomRow LanguageWindowRow(int clientWidth, int button1CaptionWidth, int button2CaptionWidth);

// The web window: a browser showing a page of the maker's site, a waiting panel over it until the first
// page is there, and a bottom row with the download progress and its buttons. It serves as the modal
// language window and as the modeless help window.
class TWeb : public QDialog, public WebWindowView {
    Q_OBJECT

public:
    explicit TWeb(const WebWindowParts& parts, QWidget* parent = nullptr);
    ~TWeb() override;

    Ui::TWeb& ui() { return *ui_; }
    WebWindowCore& core() { return *core_; }
    QtBrowserView& browser();
    QAction* Action1() { return action1_; }

    // What a click of the close button does; without it the window ends with result 3 (abort).
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    // The language window's bottom row: both buttons and the progress bar laid out for their captions.
    void layOutLanguageRow();
    // The window is going away: a download stops at its next step.
    void prepareToClose();
    // A window with a dialog border keeps the size its code gives it; a sizeable one the user may resize.
    void setSizeable(bool sizeable);
    void setClientSize(int width, int height);

    // WebWindowView
    void setCaption(const std::string& text) override;
    void setCloseButtonCaption(const std::string& text) override;
    void showProgressText(const std::string& text, bool enabled) override;
    void startProgressBar(std::int64_t maximum) override;
    void setProgressPosition(std::int64_t position) override;
    void stopProgress() override;
    bool progressBarVisible() override;
    void setButton2Visible(bool visible) override;
    void hideWaitingPanel() override;
    WindowGeometry geometry() override;
    void setGeometry(const WindowGeometry& geometry) override;
    void detachFromOwner() override;
    WindowLook look() override;
    void endModal(int result) override;

    void done(int result) override;
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width of a bottom-row button's caption, as the row's rule takes it.
    int captionRoom(const QPushButton& button) const;
    void placeButtons(const BottomRow& row);

    std::unique_ptr<Ui::TWeb> ui_;
    std::unique_ptr<WebWindowCore> core_;
    QAction* action1_ = nullptr;
    std::function<void()> closeHandler_;
    int panelWidth_ = 0;
    int progressWidth_ = 0;
    bool sizeable_ = false;
};

}  // namespace korvane
