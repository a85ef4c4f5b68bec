#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// Size and place of a window: width and height of its inside, top and left of its frame.
struct WindowGeometry {
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
};

// The colours and font that the site's pages are told, as the window shows them now.
struct WindowLook {
    std::uint32_t editWindow = 0;  // 0xRRGGBB
    std::uint32_t windowText = 0;
    std::uint32_t btnFace = 0;
    std::uint32_t btnHighlight = 0;
    std::uint32_t btnShadow = 0;
    std::string fontName;
    int fontPoints = 0;
};

// The web window's controls as its logic uses them.
class WebWindowView {
public:
    virtual ~WebWindowView() = default;

    virtual void setCaption(const std::string& text) = 0;
    // The close button `Button1`: as wide as its caption plus 30 pixels, 8 pixels from the right edge.
    virtual void setCloseButtonCaption(const std::string& text) = 0;

    // The progress text `Label1` and bar `ProgressBar1`.
    virtual void showProgressText(const std::string& text, bool enabled) = 0;
    virtual void startProgressBar(std::int64_t maximum) = 0;  // enabled, from 0 to maximum, at 0
    virtual void setProgressPosition(std::int64_t position) = 0;
    virtual void stopProgress() = 0;  // text and bar disabled, keeping what they show
    virtual bool progressBarVisible() = 0;
    virtual void setButton2Visible(bool visible) = 0;

    // The waiting panel `Panel2` over the browser.
    virtual void hideWaitingPanel() = 0;

    virtual WindowGeometry geometry() = 0;
    virtual void setGeometry(const WindowGeometry& geometry) = 0;
    // Makes the window a top-level window of its own, with no owner.
    virtual void detachFromOwner() = 0;
    virtual WindowLook look() = 0;

    // Ends the window's modal run with `result`; on a window that is not modal it changes nothing visible.
    virtual void endModal(int result) = 0;
};

}  // namespace korvane
